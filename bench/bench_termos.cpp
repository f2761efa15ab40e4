// The IPTU term of inscription for 20,000 properties with six open debts each (four IPTU rows, two agreement
// instalments): preparing the report's data (debtors, debts, index months, every line updated) against the plain
// driver reading the same rows (judged: at most 2x); how soon the preview shows its first page once the data are
// prepared (judged: at most 1 s); and the memory per debtor of the data and the preview's first page at 20,000
// against 2,000 (judged: ratio at most 1.3).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/LeituraDriver.h"
#include "core/Globals.h"
#include "core/notices/NotificacaoDebito.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Query.h"
#include "framework/report/Preview.h"
#include "framework/testing/SystemDatabase.h"
#include "reports/TermoDividaAtiva.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <vector>

namespace {

const int kImoveis = 20000;
const int kPoucos = 2000;

void anos()
{
    core::CNPJPrefeitura = QStringLiteral("12.345.678/0001-90");
    core::AnoTrabalho = QStringLiteral("2025");
    core::AnoDivida5 = "2024", core::AnoDivida4 = "2023", core::AnoDivida3 = "2022", core::AnoDivida2 = "2021",
    core::AnoDivida1 = "2020";
}

// The properties 1 … `ate`.
QVariantMap faixa(int ate)
{
    QVariantMap p = core::AnosNotificacao();
    p.insert(QStringLiteral("AGORA"), QDateTime::currentDateTime());  // what the notices bind for "overdue"
    p.insert(QStringLiteral("PONTO1"), QStringLiteral("00.000001"));
    p.insert(QStringLiteral("PONTO2"), QStringLiteral("00.%1").arg(ate, 6, 10, QLatin1Char('0')));
    return p;
}

void preenche(fw::data::Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO ORGAO (CNPJ, ORGAO, SETOR) VALUES ('12.345.678/0001-90', 'PREFEITURA', 'ARRECADACAO')"));
    c.execute(QStringLiteral("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 3.50, DATE '2020-01-01')"));
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K VARCHAR(19); BEGIN WHILE (I <= %1) DO BEGIN "
        "K = '00.' || LPAD(:I, 6, '0'); "
        "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, ENDERECO) VALUES (:I, 'CONTRIBUINTE ' || :I, 'RUA ' || :I); "
        "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, NUMERO, ISENTOIMUNE, NULO) VALUES (:K, :I, '10', 'N', 'N'); "
        "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (:K, '01', '2024', 100, 100, DATE '2024-03-10'); "
        "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (:K, '02', '2024', 100, 100, DATE '2024-06-10'); "
        "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (:K, '01', '2022', 90, 90, DATE '2022-03-10'); "
        "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (:K, '01', '2020', 80, 80, DATE '2020-03-10'); "
        "INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL) VALUES (LPAD(:I, 6, '0'), :K); "
        "INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '2023', '001', 50, 50, DATE '2023-05-10'); "
        "INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (LPAD(:I, 6, '0'), '2023', '002', 50, 50, DATE '2023-06-10'); "
        "I = I + 1; END END").arg(kImoveis));
    c.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE M INTEGER = 0; BEGIN WHILE (M < 156) DO BEGIN "
        "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES (LPAD(MOD(:M, 12) + 1, 2, '0'), 2013 + :M / 12, 0.35); "
        "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES (LPAD(MOD(:M, 12) + 1, 2, '0'), 2013 + :M / 12, 0.42); "
        "M = M + 1; END END"));
}

qint64 memoryKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// In a process of its own, on the database file the parent filled: the data of the first `imoveis` properties
// prepared and their preview's first page; prints the debtors and the memory above the start, in kB.
int mede(const QString& caminho, int imoveis)
{
    core::TdmPrincipal dm;
    dm.KDConnection->setDatabaseName(caminho);
    dm.KDConnection->setUserName(QStringLiteral("SYSDBA"));
    dm.KDConnection->setPassword(QStringLiteral("masterkey"));
    dm.KDConnection->open();
    anos();
    const qint64 antes = memoryKb("VmRSS");
    reports::TFrm_TermoIPTU termo(nullptr);
    termo.prepara(faixa(imoveis));
    fw::report::ReportPreview preview(termo.QR_Relatorio);
    std::printf("%d %lld\n", int(termo.notificacoes().itens.size()), static_cast<long long>(memoryKb("VmHWM") - antes));
    return 0;
}

