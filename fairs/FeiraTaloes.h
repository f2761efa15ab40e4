#pragma once
#include "core/charges/FormularioTaxa.h"

class QPushButton;

// The market-fair charge by receipt books (FEIRA, tribute code 13): a taxpayer charged the value of up to six
// books typed on the charge, the charge's value being their sum.
class TdmFeira : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmFeira(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsContribuintes;  // I_IDCONTRIBUINTE, CONTRIBUINTE, by name
    void abreContribuintes();

    // Bound to N_1VTALAO … N_6VTALAO: N_VALOR is their sum, and the final value follows it.
    void cdsDadosN_1VTALAOChange();
    // Bound to IDRECEITA: the account's name in RECEITA.
    void cdsDadosIDRECEITAChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

class TFrm_Feira : public core::FormularioTaxa {
    Q_OBJECT
public:
    explicit TFrm_Feira(QWidget* owner = nullptr);
    TdmFeira* dm() const { return static_cast<TdmFeira*>(module()); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    fw::ui::DBLookupComboBox* C90J;

    void SpeedButton2Click();

protected:
    bool checksProprios() override;
};
