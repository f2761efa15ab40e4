#pragma once
#include <QString>

namespace fw::data {
class Connection;
}

namespace core {

// The name of a revenue account (RECEITAS.RECEITA) by its code; empty when the code is not in the table.
// Every charge module shows it beside a row's IDRECEITA. Throws fw::Error when the database cannot be read.
QString NomeReceita(fw::data::Connection& conexao, const QString& idReceita);
// The same on the program's connection.
QString NomeReceita(const QString& idReceita);

}  // namespace core
