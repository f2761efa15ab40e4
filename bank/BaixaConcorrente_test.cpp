// Two workstations settling one return file at the same moment, through a real Firebird server.
#include "bank/Baixa.h"
#include "bank/testing/Retornos.h"
#include "core/runs/BatchRun.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "schema/SchemaBuilder.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace bank;
using namespace bank::testing;

namespace {

const int kPagamentos = 30;

std::unique_ptr<fw::data::Connection> estacao(const QString& banco)
{
    auto c = std::make_unique<fw::data::Connection>();
    c->setDatabaseName(banco);
    c->setUserName(QStringLiteral("SYSDBA"));
    c->setPassword(QStringLiteral("masterkey"));
    c->open();
    return c;
}

struct Resultado {
    std::vector<ResultadoLinha> linhas;
    core::BatchCounts contagens;
    std::optional<core::BatchFailure> falha;
};

Resultado baixa(fw::data::Connection& c, const QByteArray& arquivo, int espera)
{
    const ArquivoRetorno retorno = leConteudo(arquivo, LayoutRetorno::RetornoArrecadacaoFebraban, 1);
    core::BatchRun execucao(nullptr, nullptr, c);
    Baixa baixa(c, LayoutRetorno::RetornoArrecadacaoFebraban, 1, espera);
    Resultado r;
    execucao.execute(int(retorno.pagamentos.size()), [&](core::BatchRun& run) { r.linhas = baixa.aplica(retorno.pagamentos, run); });
    r.contagens = execucao.counts();
    r.falha = execucao.failure();
    return r;
}

// Whether a statement of another attachment is running now (the other workstation waiting for a row).
bool outraEstacaoEsperando(fw::data::Connection& monitor, qint64 propria)
{
    return monitor.scalar(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                         "AND MON$ATTACHMENT_ID NOT IN (CURRENT_CONNECTION, :A) "
                                         "AND MON$SQL_TEXT STARTING WITH 'EXECUTE BLOCK'"),
                          {{"A", propria}})
               .toInt() > 0;
}

class BaixaConcorrente : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
        servidor = std::make_unique<fw::testing::FirebirdServer>();
        banco = servidor->databaseName(QStringLiteral("BAIXA.FDB"));
        schema::createDatabase(banco);
        auto c = estacao(banco);
        QStringList linhas;
        for (int i = 1; i <= kPagamentos; ++i) {
            c->execute(QStringLiteral("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, BB_CBARRAS, N_VALORFINAL) VALUES (:ID, '2022', :B, 10)"),
                       {{"ID", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}, {"B", barras(i)}});
            linhas << linhaFebraban(barras(i), "0000000010", "00");
        }
        linhas << linhaFebraban(barras(900), "0000000010", "00") << linhaFebraban(barras(901), "0000000010", "00");
        arquivo = arquivoFebraban("001", linhas).join("\r\n").toLatin1();
    }
    void TearDown() override { core::BatchRun::setStepObserver({}); }

    // The first workstation settles the file in a thread of its own and, its rows written but not committed,
    // holds them until `solta` says so; the second one settles the same file meanwhile.
    Resultado primeira(std::promise<void>& segurando, const std::function<bool(fw::data::Connection&, qint64)>& solta)
    {
        auto c = estacao(banco);
        auto monitor = estacao(banco);
        const qint64 propria = c->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        const auto fio = std::this_thread::get_id();
        core::BatchRun::setStepObserver([&, fio](int passo) {
            if (std::this_thread::get_id() != fio || passo != kPagamentos + 2) return;
            segurando.set_value();
            QElapsedTimer espera;
            espera.start();
            while (!solta(*monitor, propria) && espera.elapsed() < 20000) QThread::msleep(20);
        });
        return baixa(*c, arquivo, Baixa::kEsperaSegundos);
    }

    int pagas()
    {
        return estacao(banco)->scalar(QStringLiteral("SELECT COUNT(*) FROM CERTIDAO WHERE D_PAGAMENTO IS NOT NULL")).toInt();
    }

    std::unique_ptr<fw::testing::FirebirdServer> servidor;
    QString banco;
    QByteArray arquivo;
    fw::testing::MessageRecorder mensagens;
};

