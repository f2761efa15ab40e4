/*
 * Moves a debtor's unpaid debts from a tribute table to the table of debts under an agreement, and
 * back, within the transaction of a BatchRun. Table, key and column names come from the module's
 * family description. The module's datasets only list the keys to work through; the values are
 * copied inside the database by INSERT ... SELECT, followed by a DELETE on the same key. Each
 * write must touch exactly one row, and an fw::Error ends the move otherwise. The totals row marks
 * a move in as made, so it is written before the debts and removed after them.
 */
#include "agreements/MovimentoDividas.h"
#include "agreements/ModuloParcelamento.h"
#include "core/Relogio.h"
#include "core/runs/BatchRun.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include <QDate>

using fw::data::ClientDataset;
using fw::data::Params;

namespace agreements {
namespace {

// The number tells the failing step: 1 the header or totals row, 3 the copy of a debt, 5 its
// removal or a copy or removal that did not touch exactly one row.
const QString kCodigo1 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(1)");
const QString kCodigo3 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(3)");
// Spelt with two dots before the (3). The give-back uses it for the TLF family, and a test looks
// for exactly this text.
const QString kCodigo3TLF = QStringLiteral("problema no procedimento, contacte a manutenção. Cód..(3)");
const QString kCodigo5 = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(5)");
const QString kCodigo5PorFavor = QStringLiteral("problema no procedimento, por favor contacte a manutenção. Cód.(5)");

enum class ChaveTomada { Falha, JaFeito };

// Runs a statement that must touch exactly one row: a database failure gives `falha` with the database's words,
// another count `contagem`. A key already taken is such a failure, or (JaFeito) false: the row is there already.
bool umaLinha(fw::data::Connection& conexao, const QString& sql, const Params& params, const QString& falha,
              const QString& contagem, ChaveTomada chaveTomada = ChaveTomada::Falha)
{
    int linhas = 0;
    try {
        linhas = conexao.execute(sql, params);
    } catch (const fw::data::DatabaseError& erro) {
        // Under Falha a duplicate key falls through to the throw, as does every other database
        // error under either value.
        if (erro.isDuplicateKey() && chaveTomada == ChaveTomada::JaFeito) return false;
        throw fw::Error(falha + QLatin1Char('\r') + erro.message());
    }
    // Zero rows means the WHERE no longer matched, for example a debt paid since it was listed.
    // The statement has already run by now, so whatever it did is undone only by the run's
    // rollback.
    if (linhas != 1) throw fw::Error(contagem);
    return true;
}

// "IDINSCRICAO = :K0 AND PARCELA = :K1 AND ANO = :K2" and its values from the dataset's current row.
QString condicaoChave(const QStringList& chave, const ClientDataset& linha, Params& params)
{
    QStringList partes;
    for (int i = 0; i < chave.size(); ++i) {
        // The names K0, K1, ... are added to the parameters the caller already has, so the
        // caller's own names must not take that form.
        const QString nome = QStringLiteral("K%1").arg(i);
        partes << chave[i] + QStringLiteral(" = :") + nome;
        params.insert(nome, linha.field(chave[i]).value());
    }
    return partes.join(QStringLiteral(" AND "));
}

// A key of 000045, 00 and 2022 gives "000045/00/2022", the name under which the run knows the row.
QString nomeDaLinha(const QStringList& chave, const ClientDataset& linha)
{
    QStringList partes;
    for (const QString& coluna : chave) partes << linha.field(coluna).asString();
    return partes.join(QLatin1Char('/'));
}

}  // namespace

// The order matters: setting the header's key column to itself changes no value but locks the row
// until the transaction ends, the totals insert then claims the agreement through its key, and
// only after both are the debts listed and moved.
void TrazDividas(core::BatchRun& run, ModuloParcelamento& modulo, const Acordo& acordo, const QString& anoInicial,
                 const QString& digitado)
{
    const FamiliaParcelamento& f = modulo.familia();
    fw::data::Connection& conexao = run.connection();
    // The header is held against another station's delete until the debts are in; gone, or taken by another
    // debtor, nothing moves.
    umaLinha(conexao,
             QStringLiteral("UPDATE %1 SET %2 = %2 WHERE IDREGISTRO = :R AND %2 = :C")
                 .arg(f.TabelaCabecalho, f.ChaveDevedor),
             {{"R", acordo.IdRegistro}, {"C", acordo.ChaveDevedor}}, kCodigo1, kCodigo1);
    // The totals row is written in the move's own transaction: found there (a move whose commit's answer was lost,
    // tried again), the debts are in already and nothing more is done.
    if (!umaLinha(conexao,
                  QStringLiteral("INSERT INTO %1 (IDREGISTRO, %2, ANO, DIGITADO, D_EMISSAO) VALUES (:R, :C, :A, :D, :E)")
                      .arg(f.TabelaTotais, f.ChaveDevedor),
                  {{"R", acordo.IdRegistro}, {"C", acordo.ChaveDevedor}, {"A", acordo.Ano}, {"D", digitado},
                   {"E", core::Hoje()}},
                  kCodigo1, kCodigo1, ChaveTomada::JaFeito)) {
        // A plain return, not a throw, so the run still ends as a success.
        run.alreadyThere();
        return;
    }

    // The debts as the database holds them now, inside the run's transaction.
    modulo.abreOrigem(acordo.ChaveDevedor, acordo.Ano, anoInicial);
    ClientDataset& origem = *modulo.cdsOrigem;
    // The two lists run in step: colunas[i] is filled from valores[i]. ANO and PARCELAMENTO, for
    // example, give "(ANO, PARCELAMENTO) SELECT ANO, CAST(:PARCELAMENTO AS VARCHAR(6))".
    QStringList colunas, valores;
    for (const QString& coluna : f.ColunasMovidas) {
        colunas << coluna;
        // Firebird cannot infer the type of a bare parameter in a select list, so the cast states
        // it.
        if (coluna == QLatin1String("PARCELAMENTO")) valores << QStringLiteral("CAST(:PARCELAMENTO AS VARCHAR(6))");
        else if (coluna == QLatin1String("PARCELAMENTOANO")) valores << QStringLiteral("CAST(:PARCELAMENTOANO AS VARCHAR(4))");
        else valores << coluna;
    }
    for (origem.first(); !origem.eof(); origem.next()) {
        run.row(nomeDaLinha(f.ChaveOrigem, origem));
        Params params{{"PARCELAMENTO", acordo.IdRegistro}, {"PARCELAMENTOANO", acordo.Ano}};
        const QString chave = condicaoChave(f.ChaveOrigem, origem, params);
        // The unpaid condition is tested again for each debt: one settled after the listing
        // selects no row, and the zero count stops the whole move.
        umaLinha(conexao,
                 QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 AND D_PAGAMENTO IS NULL")
                     .arg(f.TabelaAParcelar, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
                          f.TabelaOrigem, chave),
                 params, kCodigo3, kCodigo5PorFavor);
        // The DELETE does not name these two parameters, so only the key values K0, K1, ... stay
        // bound.
        params.remove("PARCELAMENTO");
        params.remove("PARCELAMENTOANO");
        umaLinha(conexao, QStringLiteral("DELETE FROM %1 WHERE %2 AND D_PAGAMENTO IS NULL").arg(f.TabelaOrigem, chave),
                 params, kCodigo5, kCodigo5PorFavor);
        // Counted only once both the copy and the removal have gone through.
        run.done();
        run.advance();
    }
    run.row(QString());
}

void DevolveDividas(core::BatchRun& run, ModuloParcelamento& modulo, const Acordo& acordo)
{
    const FamiliaParcelamento& f = modulo.familia();
    fw::data::Connection& conexao = run.connection();
    // Serves the instalment count below and is the base of each debt's parameters in the loop.
    const Params doAcordo{{"P", acordo.IdRegistro}, {"A", acordo.Ano}};
    if (conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PARCELAMENTO = :P AND ANO = :A").arg(f.TabelaParcelas),
                       doAcordo).toInt() > 0)
        throw fw::Error(QStringLiteral("3º passo efetuado."));

