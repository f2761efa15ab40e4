// The yearly IPTU runs over 50,000 properties, each against the plain driver doing the same writes in one
// transaction, same run, on fresh copies of one database, the driver first in each of three pairs and judged from
// the median:
// - generation of 10 instalments per property with bar codes (banks "237" and "001") against a prepared INSERT of the
//   same 500,000 rows;
// - calculation against reading the properties and updating their twelve result columns by key;
// then the statements sent per row written through a server on loopback. The two sides of each figure take turns.
// Between them, the generation's peak memory at a tenth of the properties and at all of them, each in a process of
// its own ("memoria" prints it alone).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/MemoriaProcesso.h"
#include "core/Globals.h"
#include "core/registers/ValoresVigentes.h"
#include "core/runs/BatchRun.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "framework/data/Connection.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "iptu/CalculoIPTU.h"
#include "iptu/GeracaoIPTU.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The one column list behind both the SELECT in linhasGeradas and the INSERT in insercaoDireta.
// Values are bound by position, so both must use this same order.
const QStringList kColunasIPTU{"IDIMOVEL",      "PARCELA",      "ANO",          "N_VALOR",     "N_DESCONTO",  "N_IPTULIQUIDO",
                               "N_TEXPEDIENTE", "N_TLIMPEZA",   "N_TMELHORIA",  "N_TAXAS",     "N_MULTA",     "N_JUROS",
                               "N_VALORFINAL",  "N_ORIGINAL",   "D_VENCIMENTO", "D_ORIGINAL",  "IDRECEITA",   "BB_NOSSONUM",
                               "BB_CBARRAS",    "BB_CBARRASN",  "BB_ASC",       "BRADESCO_06", "BRADESCO_07", "BRADESCO_11",
                               "BRADESCO_12"};
// The twelve columns atualizacaoDireta sets, in placeholder order; the property key is bound right
// after them, at index 12.
const QStringList kResultados{"N_VTERRENO",    "N_VEDIFICACAO", "N_VVENAL",   "N_ALIQUOTA", "N_IPTU",  "N_VDESCONTO",
                              "N_IPTULIQUIDO", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL"};

// Properties whose keys differ in block and lot, so that every bank's document digits differ too; factors and values
// in force for the calculation.
void povoa(fw::data::Connection& c, int imoveis)
{
    // The key comes from I: for I = 123 the block is 123 / 50 = 2 and the lot is 123 mod 50 = 23,
    // giving 1.001.002.0023.0001. Three digits hold blocks 000 to 999, so keys stay distinct up to
    // 50,000 properties. The result columns are filled in as well, because the generation runs on
    // databases where no calculation has run; they agree with each other: 550.37 - 55.04 = 495.33,
    // and with 18 of fees 513.33.
    c.execute(QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                  "INSERT INTO IMOVEIS (IDIMOVEL, DISTRITO, SETOR, ISENTOIMUNE, NULO, N_AREATERRENO, N_AREACONSTRUIDA, "
                  "IDCONSERVACAO, IDPEDOLOGIA, IDTOPOGRAFIA, IDSITUACAO, IDTIPOIMOVEL, TIPO, N_VTERRENO, N_VEDIFICACAO, "
                  "N_VVENAL, N_ALIQUOTA, N_IPTU, N_VDESCONTO, N_IPTULIQUIDO, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, "
                  "N_TAXAS, N_IPTUTOTAL, ALTERADO) VALUES ('1.001.' || LPAD(:I / 50, 3, '0') || '.00' || "
                  "LPAD(MOD(:I, 50), 2, '0') || '.0001', '1', '001', 'N', 'N', 300 + MOD(:I, 7), 80 + MOD(:I, 11), "
                  "'0001', '0001', '0001', '0001', '0003', '01 - RESIDENCIAL', 15000, 40000, 55000, 1, 550.37, 55.04, "
                  "495.33, 5, 8, 5, 18, 513.33, 'CADASTRO'); I = I + 1; END END")
                  .arg(imoveis));
    using core::Fator;
    using core::testing::valorFator;
    // One starting date for every factor and value, earlier than the years generated here, 2023
    // and 2024.
    const QDate desde(2020, 1, 1);
    // The codes given here and below must match those written into IMOVEIS above: district 1 and
    // sector 001, 0001 for the four factors that follow, 0003 for the property type.
    valorFator(c, Fator::Localizacao, {"1", "001"}, 1, "1.10", desde);
    valorFator(c, Fator::Conservacao, {"0001"}, 1, "0.90", desde);
    valorFator(c, Fator::Pedologia, {"0001"}, 1, "1.00", desde);
    valorFator(c, Fator::Topografia, {"0001"}, 1, "0.95", desde);
    valorFator(c, Fator::Situacao, {"0001"}, 1, "1.05", desde);
    // The property type factor needs two entries: one under the fixed land code, one under the
    // type the properties carry.
    valorFator(c, Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "50.00", desde);
    valorFator(c, Fator::TipoImovel, {"0003"}, 1, "125.00", desde);
    core::testing::valorDatado(c, "ALIQUOTAE", "N_ALIQUOTA", 1, "1.00", desde);
    core::testing::valorDatado(c, "TEXPEDIENTE", "N_VALOR", 1, "5.00", desde);
    core::testing::valorDatado(c, "TMELHORIA", "N_VALOR", 1, "3.00", desde);
    core::testing::linhaLimpeza(c, 1, desde, "N", "0");
}

