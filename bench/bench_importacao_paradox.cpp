// The Paradox import's IPTU section from Iptu.DB of N rows (100,000 unless given), reading and converting included,
// against the plain driver inserting the same rows with prepared statements in one transaction; each side on a fresh
// copy of one database, three turns each, the median ratio counts. Then the time of reading the table alone, and the
// import's peak memory at 10,000 and at N rows, each in a process of its own.
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/InsercaoDriver.h"
#include "bench/MemoriaProcesso.h"
#include "core/Globals.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/files/TableFile.h"
#include "framework/testing/LegacyFiles.h"
#include "framework/testing/MessageRecorder.h"
#include "imports/ImportaRUVENA.h"
#include "imports/Importacao.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Iptu.DB of the working folder: ten instalments for each property, amounts and dates as the older system keeps them.
void escreveIptu(const QString& pasta, int linhas)
{
    const QList<fw::testing::LegacyField> campos{
        {"Cod_Imovel", 'A', 17}, {"Parcela", 'A', 2}, {"Ano", 'A', 4}, {"Data_Vencimento", 'D'}, {"Valor_Taxas", 'N'},
        {"Valor_IPTU", 'N'}, {"Valor_Desconto", 'N'}, {"Valor_IPTU_Liquido", 'N'}, {"Valor_Total", 'N'},
        {"Data_Pagamento", 'D'}, {"Valor_TotalPG", 'N'}, {"Valor_JurosPG", 'N'}, {"Valor_DescontoPG", 'N'},
        {"NossoNum1", 'A', 17}, {"CBarras1", 'A', 44}, {"CBarrasN1", 'A', 56}, {"ASC1", 'A', 24}};
    QList<fw::testing::LegacyRow> rows;
    rows.reserve(linhas);
    for (int n = 0; n < linhas; ++n) {
        const int imovel = n / 10;
        const int parcela = n % 10 + 1;
        const double iptu = 50 + (n % 997) * 0.37;
        rows.append({QStringLiteral("1.01.%1.%2.001").arg(imovel / 10000 + 1, 3, 10, QLatin1Char('0')).arg(imovel % 10000, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(parcela, 2, 10, QLatin1Char('0')), QStringLiteral("2012"),
                     QDate(2012, parcela, 10), 5.0, iptu, iptu / 10, iptu - iptu / 10, iptu - iptu / 10 + 5,
                     n % 3 ? QVariant() : QVariant(QDate(2012, parcela, 9)), n % 3 ? QVariant() : QVariant(iptu + 5), 0.0, 0.0,
                     QStringLiteral("%1").arg(n, 17, 10, QLatin1Char('0')), QString(44, QLatin1Char('8')),
                     QString(56, QLatin1Char('8')), QString(24, QLatin1Char('1'))});
    }
    fw::testing::writeParadoxTable(pasta + QStringLiteral("/Iptu.DB"), campos, rows);
}

imports::Secao secaoIptu()
{
    return imports::SecoesRuvena().last();
}

qint64 importa(fw::data::Connection& c)
{
    imports::Importacao importacao(c, {secaoIptu()});
    QElapsedTimer t;
    t.start();
    importacao.verifica();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(int(importacao.passos()), [&](core::BatchRun& r) { importacao.executa(r); }))
        falha("import", run.failure() ? run.failure()->reason : QString());
    if (importacao.contagens().value(0).recusadas > 0) falha("import", QStringLiteral("rows refused"));
    return t.elapsed();
}

qint64 leSozinha(const QString& pasta)
{
    QElapsedTimer t;
    t.start();
    auto tabela = fw::files::openParadoxTable(pasta + QStringLiteral("/Iptu.DB"));
    qint64 lidas = 0;
    while (tabela->next()) {
        for (int i = 0; i < tabela->fields().size(); ++i) lidas += !tabela->isNull(i);
    }
    if (lidas == 0) falha("read", pasta);
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::MessageRecorder mensagens;
    if (argc == 4 && QByteArray(argv[1]) == "--memoria") {
        // the table written by the parent, so that only the import counts
        QTemporaryDir pasta;
        core::DiretorioSistema = QString::fromLocal8Bit(argv[3]);
        const QString banco = pasta.filePath(QStringLiteral("COPIA.FDB"));
        if (!QFile::copy(QString::fromLocal8Bit(argv[2]), banco)) falha("copy", banco);
        fw::data::Connection c;
        abre(c, banco);
        importa(c);
        std::printf("%ld\n", memoriaKb("VmHWM"));
        return 0;
    }
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir pasta;
    core::DiretorioSistema = pasta.path();
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    schema::createDatabase(modelo);
    escreveIptu(pasta.path(), linhas);
    CopiasDoModelo copias(modelo);
    std::printf("Iptu.DB rows: %d (%.0f MB)\n", linhas, QFileInfo(pasta.filePath("Iptu.DB")).size() / 1048576.0);
    std::fflush(stdout);

    // the rows the driver inserts: the import's own, from an untimed run of it
    QList<TabelaLida> tabelas;
    {
        fw::data::Connection c;
        abre(c, copias.nova());
        importa(c);
        tabelas << leTabela(c, QStringLiteral("IPTU"), secaoIptu().colunas);
    }
    std::vector<double> leitura;
    const Turns turnos = alternating(
        3,
        [&] {
            fw::data::Connection c;
            abre(c, copias.nova());
            return insereComODriver(c, tabelas);
        },
        [&] {
            qint64 ms = 0;
            {
                fw::data::Connection c;
                abre(c, copias.nova());
                ms = importa(c);
            }
            leitura.push_back(double(leSozinha(pasta.path())));
            copias.removeFeitas();
            return ms;
        });
    std::printf("rows written: %lld\n", static_cast<long long>(tabelas.value(0).linhas.size()));
    const bool held = judge("IPTU section import", turnos, 1.5);
    const Figure l = Figure::of(leitura);
    std::printf("reading Iptu.DB alone: %.0f ms (%.0f-%.0f), %.0f%% of the import\n", l.median, l.min, l.max,
                100.0 * l.median / Figure::of(turnos.program).median);
    printLoad();

    QTemporaryDir pequena;
    escreveIptu(pequena.path(), 10000);
    const double pequeno = picoDoFilho({QStringLiteral("--memoria"), modelo, pequena.path()});
    const double grande = picoDoFilho({QStringLiteral("--memoria"), modelo, pasta.path()});
    std::printf("import peak memory of the process: %.0f MB at 10000 rows, %.0f MB at %d rows, %.0f MB above "
                "(goal <= 32) %s\n",
                pequeno, grande, linhas, grande - pequeno, verdict(grande - pequeno, 32));
    return held && grande - pequeno <= 32 ? 0 : 1;
}
