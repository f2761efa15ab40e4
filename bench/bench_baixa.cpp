// Settling a FEBRABAN return file of 100,000 payments spread over the 28 charge tables (IPTU the largest), among
// ten times as many other rows, against the plain driver selecting each row in its known table and updating it,
// same run, each on a fresh copy of one database, the driver first in each of three pairs (judged: at most 1.3x,
// from the median). Then the same file again, and the statements sent and the network round trips made per payment line
// through a server on loopback (the round trips counted by a relay in front of the server), beside the driver's.
// The file's reading is timed both ways: its payment lines only (as it was read before the file was checked
// whole) and with the whole-file checks (line ends, lengths, header, trailer, count, total, check digits).
#include "bank/Baixa.h"
#include "bank/RetornoBancario.h"
#include "bank/testing/Retornos.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/ContadorIdasVoltas.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/text/Win1252.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace bank;

namespace {

const int kOutrasPorPagamento = 10;

struct Alvo {
    TabelaBaixa tabela;
    QString codigo;  // bar code
    QStringList chave;
};

// Every table gets rows; IPTU half of them. One row in eleven is paid by the file.
int linhasDaTabela(const QString& tabela, int pagamentos)
{
    const int total = pagamentos * (kOutrasPorPagamento + 1);
    return tabela == QLatin1String("IPTU") ? total / 2 : total / 2 / 27;
}

// The modulo-10 sum of "816" and the tribute code before the number's 15 digits (weights 2, 1 … from the right).
int somaInicial(const QString& codigoTributo)
{
    const int dezena = codigoTributo[0].digitValue() * 2;
    return 11 + codigoTributo[1].digitValue() + (dezena > 9 ? dezena - 9 : dezena);
}

// Fills the 28 tables (and the registers their foreign keys need); returns the open rows the file pays, in key order.
std::vector<Alvo> povoa(fw::data::Connection& c, int pagamentos)
{
    std::vector<Alvo> alvos;
    qint64 base = 0;
    for (const char* pai : {"TLF_INSCRICAO", "TAXI_PONTOS", "FEIRA_INSCRICAO"}) {
        const QString coluna = QLatin1String(pai) == QLatin1String("TAXI_PONTOS") ? "IDPONTO" : "IDINSCRICAO";
        c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                 "INSERT INTO %2 (%3) VALUES (LPAD(:I, 6, '0')); I = I + 1; END END")
                      .arg(linhasDaTabela("OUTRA", pagamentos)).arg(pai, coluna));
    }
    for (const TabelaBaixa& t : TabelasBaixa()) {
        const int n = linhasDaTabela(t.tabela, pagamentos);
        QStringList valores{QStringLiteral("LPAD(:I + 1, 6, '0')")};
        for (int k = 1; k < t.chaves.size(); ++k)
            valores << (t.chaves[k] == QLatin1String("ANO") ? "'2022'" : t.chaves[k] == QLatin1String("PARCELA") ? "'01'" : "'000001'");
        c.execute(QStringLiteral(
                      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N BIGINT; DECLARE S INTEGER; DECLARE W INTEGER; "
                      "DECLARE X INTEGER; BEGIN WHILE (I < %1) DO BEGIN "
                      // the collection code 816 + check digit + the table's tribute code where the document key
                      // holds it + 15 digits of the number, modulo 10 as the bank checks it
                      "N = %5 + I; S = %6; W = 2; WHILE (N > 0) DO BEGIN X = MOD(N, 10) * W; IF (X > 9) THEN X = X - 9; "
                      "S = S + X; W = 3 - W; N = N / 10; END "
                      "INSERT INTO %2 (%3, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, "
                      "BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BRADESCO_11) VALUES (%4, 96.50, 3.50, 0, 0, 0, 100.00, "
                      "DATEADD(MOD(:I, 365) DAY TO DATE '2022-01-01'), LPAD(:I, 17, '0'), "
                      "'816' || MOD(10 - MOD(:S, 10), 10) || LPAD('', 23, '0') || '%7' || LPAD(%5 + :I, 15, '0'), "
                      "'81600000001 2 23450011001 3 00100100101 2 00000000001 1', LPAD(:I, 11, '0')); I = I + 1; END END")
                      .arg(n).arg(t.tabela, t.chaves.join(u','), valores.join(u',')).arg(base).arg(somaInicial(t.codigoTributo))
                      .arg(t.codigoTributo));
        for (int i = 0; i < n; i += kOutrasPorPagamento + 1) {
            QStringList chave{QString::number(i + 1).rightJustified(6, u'0')};
            for (int k = 1; k < t.chaves.size(); ++k)
                chave << (t.chaves[k] == QLatin1String("ANO") ? "2022" : t.chaves[k] == QLatin1String("PARCELA") ? "01" : "000001");
            alvos.push_back({t, testing::barrasDoTributo(t.codigoTributo, base + i), chave});
        }
        base += n;
    }
    return alvos;
}

