// Renumbering of the revenue accounts over 500,000 IPTU rows of five years (four in five rows under an older code),
// against the plain driver updating the same rows to the same codes by key in one transaction. Both sides start
// from the same rows (each run is rolled back) and take turns, the driver first in each of three pairs (judged: at
// most 2x, from the median).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "framework/data/Connection.h"
#include "framework/testing/SystemDatabase.h"
#include "tables/FerramentasReceitas.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLinhas = 500000;
constexpr int kContas = 40;

void povoa(fw::data::Connection& c)
{
    for (int i = 0; i < kContas; ++i)
        c.execute(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA, RECEITA_DE, RECEITA_PARA) VALUES (:N, 'CONTA', "
                                 ":D, :N)"),
                  {{"N", QStringLiteral("1.1.1.8.%1.1.0.0").arg(i, 2, 10, QLatin1Char('0'))},
                   {"D", QStringLiteral("1112.%1.00.00").arg(i, 2, 10, QLatin1Char('0'))}});
    // Codes 0..49 in turn: the forty older codes and ten that nobody renumbers.
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                             "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, IDRECEITA) VALUES "
                             "('1.001.' || LPAD(:I / 10, 6, '0'), LPAD(MOD(:I, 2) + 1, 2, '0'), 2020 + MOD(:I / 2, 5), 100, "
                             "'1112.' || LPAD(MOD(:I, 50), 2, '0') || '.00.00'); I = I + 1; END END")
                  .arg(kLinhas));
}

struct Alteracao {
    QString imovel, parcela, ano, receita;
};

// What the renumbering writes, read beforehand for the plain driver (not timed).
QList<Alteracao> alteracoes(fw::data::Connection& c)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT A.IDIMOVEL, A.PARCELA, A.ANO, R.RECEITA_PARA FROM IPTU A JOIN RECEITAS R ON "
                               "R.RECEITA_DE = A.IDRECEITA")))
        falha("read", q.lastError().text());
    QList<Alteracao> l;
    while (q.next()) l.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return l;
}

qint64 renumeracao(fw::data::Connection& c, int& alteradas)
{
    QElapsedTimer t;
    t.start();
    fw::data::Transaction tr(c);
    alteradas = tables::RenumeraReceitas(c, QStringLiteral("2024")).iptu;
    const qint64 ms = t.elapsed();
    tr.rollback();
    return ms;
}

qint64 direta(fw::data::Connection& c, const QList<Alteracao>& l)
{
    QSqlDatabase db = c.database();
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("UPDATE IPTU SET IDRECEITA = ? WHERE IDIMOVEL = ? AND PARCELA = ? AND ANO = ?")))
        falha("prepare", q.lastError().text());
    for (const Alteracao& a : l) {
        q.bindValue(0, a.receita);
        q.bindValue(1, a.imovel);
        q.bindValue(2, a.parcela);
        q.bindValue(3, a.ano);
        if (!q.exec()) falha("update", q.lastError().text());
    }
    const qint64 ms = t.elapsed();
    db.rollback();
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::SystemDatabase banco;
    fw::data::Connection c;
    banco.openWith(c);
    povoa(c);
    c.execute(QStringLiteral("SELECT COUNT(*) FROM IPTU"));  // settles the fresh rows before timing
    const QList<Alteracao> l = alteracoes(c);
    int alteradas = 0;
    const Turns turnos = alternating(3, [&] { return direta(c, l); }, [&] { return renumeracao(c, alteradas); });
    if (alteradas != l.size()) falha("count", QStringLiteral("%1 changed, %2 expected").arg(alteradas).arg(l.size()));
    std::printf("renumbering %d IPTU rows (%d changed) against the plain driver by key:\n", kLinhas, alteradas);
    const bool held = judge("  renumbering / plain driver", turnos, 2.0);
    printLoad();
    return held ? 0 : 1;
}
