#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/SearchDialog.h"
#include "issqn/ModuloNotaAvulsa.h"

class QPushButton;
namespace core {
class AcoesCobranca;
}

// "Nota Avulsa": clerks issue, look up, change, copy, settle and print stand-alone service invoices.
class TFrm_NotaAvulsa : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_NotaAvulsa(QWidget* owner = nullptr);
    TdmNotaAvulsa* dm() const { return static_cast<TdmNotaAvulsa*>(module()); }

    fw::ui::DBLookupComboBox* C90J;  // provider
    fw::ui::DBLookupComboBox* C91J;  // taker
    fw::ui::DBComboBox* C300;        // the rate list
    QPushButton* SpeedButton2;       // Alt+1: the register for the provider
    QPushButton* SpeedButton1;       // Alt+2: the register for the taker
    core::AcoesCobranca* Acoes = nullptr;

    void SpeedButton2Click();
    void SpeedButton1Click();
    void ClonardadosdeoutraNotaFiscaldeServio1Click();

protected:
    void afterNovo() override;
    bool formChecks() override;
};

// Picks one invoice; returns its number, year, issue date, first description, provider and taker with their
// documents in RetornoPesquisa1 … 10 and clears 11 … 15.
class TFrm_PesquisaNotaAvulsa : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaNotaAvulsa(QWidget* owner = nullptr);
};