double memoriaPorDevedor(const QString& programa, const QString& caminho, int imoveis)
{
    QProcess filho;
    filho.start(programa, {QStringLiteral("--memory"), caminho, QString::number(imoveis)});
    filho.waitForFinished(-1);
    const QStringList numeros = QString::fromLatin1(filho.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (numeros.size() != 2 || numeros[0].toInt() != imoveis) {
        std::fprintf(stderr, "%s\n", filho.readAllStandardError().constData());
        return 0;
    }
    const double porDevedor = numeros[1].toDouble() * 1024 / imoveis;
    std::printf("term of %d properties: data and first page %.1f MB, %.0f bytes per debtor\n", imoveis,
                numeros[1].toDouble() / 1024, porDevedor);
    return porDevedor;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ParaNaMensagem::instala();
    if (argc == 4 && QByteArray(argv[1]) == "--memory") return mede(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    fw::testing::SystemDatabase banco;
    auto dm = std::make_unique<core::TdmPrincipal>();
    banco.openWith(*dm->KDConnection);
    anos();
    fw::data::Connection& c = *dm->KDConnection;
    preenche(c);

    const QVariantMap parametros = faixa(kImoveis);
    auto termo = std::make_unique<reports::TFrm_TermoIPTU>(nullptr);
    const QStringList textos{termo->fonte().consultaDevedores, core::ConsultaDividasNotificacao(termo->fonte().dividas),
                             QStringLiteral("SELECT MES, ANO, N_PERCENTUAL FROM IGPM UNION ALL SELECT MES, ANO, N_PERCENTUAL FROM IPCA")};

    const Turns turnos = alternating(3, [&] { return tempoDoDriver(c, textos, parametros, kImoveis * 7 + 312); }, [&] {
        QElapsedTimer t;
        t.start();
        termo->prepara(parametros);
        const qint64 ms = t.elapsed();
        size_t linhas = 0;
        for (const auto& n : termo->notificacoes().itens) linhas += n.linhas.size();
        if (termo->notificacoes().itens.size() != size_t(kImoveis) || linhas != size_t(kImoveis) * 6)
            qFatal("prepared %d documents", int(termo->notificacoes().itens.size()));
        return ms;
    });
    std::printf("term of %d properties, %d debt lines:\n", kImoveis, kImoveis * 6);
    const bool preparo = judge("  prepared data / plain driver", turnos, 2.0);
    printLoad();

    QElapsedTimer t;
    t.start();
    double primeira = 0;
    {
        fw::report::ReportPreview preview(termo->QR_Relatorio);
        primeira = t.nsecsElapsed() / 1e6;
        std::printf("first page shown %.0f ms after the data (goal <= 1000 ms) %s, %d pages laid out\n", primeira,
                    verdict(primeira, 1000), preview.pagesLaidOut());
    }
    termo.reset();

    dm.reset();  // the children open the file themselves
    const QString self = QCoreApplication::applicationFilePath();
    const double poucos = memoriaPorDevedor(self, banco.path(), kPoucos);
    const double todos = memoriaPorDevedor(self, banco.path(), kImoveis);
    const double memoria = poucos > 0 ? todos / poucos : 0;
    std::printf("memory per debtor ratio %d/%d: %.2f (goal <= 1.30) %s\n", kImoveis, kPoucos, memoria,
                memoria > 0 ? verdict(memoria, 1.3) : "OVER");
    return preparo && primeira <= 1000 && memoria > 0 && memoria <= 1.3 ? 0 : 1;
}
