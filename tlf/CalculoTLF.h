#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The TLF value table CALCULO_TLF: the yearly fee of each activity item, one row per item and year.
class TdmCalculo_TLF : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmCalculo_TLF(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_Calculo_TLF : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Calculo_TLF(QWidget* owner = nullptr);

protected:
    // A fee of zero (or none) is refused before the mandatory fields are looked at; a negative one passes.
    bool formChecks() override;
};
