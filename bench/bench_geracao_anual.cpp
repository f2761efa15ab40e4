// The yearly TLF generation and its removal over N inscriptions (50,000 unless given), banks "237" and "001", each
// against the plain driver doing the same writes in one transaction on a fresh copy of one database; the sides take
// turns, three each, and the median ratio counts. Then the statements sent and the network round trips made per row
// through a server on loopback (the round trips counted by a relay in front of the server).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/ContadorIdasVoltas.h"
#include "core/Globals.h"
#include "core/runs/BatchRun.h"
#include "fees/GeracaoAnual.h"
#include "framework/data/Connection.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

const fees::PedidoGeracaoAnual kPedido{.tributo = fees::TributoAnual::TLF,
                                       .ano = QStringLiteral("2024"),
                                       .vencimento = QDate(2024, 3, 15),
                                       .desconto = fw::Decimal::fromCents(1000)};

qint64 geraNosso(fw::data::Connection& c, int n)
{
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(n, [&](core::BatchRun& r) { fees::GeraCobrancasAnuais(r, kPedido); }) || run.counts().done != n) {
        std::fprintf(stderr, "generation failed\n");
        std::exit(1);
    }
    return t.elapsed();
}

// The generated rows, column for column, as the plain driver will write them.
QList<QSqlRecord> linhas(fw::data::Connection& c)
{
    QSqlQuery q(c.database());
    q.exec(QStringLiteral("SELECT * FROM TLF"));
    QList<QSqlRecord> r;
    while (q.next()) r << q.record();
    return r;
}

qint64 geraDriver(fw::data::Connection& c, const QList<QSqlRecord>& rows)
{
    QStringList colunas, marcas;
    for (int i = 0; i < rows[0].count(); ++i)
        if (!rows[0].isNull(i)) colunas << rows[0].fieldName(i), marcas << QStringLiteral("?");
    QElapsedTimer t;
    t.start();
    c.database().transaction();
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO TLF (%1) VALUES (%2)").arg(colunas.join(','), marcas.join(',')));
    for (const QSqlRecord& r : rows) {
        for (int i = 0; i < colunas.size(); ++i) q.bindValue(i, r.value(colunas[i]));
        if (!q.exec()) std::exit(2);
    }
    c.database().commit();
    return t.elapsed();
}

qint64 excluiNosso(fw::data::Connection& c)
{
    const QList<QStringList> chaves = fees::CobrancasAnuaisAbertas(c, fees::TributoAnual::TLF, QStringLiteral("2024"));
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    run.execute(int(chaves.size()),
                [&](core::BatchRun& r) { fees::ExcluiCobrancasAnuais(r, fees::TributoAnual::TLF, QStringLiteral("2024"), chaves); });
    return t.elapsed();
}

