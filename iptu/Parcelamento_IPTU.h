#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPlainTextEdit;

namespace fw::ui {
class DBGrid;
}

// The older IPTU agreement (PARCELAMENTO_IPTU, key number and year) with the property's open IPTU debts of past
// years, the debts moved under it and the wizard's instalments of its number and year.
class TdmParcelamento_IPTU : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmParcelamento_IPTU(QObject* parent = nullptr);

    fw::data::ClientDataset* cdsAberto;
    fw::data::ClientDataset* cdsAParcelar;
    fw::data::ClientDataset* cdsParcelas;

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
};

// "Parcelamento IPTU": the agreement and its property on "Cadastro"; on "Cálculo / Parcelamento" the debts moved
// in and back by double click, the amount, surcharges and total worked out after each move, and the schedule
// previewed into the memo. Any instalment of the agreement's number and year freezes it.
class TFrm_Parcelamento_IPTU : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Parcelamento_IPTU(QWidget* owner = nullptr);
    TdmParcelamento_IPTU* dm() const { return dm_; }

    QWidget* TabSheet1;
    QPushButton* SpeedButton3;  // "Alt+&1": the property search
    fw::ui::DBGrid* DBGrid3;    // "Documentos em Aberto"
    fw::ui::DBGrid* DBGrid4;    // "Documentos Parcelados"
    fw::ui::DBGrid* DBGrid5;    // "Parcelamento"
    QPushButton* BCalcular;     // hidden
    QPushButton* BitBtn5;       // "GERAR PARCELAMENTO"
    QPlainTextEdit* Memo1;

    void SpeedButton3Click();
    void PageControl1Change(int index);
    void BAtivaTabelasClick();
    void DBGrid3DblClick();
    void DBGrid4DblClick();
    void BCalcularClick();
    void BitBtn5Click();

protected:
    void afterStateSwitch() override;
    void afterRowShown() override;

private:
    bool navegando() const;
    int debitosMovidos() const;
    int parcelas() const;
    void move(bool paraOAcordo);
    void cancelarOuExcluir(bool excluir);

    TdmParcelamento_IPTU* dm_;
};
