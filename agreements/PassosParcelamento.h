#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace core {
class BatchRun;
class IndicesPreco;
}  // namespace core
namespace fw::data {
class ClientDataset;
class Connection;
}  // namespace fw::data

// What the step buttons of an agreement's third page work out: the totals of the parked debts, the split of
// the total into instalments with their due dates, and the writing and removal of the instalments.
namespace agreements {

struct FamiliaParcelamento;
class ModuloParcelamento;

// The fine percentage as the clerk types it: a whole number with an optional sign; none for anything else.
std::optional<int> LePercentualMulta(const QString& texto);

// The agreement's totals as they are stored: the sums over the debts are exact, each is rounded once to cents
// (halves away from zero), and the final amount is the sum of the rounded parts.
struct TotaisApurados {
    fw::Money valor;  // sum of the debts' bases
    fw::Money multa;
    fw::Money juros;  // interest and correction
    fw::Money valorFinal;
};

// The parked debts of `destino` updated to `hoje` by the debt rule: the base (the family's base columns, empty as
// 0), the fine once at the percentage `percentual` gives for that debt (also without due date), interest per whole
// 30 days and the correction. `percentual` is asked once per debt, in the order of the rows; when it gives none,
// the walk stops and nothing is returned.
std::optional<TotaisApurados> ApuraTotais(fw::data::ClientDataset& destino, const FamiliaParcelamento& familia,
                                          const QDate& hoje, const core::IndicesPreco& indices,
                                          const std::function<std::optional<int>()>& percentual);

// The discount typed in step 2 as the family takes it: with its sign, or without it.
fw::Money DescontoDaFamilia(const FamiliaParcelamento& familia, const fw::Money& digitado);

// PARCELA has three characters.
inline constexpr int kMaximoParcelas = 999;

// A total split into instalments: the common amount and the first, which takes the rest of the rounding.
struct Divisao {
    fw::Money primeira;
    fw::Money demais;
};

// T in n: the common amount is T ÷ n to the cent, an exact half to the even cent; the first instalment is
// T − (n − 1) × the common amount, so the n amounts add up to T. None when n is outside 1 to 999 or the first
// instalment would be zero or less.
std::optional<Divisao> DivideTotal(const fw::Money& total, int parcelas);

// Due date of instalment k (from 1): the first due date, then that day of the month 30 × (k − 1) days later,
// or that month's last day when it is shorter.
QDate VencimentoParcela(const QDate& primeiro, int k);

// What generation writes.
struct PlanoParcelas {
    QString idRegistro;       // PARCELAMENTO
    QString ano;              // ANO
    fw::Money total;          // N_VALORFINAL of the totals row
    int parcelas = 0;         // I_PARCELAS
    QDate vencimento1;        // D_VENCIMENTO1
    fw::Money taxaExpediente; // the office fee in force today, on every instalment
};

// Appends and stores the plan's instalments through the module's instalments dataset (its before-post writes the
// bank columns), inside the run's transaction, a count and a gauge step each. Throws fw::Error with the clerk's
// message when an instalment cannot be built or stored; the run then rolls all of them back.
void GeraParcelas(core::BatchRun& run, ModuloParcelamento& modulo, const PlanoParcelas& plano);

// Instalments of the agreement with a payment date or a paid amount other than 0.
int ParcelasPagas(fw::data::Connection& conexao, const FamiliaParcelamento& familia, const QString& idRegistro,
                  const QString& ano);

// Deletes every instalment of the agreement inside the run's transaction, after locking them and finding none
// paid. Throws fw::Error with the clerk's message when one is paid or the delete fails.
void CancelaParcelas(core::BatchRun& run, const FamiliaParcelamento& familia, const QString& idRegistro,
                     const QString& ano);

}  // namespace agreements
