#pragma once
#include "framework/data/ServerWatch.h"
#include <QString>
#include <functional>
#include <ibase.h>
#include <mutex>
#include <map>
#include <optional>

// What the watch asks of a server about a connection, and what it has the server do: whether it works on the
// connection's call, who holds a row it waits for, the end of an attachment whose link was cut. Inside framework/data only.
namespace fw::data {

// Whether the server works on the call `asked` the attachment `id` waits on, asked on an attachment of its own
// bounded as the call is, round trip by round trip by the connect timeout `timeout`, and as a whole as a start is;
// given up once `stillAsked` turns false. A server that does not answer the question, or refuses its connection, works
// on nothing. One that answers too slowly to tell has said nothing, and so has one that attached the question and then
// fell silent over a look (a loaded server writing out a commit may hold its monitoring snapshot for seconds), and one
// that refused the question or a look with an answer (a log-in refused, a shutdown, its connection limit): it is alive,
// and its refusal tells nothing of the call. A server that stopped answers no attach, and is told so at the next
// question. `answered`, when given, is set to whether the question attached and looked.
ServerWatch::Answer serverWorksOn(const QString& databaseName, const QString& user, const QString& password,
                                  int timeout, qint64 id, const ServerWatch::Asked& asked,
                                  const std::function<bool()>& stillAsked, bool* answered);

// Who holds the server's transaction `transaction`, as the monitoring tables of the attachment `db` show it: "usuário
// X, endereço Y"; empty when it is not there or not shown (a user sees only the attachments of its own).
QString holderOf(isc_db_handle db, qint64 transaction);

// Ends the attachment `id` on the server of `databaseName` through an attachment of its own, bounded as a start is,
// so that the locks of a station whose link the watch cut go with it: the server keeps a link it cannot see broken
// (a cable pulled) until its keepalive gives up. The engine lets a user end its own attachments only.
void endOnServer(const QString& databaseName, const QString& user, const QString& password, int timeout, qint64 id);

// The attachments on servers that the watch cut and that are to be ended there (endOnServer) once the call the cut
// ended has returned: the cut runs beside that call, and ending its attachment meanwhile can hold it. By the handle of
// the connection's own attachment.
struct ServerEnd {
    QString databaseName, user, password;
    int timeout = 0;
    qint64 id = 0;
};
class ServerEnds {
public:
    void add(isc_db_handle attachment, ServerEnd end)
    {
        std::lock_guard lock(mutex_);
        ends_[attachment] = std::move(end);
    }
    // The end due for `attachment`, forgotten, since its handle may be given to a later attachment.
    std::optional<ServerEnd> take(isc_db_handle attachment)
    {
        std::lock_guard lock(mutex_);
        const auto found = ends_.find(attachment);
        if (found == ends_.end()) return std::nullopt;
        ServerEnd end = std::move(found->second);
        ends_.erase(found);
        return end;
    }

private:
    std::mutex mutex_;
    std::map<isc_db_handle, ServerEnd> ends_;
};

ServerEnds& serverEnds();

}  // namespace fw::data
