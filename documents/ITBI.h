#pragma once
#include "core/charges/ModuloCobranca.h"
#include "framework/forms/RecordForm.h"
#include "framework/money/Decimal.h"

class QPushButton;
namespace core {
class AcoesCobranca;
}

namespace documents {

// The rates of one ITBI rate table in force on a day, read in one query: the default rate of a new assessment
// (for each of the sixteen slots its newest flagged row on or before the day; of the slots that give a positive
// rate the highest-numbered wins; else 0) and the rates offered by the form (the positive rates of the newest
// row, in slot order).
struct AliquotasITBI {
    fw::Decimal padrao;
    QList<fw::Decimal> oferecidas;
};
// `tabela` is ALIQUOTAITBI_SF or ALIQUOTAITBI_CF.
AliquotasITBI LeAliquotasITBI(fw::data::Connection& conexao, const QString& tabela, const QDate& dia);

}  // namespace documents

// The ITBI assessment: numbered MAX+1 over every year (again when posted); the fee in force and the default
// rates, the tax of each base to the cent and the charge sum following every value, rate and amount; the
// exempt switch; the CPF and CNPJ of buyer and seller and the revenue account's name beside the row.
class TdmITBI : public core::ModuloCobranca {
    Q_OBJECT
public:
    explicit TdmITBI(QObject* parent = nullptr);

    // The taxpayers offered to the buyer and the seller choosers (I_IDCONTRIBUINTE, CONTRIBUINTE).
    fw::data::ClientDataset* cdsContribuintes;
    fw::data::ClientDataset* cdsContribuintes2;
    void abreContribuintes();
    void abreContribuintes2();

    // Field-change handlers of cdsDados; the first is bound to the two values, the two rates and the four amounts.
    void cdsDadosN_VSEMFINANCChange();
    void cdsDadosISENTOChange();
    void cdsDadosI_IDADQUIRENTEChange();
    void cdsDadosI_IDTRANSMITENTEChange();
    void cdsDadosIDRECEITAChange();

    // The default-rate rule on one rate field ("N_ALIQUOTASF" from ALIQUOTAITBI_SF, "N_ALIQUOTACF" from _CF).
    void aliquotaPadrao(const QString& campo);
    // The office fee in force today into N_TEXPEDIENTE.
    void taxaExpediente();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    bool recalculando_ = false;
};

// The ITBI form: buyer, seller and property, values and rates, registry data on "Dados Complementares", the
// charge popup (guide, slip, releases, exempt toggle) and the settlement menu, and the two search pages.
class TFrm_ITBI : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_ITBI(QWidget* owner = nullptr);
    TdmITBI* dm() const { return static_cast<TdmITBI*>(module()); }

    QWidget* TabSheet1;          // "Dados Complementares"
    QPushButton* SpeedButton1;   // Alt+1: the property search
    QPushButton* SpeedButton2;   // Alt+2: the taxpayer register for the buyer
    QPushButton* SpeedButton3;   // Alt+3: the taxpayer register for the seller
    fw::ui::DBLookupComboBox *C90J, *C91J;
    fw::ui::DBComboBox *C30, *C60, *C2000;
    core::AcoesCobranca* Acoes;  // PopupMenu1 and, on the settlement fields, PopupMenu2

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // "Torna Isento / Não Isento".
    void TornaIsentoClick();

protected:
    void afterNovo() override;
    bool formChecks() override;

private:
    void preencheAliquotas();
};
