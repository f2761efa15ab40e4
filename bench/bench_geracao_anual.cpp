// The yearly generation of the TLF, the taxi fee and the cemetery lots, and its removal, over N debtors each
// (50,000 unless given), banks "237" and "001", each against the plain driver doing the same writes in one
// transaction on a fresh copy of one database; the sides take turns, the driver first, three each, and the median
// ratio counts (judged: at most 2x each). Then
// the statements sent and the network round trips made per row through a server on loopback (the round trips
// counted by a relay in front of the server). Between them, the TLF generation's peak memory at N and 10 N debtors,
// each in a process of its own ("memoria" prints it alone).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/ContadorIdasVoltas.h"
#include "bench/MemoriaProcesso.h"
#include "core/Globals.h"
#include "core/runs/BatchRun.h"
#include "fees/GeracaoAnual.h"
#include "framework/data/Connection.h"
#include "framework/data/ResultColumns.h"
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

const QString kAno = QStringLiteral("2024");

// One yearly charge as the benchmark drives it: its run, its charge table and key, and how its debtors are made.
struct Cobranca {
    const char* nome;
    fees::TributoAnual tributo;
    QString tabela;
    QStringList chave;
    QString devedores;  // the debtor register
    QString chaveDevedor;
    // The n-th debtor's key (I from 0) and the register's other columns, as an INSERT's column list and values.
    QString expressaoChave, colunas, valores;
};

const Cobranca kCobrancas[] = {
    {"TLF", fees::TributoAnual::TLF, QStringLiteral("TLF"), {QStringLiteral("IDINSCRICAO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")},
     QStringLiteral("TLF_INSCRICAO"), QStringLiteral("IDINSCRICAO"), QStringLiteral("LPAD(:I + 1, 6, '0')"),
     QStringLiteral("NIVEL1, ISENTO"), QStringLiteral("'A1', 'N'")},
    {"taxi", fees::TributoAnual::Taxi, QStringLiteral("TAXI"), {QStringLiteral("IDPONTO"), QStringLiteral("PARCELA"), QStringLiteral("ANO")},
     QStringLiteral("TAXI_PONTOS"), QStringLiteral("IDPONTO"), QStringLiteral("LPAD(:I + 1, 6, '0')"),
     QStringLiteral("IDTAXITIPO, IDVEICULO"), QStringLiteral("'01', '000001'")},
    // Lots "cc.0qq.0lll": the Bradesco number takes the cemetery's last digit, the block's last two and the lot's
    // last three, so these keep every lot's number its own up to a million lots.
    {"cemetery", fees::TributoAnual::Cemiterio, QStringLiteral("LOTESTAXAS"),
     {QStringLiteral("IDLOTE"), QStringLiteral("DOCUMENTO"), QStringLiteral("ANO")}, QStringLiteral("LOTES"), QStringLiteral("IDLOTE"),
     QStringLiteral("LPAD(:I / 100000, 2, '0') || '.' || LPAD(MOD(:I / 1000, 100), 3, '0') || '.' || LPAD(MOD(:I, 1000), 4, '0')"),
     QStringLiteral("ISENTO"), QStringLiteral("'N'")},
};

fees::PedidoGeracaoAnual pedido(const Cobranca& cobranca)
{
    return {.tributo = cobranca.tributo, .ano = kAno, .vencimento = QDate(2024, 3, 15), .desconto = fw::Decimal::fromCents(1000)};
}

qint64 geraNosso(fw::data::Connection& c, const Cobranca& cobranca, int n)
{
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(n, [&](core::BatchRun& r) { fees::GeraCobrancasAnuais(r, pedido(cobranca)); }) || run.counts().done != n)
        falha("generation", QString::fromLatin1(cobranca.nome));
    return t.elapsed();
}

// The generated rows, column for column, as the plain driver will write them: one query, the columns described once.
QList<QSqlRecord> linhas(fw::data::Connection& c, const Cobranca& cobranca)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + cobranca.tabela)) falha("read", cobranca.tabela);
    const QSqlRecord colunas = fw::data::resultColumns(q);
    QList<QSqlRecord> r;
    while (q.next()) {
        QSqlRecord linha = colunas;
        for (int i = 0; i < linha.count(); ++i) linha.setValue(i, q.value(i));
        r << linha;
    }
    return r;
}

qint64 geraDriver(fw::data::Connection& c, const Cobranca& cobranca, const QList<QSqlRecord>& rows)
{
    QStringList colunas, marcas;
    for (int i = 0; i < rows[0].count(); ++i)
        if (!rows[0].isNull(i)) colunas << rows[0].fieldName(i), marcas << QStringLiteral("?");
    QElapsedTimer t;
    t.start();
    c.database().transaction();
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(cobranca.tabela, colunas.join(','), marcas.join(',')));
    for (const QSqlRecord& r : rows) {
        for (int i = 0; i < colunas.size(); ++i) q.bindValue(i, r.value(colunas[i]));
        if (!q.exec()) falha("driver insert", cobranca.tabela);
    }
    c.database().commit();
    return t.elapsed();
}

