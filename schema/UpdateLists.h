#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace fw::data {
class Connection;
}

namespace schema {

// The statement lists that bring an older database up to the schema of the creation scripts.
// Names: "AtualizarBanco", "AtualizarBancoII", "AtualizarBancoIII", "IndicesNovos", "SPNovas".
// Statements come in running order; a procedure's creation is its text from the creation scripts, and
// "CREATE INDEX *" gives every index the creation scripts make.
// Throws fw::Error when the list or a procedure it names is missing.
std::vector<QString> updateList(const QString& name);

// The CREATE PROCEDURE statement of `name` as the creation scripts define it (empty when none does).
QString procedureDefinition(const QString& name);

// True when a statement failed only because what it makes is already there or already in the wanted
// shape: the table, column, key, index or procedure exists, the column is already as wide or wider, or a
// drop found nothing to drop (the list creates the object again next).
bool isAlreadyApplied(const QString& statement, const QString& databaseMessage);

struct UpdateFailure {
    int number = 0;  // 1-based place in the list
    QString statement;
    QString message;  // the database's own message; the connection's, in Portuguese, for a broken link
    QString detail;   // the engine's words under the connection's message (empty when the message is the engine's)
};

struct UpdateResult {
    int executed = 0;  // statements run, failed or not (the gauge's position at the end)
    std::vector<UpdateFailure> failures;
    // The number of the statement under which the link to the database broke, the last one sent (0 when it held).
    // Broken in the pass through the list, the statements after it were not run; broken while a failed statement
    // was tried again (lostWhileRetrying), every statement of the list had run once, that one is listed twice (its
    // first refusal, then the lost link), and the failed ones not tried again keep their first failure.
    int connectionLostAt = 0;
    bool lostWhileRetrying = false;
    bool whollyApplied() const { return failures.empty(); }
};

// Runs the statements one at a time on `connection` (Connection::executeAsWritten: each committed by itself, sent
// as written so that procedure bodies keep their :variables, under the connection's watch). A refusal never stops
// the list; a broken link does, told as the connection tells it. Statements that failed for another reason than
// isAlreadyApplied and that drop nothing are tried once more after the last one, since a list may create a
// procedure before adding the columns it reads; what still fails is returned. `step` is called after each
// statement of the list with its number.
UpdateResult runUpdateList(fw::data::Connection& connection, const std::vector<QString>& statements,
                           const std::function<void(int)>& step = {});

}  // namespace schema