// Sets the process-wide bank settings, so it must run before gera. The settings of both banks are
// filled in each time; only the bank code changes between calls.
void configuraBanco(const char* banco)
{
    core::CodigoBanco = QLatin1String(banco);
    core::ConvenioArrecadacao = QStringLiteral("1234");
    core::CodigoBeneficiario = QStringLiteral("123456");
    core::AgenciaBradesco = QStringLiteral("1234");
    core::CarteiraBradesco = QStringLiteral("09");
    core::ContaBradesco = QStringLiteral("0012345");
    core::DigitoContaBradesco = QStringLiteral("7");
    core::ReceitaIPTU = QStringLiteral("1112020000");
}

struct Rodada {
    qint64 ms = 0;
    int linhas = 0;
    // Statements prepared plus statements executed during the run, divided by the rows done.
    double comandosPorLinha = 0;
};

// Generates ten instalments per property for one year and measures the run. A second call on the
// same database needs another year, as the memory runs do with 2023 and then 2024.
Rodada gera(fw::data::Connection& c, int imoveis, int ano = 2023)
{
    const iptu::PedidoGeracaoIPTU pedido{.parcelas = 10, .ano = QString::number(ano), .primeiroVencimento = QDate(ano, 2, 10)};
    // Taken before the BatchRun exists, so that the statements of its own set-up count too.
    const auto antes = c.statementCount();
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(imoveis, [&](core::BatchRun& r) { iptu::GeraParcelasIPTU(r, pedido); }))
        falha("generation", run.failure()->row + ": " + run.failure()->reason);
    // The clock is read first, so that neither the counters nor the checks below enter the time.
    Rodada r{t.elapsed(), run.counts().done, 0};
    const auto depois = c.statementCount();
    // The divisor is at least 1, so a run that did nothing gives a finite figure.
    r.comandosPorLinha = double(depois.prepared - antes.prepared + depois.executed - antes.executed) / qMax(1, r.linhas);
    // A refused row would leave this side with fewer rows than expected and make the comparison
    // unequal, so one is enough to fail the benchmark.
    if (run.counts().refused) falha("generation", run.counts().refusals.value(0));
    return r;
}

// Measures the calculation in the same way as gera, over the properties already in the database;
// linhas here counts properties, not instalments.
Rodada calcula(fw::data::Connection& c, int imoveis)
{
    const auto antes = c.statementCount();
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(imoveis, [&](core::BatchRun& r) { iptu::CalculaIPTU(r, fw::Decimal(10)); }))
        falha("calculation", run.failure()->row + ": " + run.failure()->reason);
    Rodada r{t.elapsed(), run.counts().done, 0};
    const auto depois = c.statementCount();
    // The values in force are read through the connection too: counted there, with every other statement.
    r.comandosPorLinha = double(depois.prepared - antes.prepared + depois.executed - antes.executed) / qMax(1, r.linhas);
    return r;
}

// The rows a generation wrote, as values to bind.
QList<QVariantList> linhasGeradas(fw::data::Connection& c)
{
    QSqlQuery q(c.database());
    // The rows are read once, in order, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ") + kColunasIPTU.join(", ") + QStringLiteral(" FROM IPTU"))) falha("read", q.lastError().text());
    QList<QVariantList> linhas;
    while (q.next()) {
        QVariantList l;
        for (int i = 0; i < kColunasIPTU.size(); ++i) l << q.value(i);
        linhas << l;
    }
    return linhas;
}

// Times the transaction from its start to its commit, the prepare included. The rows are already
// in memory, so fetching them costs this side nothing.
qint64 insercaoDireta(fw::data::Connection& c, const QList<QVariantList>& linhas)
{
    QSqlDatabase db = c.database();
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery q(db);
    QStringList marcas;
    for (int i = 0; i < kColunasIPTU.size(); ++i) marcas << QStringLiteral("?");
    if (!q.prepare(QStringLiteral("INSERT INTO IPTU (%1) VALUES (%2)").arg(kColunasIPTU.join(", "), marcas.join(", "))))
        falha("prepare", q.lastError().text());
    // One prepared statement serves all the rows; only the bound values change.
    for (const QVariantList& l : linhas) {
        for (int i = 0; i < l.size(); ++i) q.bindValue(i, l[i]);
        if (!q.exec()) falha("insert", q.lastError().text());
    }
    db.commit();
    return t.elapsed();
}

