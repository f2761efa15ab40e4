// A settlement through a real Firebird server whose link breaks as it commits: what the clerk is told against
// what the database holds.
#include "bank/Baixa.h"
#include "bank/testing/Retornos.h"
#include "core/runs/BatchRun.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/Relay.h"
#include "schema/SchemaBuilder.h"
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

using namespace bank;
using namespace bank::testing;

namespace {

const int kPagamentos = 1000;
const QString kRecusada = QStringLiteral("000500");  // the row a trigger of the database refuses

}  // namespace

// A return of 1,000 payments, one of them refused by the database, whose commit meets a broken link: told as a
// settlement that may have been saved, never as one that was cancelled, whether the commit reached the server and
// its answer was lost on the way back (999 rows paid) or it was sent to a server frozen before it (done whole or not at
// all once the server thaws: 999 rows paid or none); the next statement once the server answers opens a new attachment
// and works.
TEST(BaixaRespostaPerdida, ACommitWhoseAnswerWasLostIsNeverToldAsNothingSettled)
{
    if (!fw::testing::FirebirdServer::available()) GTEST_SKIP() << "firebird3.0-server not installed";
    for (const bool reachedTheServer : {true, false}) {
        fw::testing::FirebirdServer servidor(QStringLiteral("masterkey"), fw::testing::FirebirdServer::Wire::Plain);
        fw::testing::Relay rele(servidor);
        const QString banco = servidor.databaseName(QStringLiteral("BAIXA.FDB"));
        schema::createDatabase(banco);
        fw::data::Connection direta;
        servidor.openWatched(direta, banco);
        QStringList linhas;
        {
            fw::data::Transaction tx(direta);
            for (int i = 1; i <= kPagamentos; ++i) {
                direta.execute(QStringLiteral("INSERT INTO CERTIDAO (IDCERTIDAO, ANO, BB_CBARRAS, N_VALORFINAL) VALUES (:ID, '2022', :B, 10)"),
                               {{"ID", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}, {"B", barras(i)}});
                linhas << linhaFebraban(barras(i), "0000000010", "00");
            }
            tx.commit();
        }
        direta.execute("CREATE EXCEPTION E_BLOQUEADA 'pagamento bloqueado'");
        direta.execute(QStringLiteral("CREATE TRIGGER T_BLOQUEIA FOR CERTIDAO BEFORE UPDATE AS BEGIN "
                                      "IF (NEW.IDCERTIDAO = '%1') THEN EXCEPTION E_BLOQUEADA; END").arg(kRecusada));
        const auto pagas = [&] { return direta.scalar("SELECT COUNT(*) FROM CERTIDAO WHERE D_PAGAMENTO IS NOT NULL").toInt(); };

        fw::data::Connection estacao;
        servidor.openWatched(estacao, rele.databaseName(QStringLiteral("BAIXA.FDB")));
        fw::testing::MessageRecorder mensagens;
        const ArquivoRetorno retorno = leConteudo(arquivoFebraban("001", linhas).join("\r\n").toLatin1(),
                                                  LayoutRetorno::RetornoArrecadacaoFebraban, 1);
        // Every line worked: what comes next is the commit.
        core::BatchRun::setStepObserver([&](int passo) {
            if (passo != kPagamentos) return;
            if (reachedTheServer) {
                rele.loseAnswersAfter(fw::testing::Relay::Request::Commit);
            } else {
                // The commit goes to a frozen server: it waits in the server's socket and is done, or not, once the
                // server thaws, whenever its link ended; the clerk is told it is unknown.
                servidor.freeze();
            }
        });
        core::BatchRun execucao(nullptr, nullptr, estacao);
        Baixa baixa(estacao, LayoutRetorno::RetornoArrecadacaoFebraban, 1);
        execucao.execute(kPagamentos, [&](core::BatchRun& r) { baixa.aplica(retorno.pagamentos, r); });
        core::BatchRun::setStepObserver({});
        EXPECT_EQ(rele.losingAnswers(), reachedTheServer);
        servidor.thaw();
        rele.restore();
        // What the commit did is written or undone for good once the server let go of the station's lost link.
        QElapsedTimer espera;
        espera.start();
        while (direta.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                             "AND MON$SYSTEM_FLAG = 0").toInt() > 0 && espera.elapsed() < 10000)
            QThread::msleep(50);

        EXPECT_EQ(execucao.counts().done, kPagamentos - 1);
        EXPECT_EQ(execucao.counts().refused, 1);
        ASSERT_TRUE(execucao.failure());
        EXPECT_TRUE(execucao.failure()->commitUnknown);
        ASSERT_EQ(mensagens.texts().size(), 1) << mensagens.texts().join(" | ").toStdString();
        const QString texto = mensagens.last();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Atenção, não é possível saber se o procedimento foi gravado!\r\r"
                                                    "A conexão com o servidor de banco de dados foi perdida (servidor "
                                                    "127.0.0.1/%1). A conexão caiu enquanto a operação era confirmada")
                                         .arg(rele.port())))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Nenhum registro foi baixado"))) << texto.toStdString();
        // All or nothing: the commit that reached the server is all written; the one sent to the frozen server is
        // written whole or not at all.
        const int pagasDepois = pagas();
        if (reachedTheServer) EXPECT_EQ(pagasDepois, kPagamentos - 1);
        else EXPECT_TRUE(pagasDepois == 0 || pagasDepois == kPagamentos - 1) << pagasDepois;
        std::fprintf(stderr, "[ measured ] settlement, %s: \"%s\"; %d rows paid\n",
                     reachedTheServer ? "answer lost after the commit reached the server" : "server frozen before the commit",
                     qPrintable(texto.left(60)), pagas());
        EXPECT_TRUE(estacao.isLost());
        EXPECT_EQ(estacao.scalar("SELECT COUNT(*) FROM CERTIDAO WHERE D_PAGAMENTO IS NOT NULL").toInt(), pagas());
    }
}
