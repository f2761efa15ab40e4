#pragma once
#include "framework/data/Connection.h"
#include <QObject>
#include <QStringList>

namespace fw::data {

// SQL text with ":NAME" parameters turned into "?" placeholders, and the names in the order they occur.
// Quoted literals, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString text;
    QStringList names;  // upper case, one entry per placeholder (a name used twice appears twice)
    QList<qsizetype> places;  // where each placeholder stands in `text`
};
ParsedSql parseNamedParameters(const QString& sql);

// A statement on a connection: SQL text with named parameters (:UM, :DOIS, :TRES …) and their values.
// Selects are read through a Provider and a ClientDataset; other statements run with execute().
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);

    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }

    // Replaces the text; parameters whose names remain keep their values.
    void setSql(const QString& sql);
    QString sql() const { return sql_; }

    // Names of the parameters of the text, upper case, each once, in order of first use.
    QStringList paramNames() const;
    // Sets a parameter (throws fw::Error when the text has no such parameter).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    const Params& params() const { return params_; }
    void clearParams() { params_.clear(); }

    // Runs the text as a statement; rows affected. Throws DatabaseError.
    int execute();

private:
    Connection* connection_ = nullptr;
    QString sql_;
    Params params_;
};

// Sits between a query and the client datasets that read it, and says how their changes are written back.
class Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(Query* query, QObject* parent = nullptr);
    Query* query() const { return query_; }

    // Whether a client dataset may replace the query's text with its own (ClientDataset::setCommandText).
    void setAllowCommandText(bool allow) { allowCommandText_ = allow; }
    bool allowCommandText() const { return allowCommandText_; }
    // Declared like the record modules do; the database's foreign keys carry out the cascade itself.
    void setCascadeDeletes(bool on) { cascadeDeletes_ = on; }
    bool cascadeDeletes() const { return cascadeDeletes_; }
    void setCascadeUpdates(bool on) { cascadeUpdates_ = on; }
    bool cascadeUpdates() const { return cascadeUpdates_; }

    // Table written by the updates; by default the table the selected columns come from.
    void setUpdateTable(const QString& table) { updateTable_ = table.toUpper(); }
    QString updateTable() const { return updateTable_; }
    // Columns that locate a row (updates and deletes use these only); by default the table's primary key,
    // or the fields the client dataset flags as key.
    void setKeyFields(const QStringList& fields);
    QStringList keyFields() const { return keyFields_; }
    // Statements run before each row's delete, in the apply's transaction; ":FIELD" takes the row's value; a
    // SELECT whose first value is a number other than 0 refuses the delete (the apply throws, nothing is written).
    void setDeleteStatements(const QStringList& statements) { deleteStatements_ = statements; }
    QStringList deleteStatements() const { return deleteStatements_; }

private:
    Query* query_;
    bool allowCommandText_ = false;
    bool cascadeDeletes_ = false;
    bool cascadeUpdates_ = false;
    QString updateTable_;
    QStringList keyFields_;
    QStringList deleteStatements_;
};

}  // namespace fw::data
