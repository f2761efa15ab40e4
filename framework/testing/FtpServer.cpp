/*
 * Runs a Python FTP server as a child process that serves a temporary folder. The constructor
 * passes the folder and the account as arguments, the script binds port 0 and prints the port it
 * was given, and that line sets port_, which is what makes started() true. Files are put by
 * writing straight into the served folder, not over FTP.
 */
#include "framework/testing/FtpServer.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fw::testing {
namespace {

// The permissions "elr" let the account change folder, list and download, but not upload or
// delete.
const char* kServerScript = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.disable(logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = True
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

QString pythonWithFtpLibrary()
{
    // The distribution's interpreter carries python3-pyftpdlib; a private one on the PATH may not.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

}  // namespace

FtpServer::FtpServer(const QString& user, const QString& password) : user_(user), password_(password)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(pythonWithFtpLibrary(), {QStringLiteral("-c"), QString::fromUtf8(kServerScript), root(), user, password});
    if (!process_.waitForStarted(5000)) {
        error_ = process_.errorString();
        return;
    }
    while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(200);
    // The wait ends with a full line or with the child's exit. Without a line the conversion
    // fails, and what Python wrote to stderr becomes the error.
    bool ok = false;
    const int port = process_.readLine().trimmed().toInt(&ok);
    if (ok && port > 0) port_ = port;
    else error_ = QString::fromUtf8(process_.readAllStandardError());
}

FtpServer::~FtpServer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

void FtpServer::putFile(const QString& remotePath, const QByteArray& content, const QDateTime& utc)
{
    const QString path = root() + QLatin1Char('/') + QString(remotePath).remove(QRegularExpression(QStringLiteral("^/+")));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    f.close();
    // The time is set on a second opening, once the content is written and closed, because a later
    // flush would move it again.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(utc, QFileDevice::FileModificationTime);
    f.close();
}

}  // namespace fw::testing
