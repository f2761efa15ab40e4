#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <map>
#include <optional>

namespace fw::data {
class Connection;
}

// The debt update rule: fine, interest and the price-index correction of an unpaid charge on a reference date.
// Every report, notice, certificate, agreement and the fine-and-interest dialog call this one rule with their own
// value, dates and parameters.
namespace core {

// The monthly IGPM and IPCA percentages, read once and then asked for any number of debts.
class IndicesPreco {
public:
    IndicesPreco() = default;

    // Every row of IGPM and IPCA. Throws fw::data::DatabaseError.
    static IndicesPreco carrega(fw::data::Connection& conexao);
    // The same on the program's connection (dmPrincipal's KDConnection).
    static IndicesPreco carrega();

    // Adds one row as stored: month and year as texts ("5" and "05" are both May); a row whose month or year is
    // not a number, or whose month is outside 1 to 12, is left out.
    void adiciona(const QString& mes, const QString& ano, const fw::Decimal& percentual);

    // Sum of the IGPM and IPCA percentages of every month from the month of `vencimento` (included) to the month
    // of `referencia` (excluded). A month without rows adds nothing; 0 when the range is empty or a date is null.
    fw::Decimal somaPercentuais(const QDate& vencimento, const QDate& referencia) const;
    // Sum of every month from the month of `vencimento` (included) to the last month held.
    fw::Decimal somaPercentuaisAteOFim(const QDate& vencimento) const;

    bool vazio() const { return porMes_.empty(); }

private:
    std::map<int, fw::Decimal> porMes_;  // months since year 0 → both indexes' percentages of that month
};

// How the fine is charged.
enum class RegraMulta {
    UmaVez,          // the percentage once, as soon as the reference date is after the due date
    PorAnoCompleto,  // the percentage for each whole 365 days late (the fine-and-interest dialog)
};

// Where the rule rounds to cents (halves away from zero); amounts are exact until then.
enum class ArredondamentoEncargos {
    Nenhum,               // reports, notices, certificates and the dialog: only the printed text has two decimals
    SomaEmCentavos,       // fine + interest + correction rounded once per debt
    MultaEJurosEmCentavos // the fine and the interest-with-correction rounded each, as the charge columns hold them
};

struct ParametrosAtualizacao {
    fw::Decimal percentualMulta = 2;
    RegraMulta regraMulta = RegraMulta::UmaVez;
    ArredondamentoEncargos arredondamento = ArredondamentoEncargos::Nenhum;
    // A charge without due date counts as long overdue for the fine (reports, agreements) or owes none (notices).
    bool multaSemVencimento = true;
    // When set, the correction stops at this month instead of the reference month: a debt due before it counts
    // the months up to the one before it, a debt due in it none, a debt due after it every month to the last
    // month of the index tables.
    std::optional<QDate> fimCorrecao;
    // A fixed amount added to every debt after the charges (the notices' fee).
    fw::Money taxa;
};

// The debt notices' parameters: fine 2 % once when late and none without due date, the correction ending at
// April 2013, the fee 2,00 (the notices take each line EmCentavos).
ParametrosAtualizacao ParametrosNotificacaoDebito();

struct DebitoAtualizado {
    fw::Money valor;
    fw::Money multa;     // exact
    fw::Money juros;     // exact, 1% per whole 30 days late
    fw::Money correcao;  // exact
    fw::Money multaLancada;   // what goes to N_MULTA (rounded when asked)
    fw::Money jurosLancados;  // what goes to N_JUROS: interest and correction (rounded when asked)
    fw::Money encargos;       // fine + interest + correction (rounded when asked)
    fw::Money taxa;           // the fixed fee of the parameters
    fw::Money total;          // valor + encargos + taxa
};

// Whole days from `vencimento` to `referencia` (negative when not yet due; 0 without due date).
int DiasAtraso(const QDate& vencimento, const QDate& referencia);

DebitoAtualizado AtualizaValorDebito(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                     const IndicesPreco& indices, const ParametrosAtualizacao& parametros = {});

// The debt as a line of columns prints it: value, fine, interest, correction and fee each in cents (halves away
// from zero) and the charges and total their sums, so each line adds up and each column's total is the sum of
// its lines.
DebitoAtualizado EmCentavos(const DebitoAtualizado& debito);

// The updated value a list prints on a debt's line and adds into its total: the default parameters with fine,
// interest and correction rounded to the cent once per debt, as a charged value holds them, so every total is the
// sum of the lines printed above it.
fw::Money ValorAtualizadoEmCentavos(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                    const IndicesPreco& indices);

// Reference date of the notices: day 28 of today's month in the working year.
QDate DataReferenciaNotificacao(const QDate& hoje, int anoTrabalho);

}  // namespace core