qint64 excluiNosso(fw::data::Connection& c, const Cobranca& cobranca)
{
    const QList<QStringList> chaves = fees::CobrancasAnuaisAbertas(c, cobranca.tributo, kAno);
    QElapsedTimer t;
    t.start();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(int(chaves.size()), [&](core::BatchRun& r) { fees::ExcluiCobrancasAnuais(r, cobranca.tributo, kAno, chaves); }) ||
        run.counts().done != chaves.size())
        falha("removal", QString::fromLatin1(cobranca.nome));
    return t.elapsed();
}

qint64 excluiDriver(fw::data::Connection& c, const Cobranca& cobranca, const QList<QSqlRecord>& rows)
{
    QElapsedTimer t;
    t.start();
    c.database().transaction();
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?").arg(cobranca.tabela, cobranca.chave[0],
                                                                                         cobranca.chave[1], cobranca.chave[2]));
    for (const QSqlRecord& r : rows) {
        for (int i = 0; i < 3; ++i) q.bindValue(i, r.value(cobranca.chave[i]));
        if (!q.exec()) falha("driver delete", cobranca.tabela);
    }
    c.database().commit();
    return t.elapsed();
}

// Keeps the first `n` debtors of the charge in key order.
void mantemDevedores(fw::data::Connection& c, const Cobranca& cobranca, int n)
{
    const QVariant ultima = c.scalar(QStringLiteral("SELECT FIRST 1 SKIP %1 %2 FROM %3 ORDER BY %2")
                                         .arg(n - 1)
                                         .arg(cobranca.chaveDevedor, cobranca.devedores));
    c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 > :ULTIMA").arg(cobranca.devedores, cobranca.chaveDevedor),
              {{QStringLiteral("ULTIMA"), ultima}});
}

// A database of `n` debtors of each charge given, with the prices of the year.
void criaModelo(const QString& modelo, int n, std::initializer_list<const Cobranca*> cobrancas)
{
    schema::createDatabase(modelo);
    {
        fw::data::Connection c;
        abre(c, modelo);
        for (const char* sql : {"INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5, '2000-01-01')",
                                "INSERT INTO CALCULO_TLF (ITEM, ANO, N_VALOR) VALUES ('A1', '2024', 200)",
                                "INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'COMUM')",
                                "INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS, N_PERCENTUAL) VALUES ('2024', '01', 80, 1.50)",
                                "INSERT INTO VEICULOS (IDVEICULO, N_AREA_OCUPACAO) VALUES ('000001', 12)",
                                "INSERT INTO CALCULO_CEMITERIO (ANO, N_TAXAANUAL) VALUES ('2024', 50)"})
            c.execute(QString::fromLatin1(sql));
        for (const Cobranca* cobranca : cobrancas)
            c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                     "INSERT INTO %2 (%3, %4) VALUES (%5, %6); I = I + 1; END END")
                          .arg(n)
                          .arg(cobranca->devedores, cobranca->chaveDevedor, cobranca->colunas, cobranca->expressaoChave,
                               cobranca->valores));
    }
}

