#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace fw::data {
class Connection;
}

namespace fw::testing {

// A fresh database of the whole system: a copy of the model database the build makes from the schema scripts
// in a temporary folder that is removed with the object. open() gives a QIBASE connection to it (closed and removed with the object too).
class SystemDatabase {
public:
    SystemDatabase();
    ~SystemDatabase();
    SystemDatabase(const SystemDatabase&) = delete;
    SystemDatabase& operator=(const SystemDatabase&) = delete;

    // The database file (embedded engine: open it by this path, user SYSDBA).
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // A connection of this fixture, opened on first use, the server translates its WIN1252 text.
    QSqlDatabase open();

    // Points the program's connection at this database as SYSDBA, without a role, and opens it.
    void openWith(fw::data::Connection& connection) const;

    // Replaces this database by a copy of `file` (closing `connection` first and opening it again on the copy).
    void replaceWith(const QString& file, fw::data::Connection& connection);

    // A database made once per build of the running test program: the model database filled by `fill`, kept
    // beside the model under `name` and shared by every test of the program that asks for it (the first one
    // makes it, the others wait for it). For seeds that cost more than the tests that read them.
    static QString madeOnce(const QString& name, const std::function<void(fw::data::Connection&)>& fill);

private:
    QTemporaryDir dir_;
    QString path_;
    QString connectionName_;
};

}  // namespace fw::testing