    modulo.abreDestino(acordo.IdRegistro, acordo.Ano);
    ClientDataset& destino = *modulo.cdsDestino;
    const QString colunas = f.ColunasMovidas.join(QStringLiteral(", "));
    const QString falhaCopia = f.Nome == QLatin1String("TLF") ? kCodigo3TLF : kCodigo3;
    for (destino.first(); !destino.eof(); destino.next()) {
        run.row(nomeDaLinha(f.ChaveOrigem, destino));
        // A fresh copy for each debt, because condicaoChave adds that debt's key values to it.
        Params params = doAcordo;
        const QString chave = condicaoChave(f.ChaveOrigem, destino, params);
        // Naming the agreement as well as the key leaves alone a debt parked by another agreement.
        const QString doParcelado = QStringLiteral("PARCELAMENTO = :P AND PARCELAMENTOANO = :A AND ") + chave;
        umaLinha(conexao,
                 QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4")
                     .arg(f.TabelaOrigem, colunas, f.TabelaAParcelar, doParcelado),
                 params, falhaCopia, kCodigo5PorFavor);
        umaLinha(conexao, QStringLiteral("DELETE FROM %1 WHERE %2").arg(f.TabelaAParcelar, doParcelado), params, kCodigo5,
                 kCodigo5PorFavor);
        run.done();
        run.advance();
    }
    run.row(QString());
    // With this row gone the same agreement can be moved in again. An agreement that has no totals
    // row for this debtor touches zero rows here and fails with code 1.
    umaLinha(conexao, QStringLiteral("DELETE FROM %1 WHERE IDREGISTRO = :R AND %2 = :C").arg(f.TabelaTotais, f.ChaveDevedor),
             {{"R", acordo.IdRegistro}, {"C", acordo.ChaveDevedor}}, kCodigo1, kCodigo1);
}

}  // namespace agreements
