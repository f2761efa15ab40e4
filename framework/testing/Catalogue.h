#pragma once
#include <QSqlDatabase>
#include <QString>
#include <map>
#include <set>

namespace fw::testing {

// What a database's catalogue says about its user tables, keys, indexes and procedures, in comparable text:
// column types as DDL ("VARCHAR(20)", "NUMERIC(15,2)", "BLOB SUB_TYPE 1", "+ NOT NULL"), constraints as
// "PRIMARY KEY (A, B)" / "FOREIGN KEY (A) REFERENCES T (A) ON DELETE CASCADE ON UPDATE CASCADE",
// indexes as "T (A, B)" (with UNIQUE / DESC), procedures as their source text with parameters.
struct Catalogue {
    std::map<QString, std::map<QString, QString>> columns;  // table -> column -> type
    std::map<QString, QString> constraints;                // constraint name -> "table: definition"
    std::map<QString, QString> indexes;                    // index name (not a constraint's) -> definition
    std::map<QString, QString> procedures;                 // name -> parameters and source

    static Catalogue read(const QSqlDatabase& db);
    std::set<QString> tables() const;
};

}  // namespace fw::testing
