#include "core/startup/Aplicacao.h"
#include "framework/data/Connection.h"
#include "framework/testing/SystemDatabase.h"
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace core;

namespace {

// A line of /proc/PID/status, without its name.
QByteArray estado(qint64 pid, const QByteArray& campo)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith(campo + ':')) return linha.mid(campo.size() + 1).trimmed();
    return {};
}

bool terminaEm(qint64 pid, int ms)
{
    return QTest::qWaitFor([pid] { return !ProgramaSeparadoEmExecucao(pid); }, ms);
}

}  // namespace

// The program keeps SIGTERM and SIGINT from the Firebird library by blocking them, and may ignore some; what it
// starts must not inherit either.
TEST(ProgramaSeparado, StartsWithNoSignalBlockedOrIgnoredInItsFolderAndEndsOnSigterm)
{
    QTemporaryDir pasta;
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    sigset_t mascaraAnterior;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &sinais, &mascaraAnterior), 0);
    struct sigaction ignora {};
    ignora.sa_handler = SIG_IGN;
    struct sigaction acaoAnterior {};
    ::sigaction(SIGINT, &ignora, &acaoAnterior);
    const qint64 pid = IniciaProgramaSeparado(QStringLiteral("sleep"), {QStringLiteral("30")}, pasta.path());
    ::sigaction(SIGINT, &acaoAnterior, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &mascaraAnterior, nullptr);

    ASSERT_NE(pid, 0);
    EXPECT_TRUE(ProgramaSeparadoEmExecucao(pid));
    // The spawn returns once the child has let go of this process's memory, a moment before its new name shows.
    EXPECT_TRUE(QTest::qWaitFor([pid] { return estado(pid, "Name") == "sleep"; }, 5000));
    EXPECT_EQ(estado(pid, "SigBlk"), "0000000000000000");
    EXPECT_EQ(estado(pid, "SigIgn").toULongLong(nullptr, 16) & ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1))), 0u);
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget(), QFileInfo(pasta.path()).canonicalFilePath());
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(terminaEm(pid, 5000)) << "still running 5 s after SIGTERM";

    EXPECT_EQ(IniciaProgramaSeparado(QStringLiteral("programa-que-nao-existe")), 0);
}

// The database engine and the libraries open files without close-on-exec; a program started while the database is
// open (the calculator) held its lock, and the next start of this program could not open the database until it ended.
TEST(ProgramaSeparado, HoldsNoFileOfOursAndTheDatabaseOpensElsewhereWhileItRuns)
{
    fw::testing::SystemDatabase banco;
    fw::data::Connection conexao;
    banco.openWith(conexao);
    ASSERT_EQ(conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")).toInt(), 1);
    const int arquivo = ::open("/dev/null", O_RDONLY);
    int cano[2] = {-1, -1};
    ASSERT_GE(arquivo, 0);
    ASSERT_EQ(::pipe(cano), 0);

    const qint64 pid = IniciaProgramaSeparado(QStringLiteral("sleep"), {QStringLiteral("30")});
    ::close(arquivo);
    ::close(cano[0]);
    ::close(cano[1]);
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(QTest::qWaitFor([pid] { return estado(pid, "Name") == "sleep"; }, 5000));
    // The started program opens files of its own while it starts (its locale) and closes them; one of ours would
    // stay open.
    QStringList numeros;
    QStringList abertos;
    (void)QTest::qWaitFor(
        [&] {
            numeros.clear();
            abertos.clear();
            for (const QFileInfo& fd :
                 QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryInfoList(QDir::Files | QDir::System)) {
                numeros << fd.fileName();
                abertos << fd.fileName() + QStringLiteral(" -> ") + fd.symLinkTarget();
            }
            numeros.sort();
            return numeros.join(QLatin1Char(' ')) == QStringLiteral("0 1 2");
        },
        2000);
    EXPECT_EQ(numeros.join(QLatin1Char(' ')).toStdString(), "0 1 2") << abertos.join(QStringLiteral(", ")).toStdString();

    // This program ends its use of the database; another one opens it while the started program still runs.
    conexao.close();
    QProcess outro;
    outro.setProcessChannelMode(QProcess::MergedChannels);
    outro.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), banco.path()});
    ASSERT_TRUE(outro.waitForStarted(5000));
    outro.write("SELECT 'ABERTO' || COUNT(*) FROM RDB$DATABASE;\n");
    outro.closeWriteChannel();
    ASSERT_TRUE(outro.waitForFinished(30000));
    const QString saida = QString::fromLocal8Bit(outro.readAll());
    EXPECT_TRUE(saida.contains(QStringLiteral("ABERTO1"))) << saida.toStdString();
    EXPECT_TRUE(ProgramaSeparadoEmExecucao(pid));

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(terminaEm(pid, 5000));
}

// The first signal only asks the message loop to end; when the main thread does not answer, the second ends the
// program, killed by it.
TEST(SinaisDeTermino, SecondSignalEndsAHungProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        EXPECT_EXIT(
            {
                ::alarm(5);  // a second signal that ends nothing fails the test instead of hanging it
                ReservaSinaisDeTermino();
                EncerraComSinalDeTermino();
                LimpaFimDoPrograma();
                ::kill(::getpid(), sinal);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::fputs("vivo depois do primeiro sinal\n", stderr);
                ::kill(::getpid(), sinal);
                for (;;) ::pause();  // a main thread that no longer answers
            },
            ::testing::KilledBySignal(sinal), "vivo depois do primeiro sinal");
    }
}

// The end ends the loop that runs and any started before the program's own loop would run again; once cleared
// (tests running several program ends in one process), the next loop runs, whether the end was asked with no
// loop running (a log-in cancelled before it was shown) or inside a window's loop (the log-in's Cancelar).
TEST(FimDoPrograma, AClearedEndLeavesTheNextLoopFreeToRun)
{
    // A loop that runs until it ends itself with 7, or ends at once with what Qt's end gives it.
    const auto rodaAte7 = [] {
        QEventLoop laco;
        QTimer::singleShot(0, &laco, [&] { laco.exit(7); });
        return laco.exec();
    };
    for (const bool dentroDeUmLaco : {false, true}) {
        SCOPED_TRACE(dentroDeUmLaco ? "asked inside a loop" : "asked with no loop running");
        LimpaFimDoPrograma();
        if (dentroDeUmLaco) {
            QEventLoop janela;
            QTimer::singleShot(0, &janela, [] { SolicitaFimDoPrograma(1); });
            QTimer::singleShot(5000, &janela, [&] { janela.exit(9); });
            EXPECT_EQ(janela.exec(), 1);
        } else {
            SolicitaFimDoPrograma(1);
        }
        EXPECT_TRUE(FimDoProgramaSolicitado());
        EXPECT_EQ(CodigoSaidaSolicitado(), 1);
        EXPECT_NE(rodaAte7(), 7);  // the program is ending: a loop started now ends at once
        LimpaFimDoPrograma();
        EXPECT_FALSE(FimDoProgramaSolicitado());
        EXPECT_EQ(rodaAte7(), 7);
    }
}
