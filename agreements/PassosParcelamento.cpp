/*
 * Works out an agreement's totals from its parked debts, splits a total into dated instalments,
 * and writes or deletes those instalments. The calculations keep no result between calls, while
 * the database functions work on the connection or module handed in and leave the transaction to
 * the BatchRun around them. GeraParcelas takes its amounts from DivideTotal and its dates from
 * VencimentoParcela; CancelaParcelas asks ParcelasPagas before it deletes. Unusable input to a
 * calculation comes back as an empty optional, but a writing step that cannot go on throws
 * fw::Error with the clerk's text.
 */
#include "agreements/PassosParcelamento.h"
#include "agreements/ModuloParcelamento.h"
#include "core/Rotinas.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/runs/BatchRun.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Connection.h"
#include <QRegularExpression>

using fw::Decimal;
using fw::Money;
using fw::data::ClientDataset;

namespace agreements {
namespace {

const QString kCodigo1 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(1)");
const QString kCodigo2 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(2)");
const QString kCodigo5 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(5)");

QVariant dinheiro(const Money& valor) { return QVariant::fromValue(valor); }

// fw::Error hands over its message as a QString; for other exceptions the bytes of what() are read
// as UTF-8.
QString motivo(const std::exception& erro)
{
    if (const auto* proprio = dynamic_cast<const fw::Error*>(&erro)) return proprio->message();
    return QString::fromUtf8(erro.what());
}

}  // namespace

std::optional<int> LePercentualMulta(const QString& texto)
{
    static const QRegularExpression inteiro(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!inteiro.match(texto).hasMatch()) return std::nullopt;
    bool ok = false;
    // Passing the pattern does not make the text an int: 99999999999 matches, toInt fails on it
    // and the result is empty.
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(valor) : std::nullopt;
}

std::optional<TotaisApurados> ApuraTotais(ClientDataset& destino, const FamiliaParcelamento& familia, const QDate& hoje,
                                          const core::IndicesPreco& indices,
                                          const std::function<std::optional<int>()>& percentual)
{
    Money valor, multa, juros;
    for (destino.first(); !destino.eof(); destino.next()) {
        Money base;
        for (const QString& coluna : familia.ColunasBase) base += destino.field(coluna).asDecimal();
        const std::optional<int> p = percentual();
        // Leaving here discards the sums so far, and the cursor of destino stays on the debt whose
        // percentage was missing.
        if (!p) return std::nullopt;
        const core::ParametrosAtualizacao parametros{.percentualMulta = Decimal(*p),
                                                     .regraMulta = core::RegraMulta::UmaVez,
                                                     .arredondamento = core::ArredondamentoEncargos::Nenhum,
                                                     .multaSemVencimento = true};
        const core::DebitoAtualizado d = core::AtualizaValorDebito(
            base, destino.field(QStringLiteral("D_VENCIMENTO")).asDate(), hoje, indices, parametros);
        valor += base;
        multa += d.multaLancada;
        juros += d.jurosLancados;
    }
    // Two interests of 0.0025 sum to 0.005 and are stored as 0.01, so this call rounds rather than
    // cuts. Adding the rounded parts keeps the stored columns consistent with their final amount.
    TotaisApurados totais{core::TruncaDuasCasas(valor), core::TruncaDuasCasas(multa), core::TruncaDuasCasas(juros), {}};
    totais.valorFinal = totais.valor + totais.multa + totais.juros;
    return totais;
}

Money DescontoDaFamilia(const FamiliaParcelamento& familia, const Money& digitado)
{
    return familia.DescontoComSinal ? digitado : digitado.abs();
}

std::optional<Divisao> DivideTotal(const Money& total, int parcelas)
{
    // Has to come before the division, which 0 instalments would make impossible.
    if (parcelas < 1 || parcelas > kMaximoParcelas) return std::nullopt;
    // A total of whole cents over at most 999 is a quotient whose eight places tell an exact half from a near one.
    const Money demais = (total / Decimal(parcelas)).rounded(2, Decimal::Rounding::HalfEven);
    const Money primeira = total - demais * Decimal(parcelas - 1);
    // Rounding up can use more than the total: 1.00 in 60 gives 0.02 each, and 1.00 − 59 × 0.02
    // leaves −0.18.
    if (primeira <= Money()) return std::nullopt;
    return Divisao{primeira, demais};
}

QDate VencimentoParcela(const QDate& primeiro, int k)
{
    if (k <= 1) return primeiro;
    const QDate passo = primeiro.addDays(30LL * (k - 1));
    // Only year and month of passo count. From 31 January 2023, k = 2 lands on 2 March and becomes
    // 31 March, so February gets none; k = 3 lands on 1 April and becomes 30 April.
    const int dia = qMin(primeiro.day(), passo.daysInMonth());
    return QDate(passo.year(), passo.month(), dia);
}

void GeraParcelas(core::BatchRun& run, ModuloParcelamento& modulo, const PlanoParcelas& plano)
{
    const std::optional<Divisao> divisao = DivideTotal(plano.total, plano.parcelas);
    // Thrown before the first append, so a bad split writes nothing.
    if (!divisao) throw fw::Error(QStringLiteral("Quantidade de parcelas inválida."));
    ClientDataset& parcelas = *modulo.cdsParcelas;
    modulo.carregaCodigosAbertos();
    for (int k = 1; k <= plano.parcelas; ++k) {
        // Padding to three digits makes the text order of PARCELA its numeric order.
        const QString numero = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
        run.row(QStringLiteral("Parcela ") + numero);
        parcelas.append();
        try {
            parcelas[QStringLiteral("PARCELAMENTO")].setValue(plano.idRegistro);
            parcelas[QStringLiteral("ANO")].setValue(plano.ano);
            parcelas[QStringLiteral("PARCELA")].setValue(numero);
            const Money valor = k == 1 ? divisao->primeira : divisao->demais;
            parcelas[QStringLiteral("N_VALOR")].setValue(dinheiro(valor));
            parcelas[QStringLiteral("N_TEXPEDIENTE")].setValue(dinheiro(plano.taxaExpediente));
            for (const char* zero : {"N_MULTA", "N_JUROS", "N_DESCONTO", "N_PAGAMENTO"})
                parcelas[QLatin1String(zero)].setValue(dinheiro(Money()));
            parcelas[QStringLiteral("N_VALORFINAL")].setValue(dinheiro(valor + plano.taxaExpediente));
            parcelas[QStringLiteral("D_VENCIMENTO")].setValue(VencimentoParcela(plano.vencimento1, k));
            parcelas[QStringLiteral("IDRECEITA")].setValue(QString());
            parcelas.post();
        } catch (const std::exception& erro) {
            // Drops the half-built row, so the dataset is not left inserting when the error goes
            // up.
            parcelas.cancel();
            throw fw::Error(kCodigo2 + QLatin1Char('\r') + motivo(erro));
        }
        try {
            // Each instalment is applied before the next is appended, so a refusal surfaces while
            // the run still names that Parcela. A bad result is thrown inside the try to get the
            // same code as an exception.
            const fw::data::ApplyResult gravadas = parcelas.applyUpdates();
            if (!gravadas.ok()) throw fw::Error(gravadas.reasons.join(QLatin1Char('\r')));
        } catch (const std::exception& erro) {
            throw fw::Error(kCodigo1 + QLatin1Char('\r') + motivo(erro));
        }
        run.done();
        run.advance();
    }
    run.row(QString());
}

// A payment date alone counts, so an instalment settled with amount 0 or null is paid. The table
// name goes in through arg because SQL parameters stand for values, not identifiers.
int ParcelasPagas(fw::data::Connection& conexao, const FamiliaParcelamento& familia, const QString& idRegistro,
                  const QString& ano)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PARCELAMENTO = :P AND ANO = :A "
                               "AND (D_PAGAMENTO IS NOT NULL OR COALESCE(N_PAGAMENTO, 0) <> 0)")
                    .arg(familia.TabelaParcelas),
                {{"P", idRegistro}, {"A", ano}})
        .toInt();
}