QByteArray arquivoDoBanco(const std::vector<Alvo>& alvos)
{
    std::vector<const Alvo*> ordem;
    for (const Alvo& a : alvos) ordem.push_back(&a);
    std::mt19937 sorteio(42);
    std::shuffle(ordem.begin(), ordem.end(), sorteio);
    QStringList linhas;
    for (const Alvo* a : ordem) linhas << testing::linhaFebraban(a->codigo, "0000000100", "00");
    return testing::arquivoFebraban("001", linhas).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

struct Rodada {
    qint64 ms = 0;
    int baixadas = 0, jaPagas = 0;
    double comandosPorLinha = 0;
};

// The run as the window does it: the file read once, the lines settled in one transaction.
Rodada baixa(fw::data::Connection& c, const QByteArray& arquivo)
{
    QElapsedTimer t;
    t.start();
    const ArquivoRetorno retorno = testing::leConteudo(arquivo, LayoutRetorno::RetornoArrecadacaoFebraban, 1);
    core::BatchRun execucao(nullptr, nullptr, c);
    Baixa baixa(c, LayoutRetorno::RetornoArrecadacaoFebraban, 1);
    std::vector<ResultadoLinha> resultados;
    if (!execucao.execute(int(retorno.pagamentos.size()),
                          [&](core::BatchRun& r) { resultados = baixa.aplica(retorno.pagamentos, r); }))
        std::fprintf(stderr, "settlement failed: %s\n", qPrintable(execucao.failure()->reason));
    Rodada r;
    r.ms = t.elapsed();
    r.baixadas = execucao.counts().done;
    r.jaPagas = execucao.counts().alreadyThere;
    r.comandosPorLinha = double(baixa.comandosEnviados()) / qMax<size_t>(1, retorno.pagamentos.size());
    if (!retorno.inteiro()) std::fprintf(stderr, "file not whole: %s\n", qPrintable(retorno.problemas.join(u' ')));
    return r;
}

// The file read as before its checks: lines ended by LF (a CR before it dropped), payment lines only.
size_t leSoPagamentos(const QByteArray& arquivo)
{
    const QString texto = fw::win1252::decode(arquivo);
    size_t pagamentos = 0;
    int numero = 0;
    for (QStringView linha : QStringView(texto).split(u'\n')) {
        ++numero;
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (linhaDePagamento(linha, LayoutRetorno::RetornoArrecadacaoFebraban))
            pagamentos += !leLinhaPagamento(linha, numero, LayoutRetorno::RetornoArrecadacaoFebraban).valor.isZero();
    }
    return pagamentos;
}

// The plain driver: for each payment, in key order, a prepared indexed select in its known table and a prepared
// update of the four columns by the row's key, in one transaction.
qint64 driverDireto(fw::data::Connection& c, const std::vector<Alvo>& alvos)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = c.database();
    db.transaction();
    std::map<QString, std::pair<QSqlQuery, QSqlQuery>> comandos;
    for (const TabelaBaixa& tb : TabelasBaixa()) {
        QSqlQuery busca(db), grava(db);
        busca.setForwardOnly(true);
        busca.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE BB_CBARRAS = ?%3")
                          .arg(tb.chaves.join(u','), tb.tabela,
                               comparaValor(LayoutRetorno::RetornoArrecadacaoFebraban, tb.tabela) ? " AND N_VALORFINAL = ?" : ""));
        QStringList onde;
        for (const QString& k : tb.chaves) onde << k + QStringLiteral(" = ?");
        grava.prepare(QStringLiteral("UPDATE %1 SET D_PAGAMENTO = ?, D_LIBERACAO = ?, N_PAGAMENTO = ?, BB_BANCOBAIXA = ? WHERE %2")
                          .arg(tb.tabela, onde.join(QStringLiteral(" AND "))));
        comandos.emplace(tb.tabela, std::make_pair(busca, grava));
    }
    int gravadas = 0;
    for (const Alvo& a : alvos) {
        auto& [busca, grava] = comandos.at(a.tabela.tabela);
        busca.bindValue(0, a.codigo);
        if (comparaValor(LayoutRetorno::RetornoArrecadacaoFebraban, a.tabela.tabela)) busca.bindValue(1, 100.0);
        busca.exec();
        if (!busca.next()) continue;
        grava.bindValue(0, QDate(2022, 3, 15));
        grava.bindValue(1, QDate(2022, 3, 17));
        grava.bindValue(2, 100.0);
        grava.bindValue(3, QStringLiteral("00001"));
        for (int k = 0; k < a.tabela.chaves.size(); ++k) grava.bindValue(4 + k, busca.value(k));
        busca.finish();
        if (grava.exec()) gravadas += grava.numRowsAffected();
    }
    db.commit();
    if (gravadas != int(alvos.size())) std::fprintf(stderr, "driver settled %d of %zu\n", gravadas, alvos.size());
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pagamentos = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir pasta;
    const QString nosso = pasta.filePath(QStringLiteral("BAIXA.FDB"));
    schema::createDatabase(nosso);
    schema::setForcedWrites(nosso, false);
    std::vector<Alvo> alvos;
    {
        fw::data::Connection c;
        abre(c, nosso);
        alvos = povoa(c, pagamentos);
    }
    schema::setForcedWrites(nosso, true);
    CopiasDoModelo copias(nosso);
    const QByteArray arquivo = arquivoDoBanco(alvos);
    std::sort(alvos.begin(), alvos.end(), [](const Alvo& a, const Alvo& b) { return a.codigo.mid(19) < b.codigo.mid(19); });
    std::printf("payment lines: %zu, rows in the 28 tables: %d\n", alvos.size(),
                linhasDaTabela("IPTU", pagamentos) + 27 * linhasDaTabela("OUTRA", pagamentos));

    // Each side on a fresh copy of the filled database, the driver first in each of three pairs; the second run of
    // the same file on the last copy the program settled.
    Rodada primeira, segunda;
    QString ultima;
    const Turns turnos = alternating(
        3,
        [&] {
            fw::data::Connection c;
            abre(c, copias.nova());
            return driverDireto(c, alvos);
        },
        [&] {
            fw::data::Connection c;
            ultima = copias.nova();
            abre(c, ultima);
            primeira = baixa(c, arquivo);
            return primeira.ms;
        });
    {
        fw::data::Connection c;
        abre(c, ultima);
        segunda = baixa(c, arquivo);
    }
    std::printf("settlement run (file read, 28 tables, one transaction), %d lines settled, against the plain driver (indexed "
                "select in the known table + update by key, key order):\n", primeira.baixadas);
    const bool held = judge("  run / driver", turnos, 1.3);
    printLoad();
    const double driver = Figure::of(turnos.driver).median;
    std::printf("second run of the same file: %lld ms, %d settled, %d already paid, ratio to the driver's median %.2f\n",
                (long long)segunda.ms, segunda.baixadas, segunda.jaPagas, double(segunda.ms) / qMax(1.0, driver));
    std::printf("statements per payment line, embedded: %.4f\n", primeira.comandosPorLinha);
    size_t lidas = 0;
    const QString caminhoRetorno = pasta.filePath(QStringLiteral("retorno.txt"));
    {
        QFile gravado(caminhoRetorno);
        gravado.open(QIODevice::WriteOnly);
        gravado.write(arquivo);
    }
    const Turns leituras = alternating(
        5,
        [&] {
            QElapsedTimer t;
            t.start();
            lidas += leSoPagamentos(arquivo);
            return t.nsecsElapsed() / 1000;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            lidas += leRetorno(caminhoRetorno, LayoutRetorno::RetornoArrecadacaoFebraban, 1, QDate(2022, 3, 31)).pagamentos.size();
            return t.nsecsElapsed() / 1000;
        });
    std::printf("file read line by line with its checks (line ends, lengths, header, trailer, count, total, check digits) "
                "(%zu lines read):\n", lidas);
    describe("  file read", leituras, 1000, "its payment lines only, as before its checks,");
    printLoad();

    if (!fw::testing::FirebirdServer::available()) {
        std::printf("network mode: firebird server not installed, skipped\n");
        return held ? 0 : 1;
    }
    const int pagamentosRede = qMin(pagamentos, 10000);
    fw::testing::FirebirdServer servidor;  // SYSDBA/masterkey, as the schema builder attaches
    const QString remoto = servidor.databaseName(QStringLiteral("REDE.FDB"));
    schema::createDatabase(remoto);
    ContadorIdasVoltas rele(servidor.port());
    fw::data::Connection c;
    abre(c, rele.databaseName(QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB"))), servidor.password());
    const std::vector<Alvo> alvosRede = povoa(c, pagamentosRede);
    const auto porLinha = [&](long long desde) { return double(rele.idasVoltas() - desde) / qMax<size_t>(1, alvosRede.size()); };
    long long desde = rele.idasVoltas();
    const Rodada rede = baixa(c, arquivoDoBanco(alvosRede));
    const double idasVoltas = porLinha(desde);
    desde = rele.idasVoltas();
    const qint64 driverRede = driverDireto(c, alvosRede);
    const double idasVoltasDriver = porLinha(desde);
    std::printf("network mode (loopback server, %zu lines): %lld ms, %d settled, statements per payment line: %.4f (goal <= "
                "0.02) %s, round trips per payment line %.4f; plain driver %lld ms, round trips per payment line %.4f, ratio "
                "%.4f\n",
                alvosRede.size(), (long long)rede.ms, rede.baixadas, rede.comandosPorLinha, verdict(rede.comandosPorLinha, 0.02),
                idasVoltas, (long long)driverRede, idasVoltasDriver, idasVoltas / qMax(1e-9, idasVoltasDriver));
    return held && rede.comandosPorLinha <= 0.02 ? 0 : 1;
}
