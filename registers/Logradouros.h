/*
 * Declares a record form and its module; both rely on their framework bases, and the one override
 * fills in a new row's defaults.
 */
#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// Streets register: LOGRADOUROS, each street with its district.
class TdmLogradouros : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmLogradouros(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Logradouros : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Logradouros(QWidget* owner = nullptr);
};
