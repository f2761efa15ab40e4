#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The income-tax withholding tables (IRRF) in force over time: five brackets of the base with their rate and
// amount to deduct, the deduction per dependant and the rate of a legal person. Versions are keyed by a typed
// sequence ("0001") and dated by D_DATA; the second audit column is ULTIMO.
class TdmIRRF : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmIRRF(QObject* parent = nullptr);

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_IRRF : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_IRRF(QWidget* owner = nullptr);

protected:
    bool formChecks() override;
};
