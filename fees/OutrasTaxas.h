#pragma once
#include "core/charges/FormularioTaxa.h"

class QPushButton;

// Other fees: a free-form charge of a taxpayer with its guide kind, note and revenue account (tribute code 11).
class TdmOutrasTaxas : public core::ModuloTaxa {
    Q_OBJECT
public:
    explicit TdmOutrasTaxas(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsContribuintes;  // I_IDCONTRIBUINTE, CONTRIBUINTE, by name
    fw::data::ClientDataset* cdsReceitas;       // IDRECEITA, RECEITA, by name
    void abreContribuintes();
    void abreReceitas();

protected:
    void defaults(fw::data::ClientDataset& row) override;
};

class TFrm_OutrasTaxas : public core::FormularioTaxa {
    Q_OBJECT
public:
    explicit TFrm_OutrasTaxas(QWidget* owner = nullptr);
    TdmOutrasTaxas* dm() const { return static_cast<TdmOutrasTaxas*>(module()); }

    QPushButton* SpeedButton2;  // Alt+1: the taxpayer register
    QPushButton* SpeedButton1;  // Alt+2: the revenue-account register
    fw::ui::DBLookupComboBox* C90J;
    fw::ui::DBLookupComboBox* C91J;

    void SpeedButton2Click();
    void SpeedButton1Click();
};
