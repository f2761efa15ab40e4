#include "framework/data/EngineErrors.h"
#include "framework/data/DatabaseFile.h"
#include "framework/data/SqlValues.h"
#include <QRegularExpression>
#include <cerrno>
#include <ibase.h>

namespace fw::data {

const QList<qint64>& brokenLinkCodes()
{
    static const QList<qint64> codes{isc_network_error, isc_net_read_err,       isc_net_write_err,
                                     isc_conn_lost,     isc_lost_db_connection, isc_att_shutdown,
                                     isc_bad_db_handle, isc_net_server_shutdown};
    return codes;
}

const QList<qint64>& fileCodes()
{
    static const QList<qint64> codes{isc_io_error,    isc_io_read_err,  isc_io_write_err,
                                     isc_io_open_err, isc_io_access_err};
    return codes;
}

const QList<qint64>& lockConflictCodes()
{
    static const QList<qint64> codes{isc_deadlock, isc_update_conflict, isc_lock_conflict};
    return codes;
}

bool hasAny(const QList<qint64>& codes, const QList<qint64>& wanted)
{
    for (const qint64 code : codes)
        if (wanted.contains(code)) return true;
    return false;
}

DatabaseError DatabaseError::connectionClosed(const QString& message, const QString& detail)
{
    DatabaseError closed(message, -902, {isc_lost_db_connection}, detail);
    closed.nothingSent_ = true;
    return closed;
}

bool DatabaseError::isConnectionLost() const
{
    return hasAny(engineCodes_, brokenLinkCodes());
}

bool DatabaseError::isCancelled() const
{
    return engineCodes_.contains(isc_cancelled);
}

bool DatabaseError::isPermissionDenied() const
{
    return systemError_ == EACCES || systemError_ == EPERM;
}

bool DatabaseError::isLockConflict() const
{
    return hasAny(engineCodes_, lockConflictCodes());
}

bool DatabaseError::isLockTimeout() const
{
    return engineCodes_.contains(isc_lock_timeout);
}

bool isDuplicateKey(const std::exception& error)
{
    const auto* db = dynamic_cast<const DatabaseError*>(&error);
    return db && db->isDuplicateKey();
}

QString engineWords(qint64 code)
{
    static const char argument[] = "\x01";
    const ISC_STATUS status[] = {isc_arg_gds, ISC_STATUS(code), isc_arg_string, ISC_STATUS(argument),
                                 isc_arg_string, ISC_STATUS(argument), isc_arg_end};
    const ISC_STATUS* next = status;
    char text[512] = {};
    if (!fb_interpret(text, sizeof text, &next)) return {};
    return QString::fromUtf8(text).section(QLatin1Char('\x01'), 0, 0).trimmed();
}

QList<qint64> codesInText(const QString& text)
{
    static const QList<std::pair<qint64, QString>> known = [] {
        QList<std::pair<qint64, QString>> words;
        QList<qint64> codes = brokenLinkCodes() + fileCodes() + lockConflictCodes();
        codes << isc_net_connect_err << isc_connect_reject << isc_login << isc_cancelled << isc_lock_timeout;
        for (const qint64 code : codes) {
            const QString w = engineWords(code);
            if (w.size() >= 8) words.append({code, w});  // a stub of a few letters would be found anywhere
        }
        return words;
    }();
    QList<qint64> found;
    for (const auto& [code, words] : known)
        if (text.contains(words, Qt::CaseInsensitive)) found << code;
    return found;
}

namespace {

// The transaction an engine message names as the one that holds or changed the row ("concurrent transaction number
// is 6"); 0 when it names none.
qint64 concurrentTransactionIn(const QString& text)
{
    static const QString words = engineWords(isc_concurrent_transaction);
    const qsizetype at = words.isEmpty() ? -1 : text.indexOf(words, 0, Qt::CaseInsensitive);
    if (at < 0) return 0;
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const auto match = number.match(text.mid(at + words.size()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

}  // namespace

namespace detail {

DatabaseError toError(const QSqlError& error, const QString& context)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    const QList<qint64> codes = codesInText(text);
    if (!context.isEmpty()) text = context + QLatin1Char('\n') + text;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    DatabaseError told(text, ok ? code : 0, codes);
    told.concurrentTransaction_ = concurrentTransactionIn(text);
    return told;
}

DatabaseError toError(const long* status)
{
    const ISC_STATUS* vector = reinterpret_cast<const ISC_STATUS*>(status);
    QList<qint64> codes;
    int systemError = 0;
    qint64 concurrent = 0;
    // The vector holds clusters of (kind, value[, more]); the error codes are the values of isc_arg_gds, each
    // followed by its arguments.
    for (const ISC_STATUS* s = vector; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_gds) codes << *s;
        if (kind == isc_arg_unix && !systemError) systemError = int(*s);
        if (kind == isc_arg_number && codes.value(codes.size() - 1) == isc_concurrent_transaction) concurrent = *s;
        s += kind == isc_arg_cstring ? 2 : 1;
    }
    DatabaseError told(firebirdStatusText(status).trimmed(), int(isc_sqlcode(vector)), codes, {}, systemError);
    told.concurrentTransaction_ = concurrent ? concurrent : concurrentTransactionIn(told.message());
    return told;
}

}  // namespace detail

}  // namespace fw::data
