#pragma once
#include <QImage>

namespace fw::data {
class Connection;
}

namespace demo {

// Fills a new, empty database with the demonstration municipality (MunicipioDemo.sql) and the organisation's
// logo, all in one transaction. Throws fw::Error naming the statement that failed, or when the database already
// has an organisation; then nothing is written.
void semeiaMunicipioDemo(fw::data::Connection& conexao);

// The organisation's logo of the demo: a neutral emblem of our own.
QImage logomarcaDemo();

}  // namespace demo
