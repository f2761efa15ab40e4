#pragma once
#include "framework/data/ServerWatch.h"
#include <QString>
#include <functional>
#include <ibase.h>
#include <mutex>
#include <thread>
#include <vector>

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
// question.
ServerWatch::Answer serverWorksOn(const QString& databaseName, const QString& user, const QString& password,
                                  int timeout, qint64 id, const ServerWatch::Asked& asked,
                                  const std::function<bool()>& stillAsked);

}  // namespace fw::data
