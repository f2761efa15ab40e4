#pragma once
#include "core/reports/ListReport.h"
#include "reports/ConsultasRecebimentos.h"

namespace reports {

// The money received in a period summed in the database, one line per tribute or per revenue account (its whole
// code and its name, empty when the account is not registered), with the sum of the paid values in T4.
class RecebimentosSintetico : public core::ListReport {
public:
    struct Declaracao {
        Fonte fonte = Fonte::Pagamento;
        QString comparacaoAno;  // "=" the year's own receipts, "<>" the dívida ativa
        bool porReceita = false;
        bool porBanco = false;  // the bank test on :BBANCO in place of the tribute test
    };
    RecebimentosSintetico(QWidget* owner, const Declaracao& declaracao);

    fw::report::Label* T4;
};

}  // namespace reports
