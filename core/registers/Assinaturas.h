#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

namespace core {

// The signatories register: ASSINATURAS, who signs each kind of document from which date and in which place.
class TdmAssinaturas : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmAssinaturas(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Assinaturas : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Assinaturas(QWidget* owner = nullptr);
};

}  // namespace core