// The least work a calculation could do: read the properties, write twelve numbers to each by key,
// commit once. No factor is looked up and no tax is worked out.
qint64 atualizacaoDireta(fw::data::Connection& c)
{
    QSqlDatabase db = c.database();
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery leitura(db);
    leitura.setForwardOnly(true);
    // Only the key and the land area, index 11, are used below; the other columns are there so
    // that the reading costs what a calculation's reading would.
    if (!leitura.exec(QStringLiteral("SELECT IDIMOVEL, DISTRITO, SETOR, IDCONSERVACAO, IDPEDOLOGIA, IDTOPOGRAFIA, IDSITUACAO, "
                                     "IDTIPOIMOVEL, TIPO, ISENTOIMUNE, NULO, N_AREATERRENO, N_AREACONSTRUIDA, N_VTERRENO, "
                                     "N_VEDIFICACAO, N_VVENAL, N_ALIQUOTA, N_IPTU, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA "
                                     "FROM IMOVEIS")))
        falha("select", leitura.lastError().text());
    QSqlQuery grava(db);
    QStringList atribuicoes;
    for (const QString& coluna : kResultados) atribuicoes << coluna + QStringLiteral(" = ?");
    if (!grava.prepare(QStringLiteral("UPDATE IMOVEIS SET %1 WHERE IDIMOVEL = ?").arg(atribuicoes.join(", "))))
        falha("prepare", grava.lastError().text());
    // The reading stays open while the updates run, so the commit has to wait until the loop ends.
    while (leitura.next()) {
        const double area = leitura.value(11).toDouble();
        for (int i = 0; i < kResultados.size(); ++i) grava.bindValue(i, area + i);
        grava.bindValue(kResultados.size(), leitura.value(0));
        if (!grava.exec()) falha("update", grava.lastError().text());
    }
    db.commit();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::MessageRecorder mensagens;
    // Child mode: database, year, number of properties. It works directly on the database given,
    // not on a copy, so the rows stay there for a later run.
    if (argc == 5 && QByteArray(argv[1]) == "--memoria") {
        configuraBanco("237");
        fw::data::Connection c;
        abre(c, QString::fromLocal8Bit(argv[2]));
        const int linhas = gera(c, std::atoi(argv[4]), std::atoi(argv[3])).linhas;
        // With no rows the peak would be that of an idle program and would pass as a good figure.
        if (linhas == 0) falha("memory run", QStringLiteral("nothing generated"));
        // The peak resident memory as Linux keeps it. It never falls during a process, which is
        // why each figure needs a process of its own.
        std::printf("%ld\n", memoriaKb("VmHWM"));
        return 0;
    }
    // "memoria" measures the generation's memory alone.
    const bool soMemoria = argc > 1 && QByteArray(argv[1]) == "memoria";
    const int imoveis = argc > 1 && !soMemoria ? std::atoi(argv[1]) : 50000;
    QTemporaryDir pasta;
    const auto criaModelo = [&](const QString& nome, int quantos) {
        const QString modelo = pasta.filePath(nome);
        schema::createDatabase(modelo);
        // Forced writes are off only while the model is filled. They are back on before any copy
        // is made, so the timed commits pay for reaching the disk.
        schema::setForcedWrites(modelo, false);
        {
            // The inner block closes the connection before the database's setting is changed and
            // its file copied.
            fw::data::Connection c;
            abre(c, modelo);
            povoa(c, quantos);
        }
        schema::setForcedWrites(modelo, true);
        return modelo;
    };
    const QString modelo = criaModelo(QStringLiteral("MODELO.FDB"), imoveis);
    CopiasDoModelo copias(modelo);
    std::printf("properties: %d, instalments each: 10\n", imoveis);
    std::fflush(stdout);

    // The two sides take turns, the driver first; the median of three pairs counts.
    bool held = true;
    for (const char* banco : {"237", "001"}) {
        if (soMemoria) break;
        configuraBanco(banco);
        // the rows the driver inserts: the generation's own, from an untimed run of it
        QList<QVariantList> linhas;
        {
            fw::data::Connection c;
            abre(c, copias.nova());
            gera(c, imoveis);
            // Kept in memory across all the turns, so the driver inserts the very values the
            // generation produced, bar codes included.
            linhas = linhasGeradas(c);
        }
        int geradas = 0;
        const Turns turnos = alternating(
            3,
            [&] {
                fw::data::Connection c;
                abre(c, copias.nova());
                return insercaoDireta(c, linhas);
            },
            [&] {
                fw::data::Connection c;
                abre(c, copias.nova());
                const Rodada r = gera(c, imoveis);
                geradas = r.linhas;
                return r.ms;
            });
        // Removed once per bank, after the turns, when every connection to the copies is closed.
        copias.removeFeitas();
        std::printf("bank %s, %d rows generated:\n", banco, geradas);
        // judge stands before the && so that its figure is worked out even when an earlier one has
        // failed.
        held = judge("  generation run vs plain prepared INSERT", turnos, 1.3) && held;
        printLoad();
    }

    {
        // The generation of one year in a process of its own (this program with "--memoria"): over a tenth of the
        // properties, then over all of them, then over all of them again with the first run's rows still open.
        const int decimo = qMax(1, imoveis / 10);
        // With 50,000 properties the tenth is 5,000, that is 50,000 rows against 500,000: ten
        // times the rows may take at most 1.3 times the memory.
        const QString pequeno = criaModelo(QStringLiteral("DECIMO.FDB"), decimo);
        const double aoDecimo = picoDoFilho({QStringLiteral("--memoria"), pequeno, QStringLiteral("2023"), QString::number(decimo)});
        // Both full runs share this copy, and their order matters: the 2024 run must find the rows
        // that 2023 left.
        const QString banco = copias.nova();
        const double primeiro = picoDoFilho({QStringLiteral("--memoria"), banco, QStringLiteral("2023"), QString::number(imoveis)});
        const double segundo = picoDoFilho({QStringLiteral("--memoria"), banco, QStringLiteral("2024"), QString::number(imoveis)});
        const double memoria = primeiro / qMax(1.0, aoDecimo);
        std::printf("generation peak memory of the process (bank 237): %.0f MB at %d rows, %.0f MB at %d rows, ratio %.2f "
                    "(goal <= 1.30) %s\n",
                    aoDecimo, decimo * 10, primeiro, imoveis * 10, memoria, verdict(memoria, 1.3));
        held = memoria <= 1.3 && held;
        std::printf("generation peak memory with %d earlier open rows: %.0f MB, ratio %.2f to the run with none\n", imoveis * 10,
                    segundo, segundo / qMax(1.0, primeiro));
        printLoad();
    }
    // In memory mode the bank loop was skipped, so held rests on the memory ratio alone.
    if (soMemoria) return held ? 0 : 1;

    int calculados = 0;
    const Turns calculo = alternating(
        3,
        [&] {
            fw::data::Connection c;
            abre(c, copias.nova());
            return atualizacaoDireta(c);
        },
        [&] {
            // A fresh copy each turn, so that both sides overwrite the same starting values.
            fw::data::Connection c;
            abre(c, copias.nova());
            const Rodada r = calcula(c, imoveis);
            calculados = r.linhas;
            return r.ms;
        });
    std::printf("calculation of %d properties:\n", calculados);
    held = judge("  calculation run vs plain driver reading the properties and updating 12 columns by key", calculo, 2) && held;
    printLoad();

    // Without a server the exit code rests on the figures judged so far.
    if (!fw::testing::FirebirdServer::available()) {
        std::printf("network mode: firebird server not installed, skipped\n");
        return held ? 0 : 1;
    }
    const int imoveisRede = qMin(imoveis, 2000);
    // Declared before the connection, so it is destroyed after it and the server outlives its
    // client.
    fw::testing::FirebirdServer servidor;
    const QString remoto = servidor.databaseName(QStringLiteral("REDE.FDB"));
    schema::createDatabase(remoto);
    fw::data::Connection c;
    abre(c, remoto, servidor.password());
    povoa(c, imoveisRede);
    // The bank loop ended on 001, so the settings are put back to 237.
    configuraBanco("237");
    const Rodada geracao = gera(c, imoveisRede);
    const Rodada rede = calcula(c, imoveisRede);
    std::printf("network mode (loopback server, %d properties): generation %lld ms, %d rows, statements per row %.4f "
                "(goal <= 0.02) %s; calculation %lld ms, statements per property %.4f (goal <= 0.02) %s\n",
                imoveisRede, (long long)geracao.ms, geracao.linhas, geracao.comandosPorLinha,
                verdict(geracao.comandosPorLinha, 0.02), (long long)rede.ms, rede.comandosPorLinha,
                verdict(rede.comandosPorLinha, 0.02));
    // The network times are printed but not judged; only the statements count. At 2,000
    // properties, 0.02 allows 400 statements for 20,000 instalments and 40 for the calculation.
    return held && geracao.comandosPorLinha <= 0.02 && rede.comandosPorLinha <= 0.02 ? 0 : 1;
}
