// The yearly TLF generation and its removal over N inscriptions (50,000 unless given), banks "237" and "001", each
// against the plain driver doing the same writes in one transaction on a fresh copy of one database; the sides take
// turns and the best of each counts.
#include "core/Globals.h"
#include "core/runs/BatchRun.h"
#include "fees/GeracaoAnual.h"
#include "framework/data/Connection.h"
#include "framework/testing/MessageRecorder.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

void abre(fw::data::Connection& c, const QString& nome)
{
    c.setDatabaseName(nome);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(QStringLiteral("masterkey"));
    c.open();
}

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
    int copia = 0;
    const auto nova = [&] {
        const QString nome = pasta.filePath(QStringLiteral("C%1.FDB").arg(++copia));
        QFile::copy(modelo, nome);
        return nome;
    };
    std::printf("TLF inscriptions: %d\n", n);
    for (const char* banco : {"237", "001"}) {
        core::CodigoBanco = QString::fromLatin1(banco);
        double g[2] = {1e18, 1e18}, e[2] = {1e18, 1e18};
        for (int turno = 0; turno < 2; ++turno) {
            QList<QSqlRecord> rows;
            {
                fw::data::Connection c;
                abre(c, nova());
                g[0] = qMin(g[0], double(geraNosso(c, n)));
                rows = linhas(c);
                e[0] = qMin(e[0], double(excluiNosso(c)));
            }
            {
                fw::data::Connection c;
                abre(c, nova());
                g[1] = qMin(g[1], double(geraDriver(c, rows)));
                e[1] = qMin(e[1], double(excluiDriver(c, rows)));
            }
        }
        std::printf("bank %s: generation %.0f ms vs plain insert %.0f ms, ratio %.2f; removal %.0f ms vs plain delete %.0f ms, "
                    "ratio %.2f\n",
                    banco, g[0], g[1], g[0] / g[1], e[0], e[1], e[0] / e[1]);
        std::fflush(stdout);
    }
    return 0;
}
