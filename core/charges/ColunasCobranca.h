#pragma once
#include "core/charges/CodigosGemeos.h"
#include "core/charges/DescritorCobranca.h"
#include <memory>

namespace fw::data {
class ClientDataset;
class Connection;
}  // namespace fw::data

namespace core {

// The bank columns of the charge row a dataset is posting (the charge module's rows, an agreement's instalments):
// the document built from the row through the descriptor, refused when another open row holds one of its codes.
// Rows of one batch, posted and not yet applied, are checked against each other too.
class ColunasCobranca {
public:
    ColunasCobranca(fw::data::Connection& conexao, DescritorCobranca descritor);
    ~ColunasCobranca();
    const DescritorCobranca& descritor() const { return descritor_; }

    // Writes the bank columns into the current row of `row` (Insert or Edit). Throws fw::forms::SaveRefused for a
    // twin code and fw::Error when the row's values do not fit the bank's code; nothing is written then.
    void escreve(fw::data::ClientDataset& row);
    // Twin codes are checked in memory against the open rows read once (a batch of many rows).
    void carregaCodigosAbertos();

private:
    bool entradasMudaram(const fw::data::ClientDataset& row) const;

    DescritorCobranca descritor_;
    std::unique_ptr<GuardaCodigosGemeos> guarda_;
};

}  // namespace core