qint64 excluiDriver(fw::data::Connection& c, const QList<QSqlRecord>& rows)
{
    QElapsedTimer t;
    t.start();
    c.database().transaction();
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("DELETE FROM TLF WHERE IDINSCRICAO = ? AND PARCELA = ? AND ANO = ?"));
    for (const QSqlRecord& r : rows) {
        q.bindValue(0, r.value(QStringLiteral("IDINSCRICAO")));
        q.bindValue(1, r.value(QStringLiteral("PARCELA")));
        q.bindValue(2, r.value(QStringLiteral("ANO")));
        if (!q.exec()) std::exit(3);
    }
    c.database().commit();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::MessageRecorder mensagens;
    const int n = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    schema::createDatabase(modelo);
    {
        fw::data::Connection c;
        abre(c, modelo);
        c.execute(QStringLiteral("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5, '2000-01-01')"));
        c.execute(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, N_VALOR) VALUES ('A1', '2024', 200)"));
        c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                 "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, NIVEL1, ISENTO) VALUES (LPAD(:I + 1, 6, '0'), 'A1', 'N'); "
                                 "I = I + 1; END END")
                      .arg(n));
    }
    core::ConvenioArrecadacao = QStringLiteral("1234");
    core::AgenciaBradesco = QStringLiteral("1234");
    core::CarteiraBradesco = QStringLiteral("09");
    core::ContaBradesco = QStringLiteral("0012345");
    core::DigitoContaBradesco = QStringLiteral("7");
    core::ReceitaTLF = QStringLiteral("1121010000000001");
    CopiasDoModelo copias(modelo);
    std::printf("TLF inscriptions: %d\n", n);
    const auto imprime = [](const char* oQue, const std::vector<double>& nosso, const std::vector<double>& driver) {
        const Figure f = Figure::of(nosso), d = Figure::of(driver), r = Figure::ratio(nosso, driver);
        std::printf("  %s: %.0f ms (%.0f-%.0f) vs plain driver %.0f ms, ratio %.2f (%.2f-%.2f)\n", oQue, f.median, f.min,
                    f.max, d.median, r.median, r.min, r.max);
    };
    for (const char* banco : {"237", "001"}) {
        core::CodigoBanco = QString::fromLatin1(banco);
        std::vector<double> g[2], e[2];
        for (int turno = 0; turno < 3; ++turno) {
            QList<QSqlRecord> rows;
            {
                fw::data::Connection c;
                abre(c, copias.nova());
                g[0].push_back(double(geraNosso(c, n)));
                rows = linhas(c);
                e[0].push_back(double(excluiNosso(c)));
            }
            {
                fw::data::Connection c;
                abre(c, copias.nova());
                g[1].push_back(double(geraDriver(c, rows)));
                e[1].push_back(double(excluiDriver(c, rows)));
            }
        }
        std::printf("bank %s, median of 3 (min-max):\n", banco);
        imprime("generation", g[0], g[1]);
        imprime("removal", e[0], e[1]);
        std::fflush(stdout);
    }

    if (!fw::testing::FirebirdServer::available()) {
        std::printf("network mode: firebird server not installed, skipped\n");
        return 0;
    }
    const int rede = qMin(n, 5000);
    fw::testing::FirebirdServer servidor;
    if (!QFile::copy(modelo, QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB")))) {
        std::fprintf(stderr, "copy to the server's folder failed\n");
        return 1;
    }
    ContadorIdasVoltas rele(servidor.port());
    fw::data::Connection c;
    c.setDatabaseName(rele.databaseName(QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB"))));
    c.setPassword(servidor.password());
    c.open();
    c.execute(QStringLiteral("DELETE FROM TLF_INSCRICAO WHERE IDINSCRICAO > LPAD(%1, 6, '0')").arg(rede));
    // What one side sent for the rows: statements through the connection, round trips through the relay.
    struct Envio {
        qint64 ms = 0;
        double comandos = 0, idasVoltas = 0;
    };
    const auto mede = [&](const std::function<qint64()>& trabalho) {
        const auto comandos = c.statementCount();
        const long long idasVoltas = rele.idasVoltas();
        Envio e;
        e.ms = trabalho();
        const auto depois = c.statementCount();
        e.comandos = double(depois.executed - comandos.executed + depois.prepared - comandos.prepared) / rede;
        e.idasVoltas = double(rele.idasVoltas() - idasVoltas) / rede;
        return e;
    };
    const Envio geracao = mede([&] { return geraNosso(c, rede); });
    const QList<QSqlRecord> rows = linhas(c);
    const Envio remocao = mede([&] { return excluiNosso(c); });
    const Envio geracaoDriver = mede([&] { return geraDriver(c, rows); });
    const Envio remocaoDriver = mede([&] { return excluiDriver(c, rows); });
    std::printf("network mode (loopback server, %d inscriptions):\n", rede);
    for (const auto& [oQue, nosso, driver] : {std::tuple{"generation", geracao, geracaoDriver}, std::tuple{"removal", remocao, remocaoDriver}})
        std::printf("  %s: %lld ms, statements per row %.4f (limit 0.02), round trips per row %.4f; plain driver %lld ms, "
                    "round trips per row %.4f, ratio %.4f\n",
                    oQue, (long long)nosso.ms, nosso.comandos, nosso.idasVoltas, (long long)driver.ms, driver.idasVoltas,
                    nosso.idasVoltas / qMax(1e-9, driver.idasVoltas));
    return 0;
}
