#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// The taxi prices of each year and taxi type (CALCULO_TAXI): the ISS amount and the occupation rate per square
// metre of the vehicle's area, read by the taxi charges and the yearly generation. A rate of 0 is never saved.
class TdmCalculo_TAXI : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmCalculo_TAXI(QObject* parent = nullptr);

    // The type list of the look-up K3, sorted by name.
    fw::data::ClientDataset* cdsTaxi_Tipos;
    void abreTaxi_Tipos();

    void cdsDadosIDTAXITIPOChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_CalculoTaxi : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_CalculoTaxi(QWidget* owner = nullptr);

    fw::ui::DBLookupComboBox* K3;
    QPushButton* K4;  // Alt+1: taxi types

    void K4Click();

protected:
    bool formChecks() override;

private:
    TdmCalculo_TAXI* modulo_;
};
