#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/data/NumericDigits.h"
#include "framework/data/PrimaryKeys.h"
#include "framework/data/ResultColumns.h"
#include "framework/data/ServerWatch.h"
#include "framework/data/Query.h"
#include "framework/data/SqlValues.h"
#include "framework/text/Win1252.h"
#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <ibase.h>

namespace fw::data {

bool DatabaseError::isConnectionLost() const
{
    return sqlCode_ == -902 || sqlCode_ == -901 && message().contains(QLatin1String("connection"), Qt::CaseInsensitive);
}

bool DatabaseError::isLockConflict() const
{
    static const QList<qint64> conflicts{335544336 /* deadlock */, 335544451 /* update conflict */,
                                         335544345 /* lock conflict */};
    for (const qint64 code : engineCodes_)
        if (conflicts.contains(code)) return true;
    return false;
}

bool DatabaseError::isLockTimeout() const
{
    return engineCodes_.contains(335544510);
}

bool isDuplicateKey(const std::exception& error)
{
    const auto* db = dynamic_cast<const DatabaseError*>(&error);
    return db && db->isDuplicateKey();
}

Decimal decimalValue(const QVariant& driverValue, int scale)
{
    return driverValue.isNull() ? Decimal() : Decimal::fromVariant(detail::fromDriver(driverValue, scale));
}

Decimal decimalValue(const QSqlField& column)
{
    return decimalValue(column.value(), column.precision() > 0 ? column.precision() : 0);
}

namespace detail {

bool isDecimal(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

QVariant toDriver(const QVariant& value)
{
    if (value.isNull()) return QVariant();
    if (isDecimal(value)) {
        QString text = value.value<Decimal>().toString(Decimal::kScale);
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        return text;
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (!win1252::canEncode(text)) win1252::encode(text);  // throws, naming the character
        return text;
    }
    return value;
}

qint64 scaledUnits(double value, int scale)
{
    static const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return std::llround(value * powers[qBound(0, scale, 18)]);
}

Decimal decimalFromUnits(qint64 units, int scale)
{
    __int128 raw = units;
    for (int i = scale; i < Decimal::kScale; ++i) raw *= 10;
    for (int i = Decimal::kScale; i < scale; ++i) raw /= 10;
    return Decimal::fromRaw(raw);
}

QVariant fromDriver(const QVariant& value, int scale)
{
    if (value.isNull()) return QVariant();
    if (scale > 0) {
        switch (value.metaType().id()) {
        case QMetaType::Double:
            return QVariant::fromValue(decimalFromUnits(scaledUnits(value.toDouble(), scale), scale));
        case QMetaType::QString:
            return QVariant::fromValue(Decimal::fromString(value.toString()));
        default:
            return QVariant::fromValue(Decimal::fromVariant(value));
        }
    }
    return value;
}

DatabaseError toError(const QSqlError& error, const QString& context)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    if (!context.isEmpty()) text = context + QLatin1Char('\n') + text;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return DatabaseError(text, ok ? code : 0);
}

DatabaseError toError(const long* status)
{
    const ISC_STATUS* vector = reinterpret_cast<const ISC_STATUS*>(status);
    QList<qint64> codes;
    // The vector holds clusters of (kind, value[, more]); the error codes are the values of isc_arg_gds.
    for (const ISC_STATUS* s = vector; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_gds) codes << *s;
        s += kind == isc_arg_cstring ? 2 : 1;
    }
    return DatabaseError(firebirdStatusText(status).trimmed(), int(isc_sqlcode(vector)), codes);
}

QVariant paramValue(const Params& params, const QString& name)
{
    const auto exact = params.constFind(name);
    if (exact != params.cend()) return exact.value();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return QVariant();
}

QList<qsizetype> decimalPlaces(const QStringList& names, const Params& params)
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (isDecimal(paramValue(params, names.at(i)))) places << i;
    return places;
}

QList<qsizetype> exactDecimals(ParsedSql& parsed, const Params& params)
{
    const QList<qsizetype> places = decimalPlaces(parsed.names, params);
    for (auto i = places.crbegin(); i != places.crend(); ++i)  // from the end, so earlier places stay where they are
        parsed.text.replace(parsed.places.at(*i), 1, exactPlaceholder);
    return places;
}

void bind(QSqlQuery& query, const QStringList& names, const Params& params)
{
    for (int i = 0; i < names.size(); ++i) query.bindValue(i, toDriver(paramValue(params, names.at(i))));
}

