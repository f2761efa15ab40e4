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
        bool receitaQuebra = false;  // a long account name wraps, growing its line, in the line's colour
        bool filtraTributo = true;  // the tribute test on :TTRIBUTO
        // A selection with the procedure's column names (and R_PROPRIETARIO) read in place of the source's
        // procedure; its rows print "Proprietário" in place of "Imóvel / Lote".
        QString origem;
        // "Valor Nota Fiscal": the total of the row's invoice in NOTAAVULSA, of its number and year (of its number
        // alone where either year is empty), summed in T0.
        bool notaFiscal = false;
    };
    RelatorioCobrancas(QWidget* owner, const Declaracao& declaracao);

    fw::report::Label* T0 = nullptr;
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
// The receipts and debtors of one revenue account (:IDRECEITA), and the receipts with their account's name.
extern const RelatorioCobrancas::Declaracao kRecebimentosReceita, kDevedoresReceita, kRecebimentosComReceita;
// The receipts of the settling bank :BBANCO without the taxpayer column, by payment or release date, of the year
// ("=") or the dívida ativa ("<>").
RelatorioCobrancas::Declaracao recebimentosDoBanco(Fonte fonte, const QString& comparacaoAno);
// The statements: of one taxpayer (all tributes or one), of its service invoices, of one property's IPTU.
extern const RelatorioCobrancas::Declaracao kExtratao, kExtrataoNota, kExtratoImovel;
// The open charges of one year, all tributes or one.
extern const RelatorioCobrancas::Declaracao kDividaAtivaAno;

}  // namespace reports
