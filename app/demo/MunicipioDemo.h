#pragma once
#include <QImage>

namespace fw::data {
class Connection;
}

namespace demo {

// Fills a new, empty database with the demonstration municipality (MunicipioDemo.sql), the organisation's logo and
// the bank documents of the seeded open debts, built under the configuration read (client 10's), all in one
// transaction. Throws fw::Error naming the statement or debt that failed, when the configuration is not client 10's
// or when the database already has an organisation; then nothing is written.
void semeiaMunicipioDemo(fw::data::Connection& conexao);

// The organisation's logo of the demo: a neutral emblem of our own.
QImage logomarcaDemo();

}  // namespace demo