QSqlQuery prepare(Connection& connection, const QString& sql, const Params& params)
{
    // Without values the text goes as written, so PSQL bodies (EXECUTE BLOCK, procedures) keep their ":VAR".
    ParsedSql parsed = params.isEmpty() ? ParsedSql{sql, {}, {}} : parseNamedParameters(sql);
    exactDecimals(parsed, params);
    QSqlQuery query = connection.prepareStatement(parsed.text);
    bind(query, parsed.names, params);
    return query;
}

}  // namespace detail

namespace {

QAtomicInt connectionCounter;

// The driver counts rows of DML only (and warns about anything else).
bool countsRows(const QString& sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|UPDATE\\s+OR)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

// Statements kept for their transaction: those that only read or write rows. Any other may change the schema,
// which the engine refuses on a table that a kept statement still holds.
bool readsOrWritesRows(const QString& sql)
{
    static const QRegularExpression rows(
        QStringLiteral("^\\s*(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|EXECUTE\\s+PROCEDURE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return rows.match(sql).hasMatch();
}

// A transaction that builds its SQL texts keeps no more than this many statements at a time.
constexpr size_t kMaxKeptStatements = 100;

QVariant firstValue(Connection& connection, QSqlQuery& query, int scale)
{
    if (!query.next()) {
        if (query.lastError().isValid()) throw connection.failure(query.lastError());
        return QVariant();
    }
    return detail::fromDriver(query.value(0), scale);
}

int firstColumnScale(const QSqlQuery& query)
{
    const QSqlRecord record = resultColumns(query);
    return record.count() ? record.field(0).precision() : 0;
}

Connection::ReconnectQuestion& reconnectQuestion()
{
    static Connection::ReconnectQuestion question;
    return question;
}

// The engine's codes of a server that cannot be reached or stopped answering.
bool unreachable(const QList<qint64>& codes)
{
    static const QList<qint64> network{335544721 /* network error */, 335544726 /* read */, 335544727 /* write */,
                                       335544734 /* connect */, 335544648 /* connection lost */,
                                       335544421 /* no answer within the connect timeout */};
    for (const qint64 code : codes)
        if (network.contains(code)) return true;
    return false;
}

// Throws when the server of a remote name does not answer within the connect timeout.
void checkServerAnswers(const QString& databaseName, const QString& user, const QString& password, int connectTimeout)
{
    // The driver takes no connect timeout, so a first attachment of our own, bounded, learns whether the server
    // answers; without it a dead host or a frozen server would hold the start for minutes.
    const QByteArray name = databaseName.toUtf8();
    const QByteArray config = QStringLiteral("ConnectionTimeout = %1").arg(connectTimeout).toUtf8();
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto add = [&dpb](char item, const QByteArray& value) {
        dpb += item;
        dpb += char(qMin<qsizetype>(value.size(), 255));
        dpb += value.left(255);
    };
    add(isc_dpb_user_name, user.toUtf8());
    add(isc_dpb_password, password.toUtf8());
    add(isc_dpb_config, config);
    const qint32 seconds = qMax(1, connectTimeout);
    dpb += char(isc_dpb_connect_timeout);
    dpb += char(4);
    for (int i = 0; i < 4; ++i) dpb += char((seconds >> (8 * i)) & 0xFF);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, name.constData(), &db, short(dpb.size()), dpb.constData()) == 0) {
        isc_detach_database(status, &db);
        return;
    }
    const DatabaseError engine = detail::toError(reinterpret_cast<const long*>(status));
    if (unreachable(engine.engineCodes()))
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: ele não "
                                           "respondeu em %2 segundo(s). Verifique se o servidor está ligado e se "
                                           "a rede está funcionando.")
                                .arg(Connection::serverOf(databaseName))
                                .arg(connectTimeout),
                            engine.sqlCode(), engine.engineCodes(), engine.message());
    throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(databaseName),
                        engine.sqlCode(), engine.engineCodes(), engine.message());
}

}  // namespace

// A statement prepared in the running transaction; the driver ties it to that transaction, so it goes when the
// transaction ends and the next one prepares its text again.
struct Connection::Statement {
    QSqlQuery query;
    QStringList names;      // parameters in placeholder order
    bool parsed = false;    // ":NAME" parameters turned into placeholders; else the text went as written
    QList<qsizetype> decimals;  // the placeholders prepared for exact decimals (exactDecimals)
    bool countsRows = false;
    int scale = -1;         // of the first column, read at the first run
};

