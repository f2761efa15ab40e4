#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace fw::forms {

// What a column holds, read from its name's prefix: "N_" number, "I_" integer, "D_" date, anything else text.
enum class ColumnKind { Text, Number, Integer, Date };
ColumnKind columnKind(const QString& fieldName);

// The operations offered by the composed search, in the order of its list.
QStringList composedOperations();

// Whether a character typed into the value box passes the filter of the chosen column (control keys always pass).
bool composedKeyAccepted(ColumnKind kind, QChar c);

// The typed value as the clerk reads it and as it goes to the query; nullopt when it is not valid for the column.
struct ComposedValue {
    QString shown;
    QString forQuery;
};
std::optional<ComposedValue> composedValue(ColumnKind kind, const QString& typed);

// One condition of a composed search. Field names come only from the search grid's own columns, the operation
// from the fixed table and the value is bound as a parameter, so nothing typed is ever spliced into the SQL text.
struct ComposedCondition {
    bool ou = false;           // joined by "OU" (else "E") to the conditions before it
    QString field;             // column name
    QString title;             // column title, for the readable line
    int operation = 0;         // index in composedOperations()
    QString shown;             // value as read by the clerk
    QString forQuery;          // value text for the query ("1234.50", "12/31/2022" …)
};

// The list of conditions; the joiners (ONDE/WHERE for the first, E/OU and AND/OR after) are rebuilt from the list,
// so removing any condition leaves a valid query.
class ComposedQuery {
public:
    void add(const ComposedCondition& condition) { conditions_.push_back(condition); }
    bool removeAt(int index);
    void clear() { conditions_.clear(); }
    int size() const { return static_cast<int>(conditions_.size()); }
    const std::vector<ComposedCondition>& conditions() const { return conditions_; }

    QString readableLine(int index) const;
    QString sqlLine(int index) const;
    QStringList readableLines() const;
    QStringList sqlLines() const;

    // The base text followed by the conditions, and the values of their parameters (C1, C2 …).
    // nullopt when a value cannot be read as its column's type (the query would be refused).
    QString sql(const QString& base) const;
    std::optional<QVariantMap> params() const;

private:
    std::vector<ComposedCondition> conditions_;
};

}  // namespace fw::forms