void CancelaParcelas(core::BatchRun& run, const FamiliaParcelamento& familia, const QString& idRegistro,
                     const QString& ano)
{
    fw::data::Connection& conexao = run.connection();
    const fw::data::Params doAcordo{{"P", idRegistro}, {"A", ano}};
    const QString doAcordoSql = QStringLiteral(" WHERE PARCELAMENTO = :P AND ANO = :A");
    int apagadas = 0;
    try {
        // Taking the rows first makes a settlement of another station wait for this transaction, or this one fail.
        conexao.execute(QStringLiteral("UPDATE %1 SET PARCELA = PARCELA").arg(familia.TabelaParcelas) + doAcordoSql, doAcordo);
        // Counted only after the update has taken the rows; counted earlier, a payment could slip
        // in before the delete. This fw::Error is not a DatabaseError, so it passes the catch
        // below without code 5.
        if (ParcelasPagas(conexao, familia, idRegistro, ano) > 0)
            throw fw::Error(QStringLiteral("Existe(m) parcela(s) paga(s)."));
        apagadas = conexao.execute(QStringLiteral("DELETE FROM %1").arg(familia.TabelaParcelas) + doAcordoSql, doAcordo);
    } catch (const fw::data::DatabaseError& erro) {
        throw fw::Error(kCodigo5 + QLatin1Char('\r') + erro.message());
    }
    // One statement removes all rows, so count and gauge move once, by the number deleted.
    run.done(apagadas);
    run.advance(apagadas);
}

}  // namespace agreements