Connection::Connection(QObject* parent)
    : QObject(parent), connectionName_(QStringLiteral("fiscora_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Connection::setDatabaseName(const QString& name)
{
    databaseName_ = name;
}

void Connection::setCharacterSet(const QString& charset)
{
    if (charset.compare(QLatin1String("WIN1252"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Conjunto de caracteres não suportado: %1").arg(charset));
}

void Connection::setReconnectQuestion(ReconnectQuestion question)
{
    reconnectQuestion() = std::move(question);
}

QString Connection::serverOf(const QString& databaseName)
{
    const qsizetype colon = databaseName.indexOf(u':');
    // No colon is a local path or an alias; one at the second place is a drive letter.
    if (colon <= 1 || databaseName.startsWith(u'/')) return {};
    return databaseName.left(colon);
}

void Connection::open()
{
    close();
    QSqlDatabase db = database();
    if (!db.isValid()) throw Error(QStringLiteral("O driver QIBASE do Firebird não está disponível."));
    const QString server = serverOf(databaseName_);
    if (!server.isEmpty()) checkServerAnswers(databaseName_, user_, password_, connectTimeout_);
    // The whole name goes to the client library, which reads "host/port:path" and local paths itself.
    db.setHostName(QString());
    db.setPort(-1);
    db.setDatabaseName(databaseName_);
    db.setUserName(user_);
    db.setPassword(password_);
    db.setConnectOptions(role_.isEmpty() ? QString() : QStringLiteral("ISC_DPB_SQL_ROLE_NAME=%1").arg(role_));
    if (!db.open()) {
        const DatabaseError error = detail::toError(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(databaseName_),
                            error.sqlCode(), {}, error.message());
    }
    lost_ = lostTransaction_ = false;
    if (!server.isEmpty())
        watch_ = std::make_unique<ServerWatch>(server, std::chrono::seconds(serverPatience_),
                                               [name = databaseName_, user = user_, password = password_,
                                                timeout = connectTimeout_] {
                                                   try {
                                                       checkServerAnswers(name, user, password, timeout);
                                                   } catch (const DatabaseError& e) {
                                                       return !unreachable(e.engineCodes());
                                                   }
                                                   return true;
                                               });
}

DatabaseError Connection::failure(const QSqlError& error)
{
    return failure(detail::toError(error));
}

DatabaseError Connection::failure(const DatabaseError& error)
{
    if (!error.isConnectionLost() && !unreachable(error.engineCodes())) return error;
    const bool inTransaction = inTransaction_;
    lost_ = true;
    lostTransaction_ = lostTransaction_ || inTransaction;
    inTransaction_ = false;
    dropStatements();
    // The driver keeps its transaction's handle across a new attachment unless the transaction is ended.
    if (inTransaction) database().rollback();
    const QString server = serverOf(databaseName_);
    QString text = server.isEmpty()
                       ? QStringLiteral("O banco de dados %1 não pôde ser lido ou gravado (arquivo removido, sem "
                                        "permissão ou disco cheio).").arg(databaseName_)
                       : QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor %1).").arg(server);
    text += inTransaction ? QStringLiteral(" A operação em andamento foi desfeita: nada dela foi gravado.")
                          : QStringLiteral(" Nada foi gravado.");
    text += QStringLiteral(" A próxima operação abre uma nova conexão.");
    return DatabaseError(text, error.sqlCode(), error.engineCodes(), error.message());
}

void Connection::reconnectWhenLost()
{
    if (!lost_) return;
    // The transaction the link took with it is its owner's to end: its remaining statements must not go to a
    // new attachment as if the first ones had been written.
    if (lostTransaction_)
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados foi perdida no meio de uma operação; "
                                           "nada dela foi gravado."), -902);
    if (reconnectQuestion() && !reconnectQuestion()(*this))
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados continua fechada; nada foi feito."), -902);
    open();
}

void Connection::close()
{
    watch_.reset();
    dropStatements();
    forgetPrimaryKeys(*this);
    forgetNumericDigits(*this);
    QSqlDatabase db = database();
    if (db.isOpen()) {
        emit aboutToClose();
        if (inTransaction_) db.rollback();
        db.close();
    }
    inTransaction_ = false;
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

Connection::Statement* Connection::kept(const QString& sql, const Params& params)
{
    if (!inTransaction_) return nullptr;
    const bool parsed = !params.isEmpty();
    auto it = statements_.find(sql);
    if (it == statements_.end() || it->second->parsed != parsed ||
        it->second->decimals != detail::decimalPlaces(it->second->names, params)) {
        if (!readsOrWritesRows(sql)) {
            dropStatements();
            forgetPrimaryKeys(*this);
            return nullptr;
        }
        if (statements_.size() >= kMaxKeptStatements) dropStatements();
        ParsedSql text = parsed ? parseNamedParameters(sql) : ParsedSql{sql, {}, {}};
        auto statement = std::make_unique<Statement>();
        statement->decimals = detail::exactDecimals(text, params);
        statement->query = prepareStatement(text.text);
        statement->names = text.names;
        statement->parsed = parsed;
        statement->countsRows = countsRows(sql);
        it = statements_.insert_or_assign(sql, std::move(statement)).first;
    }
    detail::bind(it->second->query, it->second->names, params);
    return it->second.get();
}

QSqlQuery Connection::prepareStatement(const QString& sql)
{
    reconnectWhenLost();
    const QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."), -902);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    ++statementCount_.prepared;
    const ServerWatch::Call call(watch_.get());
    if (!query.prepare(sql)) throw failure(query.lastError());
    return query;
}

void Connection::run(QSqlQuery& statement)
{
    ++statementCount_.executed;
    const ServerWatch::Call call(watch_.get());
    if (!statement.exec()) throw failure(statement.lastError());
}

void Connection::dropStatements()
{
    statements_.clear();
}

int Connection::execute(const QString& sql, const Params& params)
{
    // The driver commits a lone statement itself but drops a failed commit (DDL is checked at commit),
    // so a statement outside a transaction runs in one of ours.
    if (!inTransaction_) {
        Transaction tx(*this);
        const int rows = execute(sql, params);
        tx.commit();
        return rows;
    }
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        return statement->countsRows ? statement->query.numRowsAffected() : -1;
    }
    QSqlQuery query = detail::prepare(*this, sql, params);
    run(query);
    return countsRows(sql) ? query.numRowsAffected() : -1;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    reconnectWhenLost();
    const ServerWatch::Call call(watch_.get());  // the first row is fetched after the run
    if (Statement* statement = kept(sql, params)) {
        run(statement->query);
        if (statement->scale < 0) statement->scale = firstColumnScale(statement->query);
        return firstValue(*this, statement->query, statement->scale);
    }
    QSqlQuery query = detail::prepare(*this, sql, params);
    run(query);
    return firstValue(*this, query, firstColumnScale(query));
}

void Connection::beginTransaction()
{
    if (inTransaction_) throw Error(QStringLiteral("Já existe uma transação em andamento."));
    reconnectWhenLost();
    QSqlDatabase db = database();
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."), -902);
    const ServerWatch::Call call(watch_.get());
    if (!db.transaction()) throw failure(db.lastError());
    inTransaction_ = true;
}

void Connection::commit()
{
    if (!inTransaction_) {
        if (!lostTransaction_) return;
        lostTransaction_ = false;
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados perdida; nada foi gravado."), -902);
    }
    QSqlDatabase db = database();
    dropStatements();
    const ServerWatch::Call call(watch_.get());
    if (!db.commit()) {
        const DatabaseError error = failure(db.lastError());
        if (inTransaction_) db.rollback();
        inTransaction_ = false;
        lostTransaction_ = false;
        throw error;
    }
    inTransaction_ = false;
}

void Connection::rollback()
{
    lostTransaction_ = false;
    if (!inTransaction_) return;
    inTransaction_ = false;
    dropStatements();
    database().rollback();
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    if (!connection_.inTransaction()) {
        connection_.beginTransaction();
        owner_ = true;
    }
}

Transaction::~Transaction()
{
    if (owner_ && !done_) connection_.rollback();
}

void Transaction::commit()
{
    if (owner_ && !done_) {
        done_ = true;
        // A connection closed under the transaction took its work with it: that is no commit.
        if (!connection_.inTransaction()) {
            connection_.rollback();
            throw DatabaseError(QStringLiteral("Conexão com o banco de dados fechada; nada foi gravado."), -902);
        }
        connection_.commit();
    }
}

void Transaction::rollback()
{
    if (owner_ && !done_) {
        done_ = true;
        connection_.rollback();
    }
}

}  // namespace fw::data