void configura()
{
    core::ConvenioArrecadacao = QStringLiteral("1234");
    core::AgenciaBradesco = QStringLiteral("1234");
    core::CarteiraBradesco = QStringLiteral("09");
    core::ContaBradesco = QStringLiteral("0012345");
    core::DigitoContaBradesco = QStringLiteral("7");
    core::ReceitaTLF = QStringLiteral("1121010000000001");
    core::ReceitaFeira = QStringLiteral("1121010000000005");
    core::ReceitaISSQN = QStringLiteral("1118023000000000");
    core::ReceitaCemiterio = QStringLiteral("1122010000000001");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::MessageRecorder mensagens;
    configura();
    if (argc == 4 && QByteArray(argv[1]) == "--memoria") {
        core::CodigoBanco = QStringLiteral("237");
        fw::data::Connection c;
        abre(c, QString::fromLocal8Bit(argv[2]));
        geraNosso(c, kCobrancas[0], std::atoi(argv[3]));
        std::printf("%ld\n", memoriaKb("VmHWM"));
        return 0;
    }
    // "memoria" measures the generation's memory alone.
    const bool soMemoria = argc > 1 && QByteArray(argv[1]) == "memoria";
    const int n = argc > 1 && !soMemoria ? std::atoi(argv[1]) : 50000;
    if (n < 1 || n > 1000000) falha("size", QStringLiteral("1 to 1,000,000 debtors"));
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    if (!soMemoria) criaModelo(modelo, n, {&kCobrancas[0], &kCobrancas[1], &kCobrancas[2]});
    CopiasDoModelo copias(modelo);
    std::printf("debtors per charge: %d\n", n);
    bool held = true;
    for (const char* banco : {"237", "001"}) {
        if (soMemoria) break;
        core::CodigoBanco = QString::fromLatin1(banco);
        for (const Cobranca& cobranca : kCobrancas) {
            // the rows the driver writes: the generation's own, from an untimed run of it
            QList<QSqlRecord> rows;
            {
                fw::data::Connection c;
                abre(c, copias.nova());
                geraNosso(c, cobranca, n);
                rows = linhas(c, cobranca);
            }
            // each side generates and removes on its copy, the driver first in each turn
            Turns geracao, remocao;
            for (int turno = 0; turno < 3; ++turno) {
                {
                    fw::data::Connection c;
                    abre(c, copias.nova());
                    geracao.driver.push_back(double(geraDriver(c, cobranca, rows)));
                    remocao.driver.push_back(double(excluiDriver(c, cobranca, rows)));
                }
                {
                    fw::data::Connection c;
                    abre(c, copias.nova());
                    geracao.program.push_back(double(geraNosso(c, cobranca, n)));
                    remocao.program.push_back(double(excluiNosso(c, cobranca)));
                }
                copias.removeFeitas();
            }
            const QByteArray nome = QByteArray(cobranca.nome) + ", bank " + banco;
            held = judge((nome + ", generation").constData(), geracao, 2.0) && held;
            held = judge((nome + ", removal").constData(), remocao, 2.0) && held;
            printLoad();
        }
    }

    {
        // The TLF generation (bank 237) in a process of its own (this program with "--memoria"), over n debtors and
        // over ten times as many.
        const int muitos = qMin(10 * n, 999999);  // the inscriptions have six digits
        const QString pequeno = pasta.filePath(QStringLiteral("MEMORIA1.FDB")), grande = pasta.filePath(QStringLiteral("MEMORIA10.FDB"));
        criaModelo(pequeno, n, {&kCobrancas[0]});
        criaModelo(grande, muitos, {&kCobrancas[0]});
        const double pico = picoDoFilho({QStringLiteral("--memoria"), pequeno, QString::number(n)});
        const double picoGrande = picoDoFilho({QStringLiteral("--memoria"), grande, QString::number(muitos)});
        const double memoria = picoGrande / qMax(1.0, pico);
        std::printf("TLF generation peak memory of the process (bank 237): %.0f MB at %d rows, %.0f MB at %d rows, ratio %.2f "
                    "(goal <= 1.30) %s\n",
                    pico, n, picoGrande, muitos, memoria, verdict(memoria, 1.3));
        held = memoria <= 1.3 && held;
        printLoad();
        QFile::remove(pequeno);
        QFile::remove(grande);
    }
    if (soMemoria) return held ? 0 : 1;

    if (!fw::testing::FirebirdServer::available()) {
        std::printf("network mode: firebird server not installed, skipped\n");
        return held ? 0 : 1;
    }
    const int rede = qMin(n, 5000);
    fw::testing::FirebirdServer servidor;
    if (!QFile::copy(modelo, QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB"))))
        falha("copy", servidor.dataFolder());
    ContadorIdasVoltas rele(servidor.port());
    fw::data::Connection c;
    c.setDatabaseName(rele.databaseName(QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB"))));
    c.setPassword(servidor.password());
    c.open();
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
    std::printf("network mode (loopback server, %d debtors per charge):\n", rede);
    for (const Cobranca& cobranca : kCobrancas) {
        mantemDevedores(c, cobranca, rede);
        const Envio geracao = mede([&] { return geraNosso(c, cobranca, rede); });
        const QList<QSqlRecord> rows = linhas(c, cobranca);
        const Envio remocao = mede([&] { return excluiNosso(c, cobranca); });
        const Envio geracaoDriver = mede([&] { return geraDriver(c, cobranca, rows); });
        const Envio remocaoDriver = mede([&] { return excluiDriver(c, cobranca, rows); });
        for (const auto& [oQue, nosso, driver] :
             {std::tuple{"generation", geracao, geracaoDriver}, std::tuple{"removal", remocao, remocaoDriver}}) {
            std::printf("  %s, %s: %lld ms, statements per row %.4f (goal <= 0.02) %s, round trips per row %.4f; plain "
                        "driver %lld ms, round trips per row %.4f, ratio %.4f\n",
                        cobranca.nome, oQue, (long long)nosso.ms, nosso.comandos, verdict(nosso.comandos, 0.02),
                        nosso.idasVoltas, (long long)driver.ms, driver.idasVoltas, nosso.idasVoltas / qMax(1e-9, driver.idasVoltas));
            held = nosso.comandos <= 0.02 && held;
        }
        std::fflush(stdout);
    }
    return held ? 0 : 1;
}
