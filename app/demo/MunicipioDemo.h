#pragma once
#include <QImage>
#include <QString>

namespace fw::data {
class Connection;
}

namespace demo {

// Fills a new, empty database with the demonstration municipality (MunicipioDemo.sql), the organisation's logo and
// the bank documents of the seeded open debts, built under the configuration read (client 10's), all in one
// transaction. Throws fw::Error naming the statement or debt that failed, when the configuration is not client 10's
// or when the database already has an organisation; then nothing is written.
void semeiaMunicipioDemo(fw::data::Connection& conexao);

// The bank return file the demo folder holds, for the settlement to be tried at once: a FEBRABAN collection return
// of the Banco do Brasil (the "Banco do Brasil" entry of the settlement) paying, on 15 March of the working year (today
// on a demo made before), the working year's single IPTU payment of the first two properties and the latest open TLF debt, and one line whose
// bar code is well formed and no slip of the demo.
inline const QString ArquivoRetornoDemo = QStringLiteral("RETORNO_BB_DEMO.TXT");

// Writes ArquivoRetornoDemo into `pasta` from the seeded slips as the database holds them (their bar codes and
// final amounts); returns its path. Throws fw::Error when the slips are missing or the file cannot be written.
QString escreveRetornoDemo(fw::data::Connection& conexao, const QString& pasta);

// The organisation's logo of the demo: a neutral emblem of our own.
QImage logomarcaDemo();

}  // namespace demo
