#include "framework/testing/SystemDatabase.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

// The program as a clerk starts it, in a working folder of its own, watched from outside as `kill` sees it.
class Reinicio : public ::testing::Test {
protected:
    fw::testing::SystemDatabase banco;  // the working folder holds its FISCORA.FDB
    QProcess programa;

    void SetUp() override
    {
        QFile ini(QDir(banco.folder()).filePath(QStringLiteral("clientes.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[dados_cliente]\r\ncodigo=10\r\nnome=DEMONSTRACAO\r\nweb=0\r\nrede=0\r\nipnome=\r\n");
    }
    void TearDown() override
    {
        if (programa.state() != QProcess::NotRunning) {
            programa.kill();
            programa.waitForFinished(5000);
        }
    }

    void inicia()
    {
        programa.setWorkingDirectory(banco.folder());
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ambiente.insert(QStringLiteral("FISCORA_SEM_PAUSA"), QStringLiteral("1"));
        programa.setProcessEnvironment(ambiente);
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Fiscora"), {});
        ASSERT_TRUE(programa.waitForStarted(5000));
    }

    // The log-in window waits for the clerk: the database is open and the main thread sleeps in the message
    // loop, twice in a row a moment apart.
    bool esperaOAcesso(int segundos)
    {
        const QString proc = QStringLiteral("/proc/%1").arg(programa.processId());
        const auto bancoAberto = [&] {
            for (const QFileInfo& fd : QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::Files | QDir::System))
                if (fd.symLinkTarget() == banco.path()) return true;
            return false;
        };
        const auto ocioso = [&] {
            QFile wchan(proc + QStringLiteral("/wchan"));
            return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
        };
        QDeadlineTimer prazo(segundos * 1000);
        while (!prazo.hasExpired() && programa.state() == QProcess::Running) {
            if (bancoAberto() && ocioso()) {
                QThread::msleep(300);
                if (ocioso()) return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void envia(int sinal) { ::kill(static_cast<pid_t>(programa.processId()), sinal); }
};

}  // namespace

TEST_F(Reinicio, TermAtTheLogInEndsAtOnceAndTheNextStartReachesItInSeconds)
{
    for (const int sinal : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(sinal);
        inicia();
        ASSERT_TRUE(esperaOAcesso(30)) << "no log-in window";
        envia(sinal);
        ASSERT_TRUE(programa.waitForFinished(10000)) << "still running 10 s after the signal";
        if (sinal != SIGKILL) {
            EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(programa.exitCode(), 0);
        }
    }
    inicia();
    EXPECT_TRUE(esperaOAcesso(15)) << "the start after the signals did not reach the log-in window";
}
