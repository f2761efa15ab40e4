#include "framework/data/Connection.h"
#include "framework/data/ResultColumns.h"
#include <QSqlError>

namespace fw::data {

Cursor::Cursor(Cursor&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)), query_(std::exchange(other.query_, QSqlQuery(QSqlDatabase())))
{
}

Cursor& Cursor::operator=(Cursor&& other) noexcept
{
    if (this != &other) {
        end();
        connection_ = std::exchange(other.connection_, nullptr);
        query_ = std::exchange(other.query_, QSqlQuery(QSqlDatabase()));
    }
    return *this;
}

Cursor::~Cursor()
{
    end();
}

void Cursor::end() noexcept
{
    if (!connection_) return;
    const ServerWatch::Call call = connection_->watchCall();
    // The driver commits the read transaction it began for the statement, then frees it on the server.
    query_ = QSqlQuery(QSqlDatabase());
}

void Cursor::release()
{
    const QPointer<Connection> connection = connection_;
    end();
    connection_ = nullptr;
    if (!connection) return;
    if (const auto lost = connection->cutUnder(Connection::Step::Statement)) throw *lost;
}

void Cursor::run()
{
    if (!connection_) throw Error(QStringLiteral("Comando não preparado."));
    connection_->run(*this);
}

bool Cursor::next()
{
    if (!connection_) return false;
    const ServerWatch::Call call = connection_->watchCall();
    if (query_.next()) return true;
    if (query_.lastError().isValid()) throw connection_->failure(query_);
    return false;
}

QSqlRecord Cursor::record() const
{
    if (!connection_) return query_.record();
    const ServerWatch::Call call = connection_->watchCall();
    return query_.record();
}

QSqlRecord Cursor::columns() const
{
    if (!connection_) return resultColumns(query_);
    const ServerWatch::Call call = connection_->watchCall();
    return resultColumns(query_);
}

int Cursor::numRowsAffected()
{
    if (!connection_) throw Error(QStringLiteral("Comando não preparado."));
    // The driver asks the server for the count: a round trip of its own, watched as the run was.
    const ServerWatch::Call call = connection_->watchCall();
    const int rows = query_.numRowsAffected();
    if (rows < 0 && query_.lastError().isValid()) throw connection_->failure(query_);
    return rows;
}

}  // namespace fw::data
