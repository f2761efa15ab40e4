#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// The older permit register: one row of ALVARAS per permit, with the taxpayer, the person in charge of the work
// and the work itself. It numbers rows and keeps the revenue account, but computes no amount, builds no bar code
// and prints nothing.
class TdmAlvaras : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmAlvaras(QObject* parent = nullptr);

    // The taxpayers offered for the taxpayer and for the person in charge (I_IDCONTRIBUINTE, CONTRIBUINTE).
    fw::data::ClientDataset *cdsContribuintes, *cdsContribuintes2;

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Alvaras : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Alvaras(QWidget* owner = nullptr);
    TdmAlvaras* dm() const { return static_cast<TdmAlvaras*>(module()); }

    fw::ui::DBLookupComboBox *C90J, *C91J;
    QPushButton* SpeedButton2;  // Alt+1: the taxpayer from the register
    QPushButton* SpeedButton1;  // Alt+2: the person in charge from the register
    QPushButton* SpeedButton3;  // Alt+3: the property search
};
