#include "framework/testing/SystemDatabase.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <utility>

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
    // loop, spending no processor time over a moment.
    bool esperaOAcesso(int segundos)
    {
        const QString proc = QStringLiteral("/proc/%1").arg(programa.processId());
        const auto bancoAberto = [&] {
            for (const QFileInfo& fd : QDir(proc + QStringLiteral("/fd")).entryInfoList(QDir::Files | QDir::System))
                if (fd.symLinkTarget() == banco.path()) return true;
            return false;
        };
        // The main thread's state and its user plus system clock ticks, from the fields after its name.
        const auto threadPrincipal = [&]() -> std::pair<char, qint64> {
            QFile stat(proc + QStringLiteral("/task/%1/stat").arg(programa.processId()));
            if (!stat.open(QIODevice::ReadOnly)) return {'?', -1};
            const QByteArray texto = stat.readAll();
            const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
            if (campos.size() < 13) return {'?', -1};
            return {campos[0].at(0), campos[11].toLongLong() + campos[12].toLongLong()};
        };
        QDeadlineTimer prazo(segundos * 1000);
        while (!prazo.hasExpired() && programa.state() == QProcess::Running) {
            const auto antes = threadPrincipal();
            if (bancoAberto() && antes.first == 'S') {
                QThread::msleep(300);
                const auto depois = threadPrincipal();
                if (depois.first == 'S' && depois.second == antes.second) return true;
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
