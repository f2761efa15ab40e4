#pragma once
#include "core/reports/ListReport.h"
#include "reports/ConsultasRecebimentos.h"

namespace reports {

// One line per charge of the union procedures over a period, with the taxpayer's name: value, open value and
// open value updated to today, due date, paid value and the date that placed the charge in the period, tribute
// (or revenue account) and taxpayer; totals T1 (value), T2 (open), T3 (updated open) and T4 (paid).
// A report is one declaration: its source, its conditions, its order and which columns it carries.
//   FISCORA_REGISTER_DECLARED_REPORT(TFrm_Devedores, reports::RelatorioCobrancas, kDevedores)
class RelatorioCobrancas : public core::ListReport {
public:
    struct Declaracao {
        Fonte fonte = Fonte::Pagamento;
        // Conditions besides the tribute test, each in parentheses, joined by AND (values only as parameters).
        QStringList condicoes;
        QString ordem;
        bool contribuinte = true;  // the taxpayer column, joined from CONTRIBUINTES
        bool receita = false;      // "Receita" (the account's name, joined from RECEITAS) in place of "Tributo"
    };
    RelatorioCobrancas(QWidget* owner, const Declaracao& declaracao);

    fw::report::Label* LAberto;
    fw::report::Label* LAbertoAtual;
    fw::report::Label* T1;
    Total* T2;
    Total* T3;
    fw::report::Label* T4;

protected:
    // A row whose date column is empty is open: its value and updated value print and feed T2 and T3.
    void preencheLinha() override;

private:
    QString colunaAberto_;
};

// The six declarations of the period dialog.
extern const RelatorioCobrancas::Declaracao kRecebimentos, kDevedores, kRecebimentosDATIVA, kRecebimentosLiberacao,
    kRecebimentosDATIVALIBERACAO, kRecebimentosDATIVA2;

}  // namespace reports
