#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace fw::testing {

// A real FTP server (pyftpdlib) on a free loopback port, serving a temporary folder with one account;
// started by the constructor and stopped by the destructor.
class FtpServer {
public:
    FtpServer(const QString& user = QStringLiteral("usuario"), const QString& password = QStringLiteral("senha"));
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool started() const { return port_ > 0; }
    QString error() const { return error_; }
    int port() const { return port_; }
    QString user() const { return user_; }
    QString password() const { return password_; }
    // The served folder; "/a/b.zip" on the server is root() + "/a/b.zip".
    QString root() const { return root_.path(); }
    // Writes `content` at the server path and gives it the modification time `utc`.
    void putFile(const QString& remotePath, const QByteArray& content, const QDateTime& utc);

private:
    QTemporaryDir root_;
    QProcess process_;
    QString user_, password_, error_;
    int port_ = 0;
};

}  // namespace fw::testing