TEST_F(BaixaConcorrente, TheSecondWorkstationWaitsAndListsWhatTheFirstPaid)
{
    std::promise<void> segurando;
    auto a = std::async(std::launch::async, [&] { return primeira(segurando, outraEstacaoEsperando); });
    segurando.get_future().wait();
    auto c = estacao(banco);
    const Resultado b = baixa(*c, arquivo, Baixa::kEsperaSegundos);
    const Resultado r = a.get();

    ASSERT_FALSE(r.falha) << r.falha->reason.toStdString();
    ASSERT_FALSE(b.falha) << b.falha->reason.toStdString();
    EXPECT_EQ(r.contagens.done, kPagamentos);
    EXPECT_EQ(b.contagens.done, 0);
    EXPECT_EQ(b.contagens.alreadyThere, kPagamentos);
    EXPECT_EQ(b.contagens.refused, 0);
    ASSERT_EQ(b.linhas.size(), size_t(kPagamentos + 2));
    for (int i = 0; i < kPagamentos; ++i) {
        EXPECT_EQ(b.linhas[i].desfecho, Desfecho::JaPaga) << i;
        EXPECT_EQ(b.linhas[i].motivo, "já baixado") << i;
    }
    EXPECT_EQ(b.linhas.back().motivo, "não encontrado");
    EXPECT_EQ(pagas(), kPagamentos);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

TEST_F(BaixaConcorrente, AWaitThatRunsOutWritesNothingAndSaysWhy)
{
    std::promise<void> segurando;
    std::atomic<bool> terminou{false};
    auto a = std::async(std::launch::async,
                        [&] { return primeira(segurando, [&](fw::data::Connection&, qint64) { return terminou.load(); }); });
    segurando.get_future().wait();
    auto c = estacao(banco);
    QElapsedTimer relogio;
    relogio.start();
    const int espera = 5;
    const Resultado b = baixa(*c, arquivo, espera);
    const qint64 esperou = relogio.elapsed();
    terminou = true;
    const Resultado r = a.get();

    ASSERT_FALSE(r.falha);
    ASSERT_TRUE(b.falha);
    // The station that holds the rows named as the server knows it, as a form names it.
    EXPECT_TRUE(b.falha->reason.startsWith("Outra estação (usuário SYSDBA, endereço 127.0.0.1) está baixando estes "
                                           "registros; a espera passou de 5 segundo(s)."))
        << b.falha->reason.toStdString();
    // One wait, as long as the message says (the engine counts it in whole seconds of its clock).
    EXPECT_GE(esperou, 1000 * (espera - 1));
    // Shorter than two waits, however loaded the machine: a wait taken again would last at least that long.
    EXPECT_LT(esperou, 2 * 1000 * (espera - 1));
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().endsWith("Nenhuma alteração foi gravada.")) << mensagens.last().toStdString();
    EXPECT_EQ(r.contagens.done, kPagamentos);
    EXPECT_EQ(pagas(), kPagamentos);
}

// The other workstation commits the row the block waited for and at once holds another one of the file: the block
// is read again and meets that one. The run still ends when its message says, not a whole wait later.
TEST_F(BaixaConcorrente, AWaitThatIsReadAgainStillEndsWhenItsMessageSays)
{
    std::atomic<bool> terminou{false};
    std::promise<void> segurando;
    auto outra = std::async(std::launch::async, [&] {
        auto c = estacao(banco);
        const QString segura = QStringLiteral("UPDATE CERTIDAO SET N_VALORFINAL = N_VALORFINAL WHERE BB_CBARRAS = ?");
        auto primeira = std::make_unique<fw::data::WaitingTransaction>(*c, 30);
        primeira->run(primeira->prepare(segura), {barras(1)});
        segurando.set_value();
        QThread::msleep(1000);
        fw::data::WaitingTransaction segunda(*c, 30);
        segunda.run(segunda.prepare(segura), {barras(2)});
        primeira->commit();
        while (!terminou) QThread::msleep(20);
        segunda.rollback();
    });
    segurando.get_future().wait();
    auto c = estacao(banco);
    const int espera = 5;
    QElapsedTimer relogio;
    relogio.start();
    const Resultado b = baixa(*c, arquivo, espera);
    const qint64 esperou = relogio.elapsed();
    terminou = true;
    outra.get();

    ASSERT_TRUE(b.falha);
    EXPECT_TRUE(b.falha->reason.startsWith("Outra estação está baixando estes registros; a espera passou de 5 segundo(s)."))
        << b.falha->reason.toStdString();
    EXPECT_GE(esperou, 1000 * (espera - 1));
    // Shorter than two waits, however loaded the machine: a wait taken again would last at least that long.
    EXPECT_LT(esperou, 2 * 1000 * (espera - 1));
    std::fprintf(stderr, "[ measured ] settlement wait of %d s ended after %lld ms\n", espera, esperou);
    EXPECT_EQ(pagas(), 0);
}

}  // namespace
