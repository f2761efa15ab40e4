#include "core/charges/ColunasCobranca.h"
#include "framework/data/ClientDataset.h"

namespace core {

ColunasCobranca::ColunasCobranca(fw::data::Connection& conexao, DescritorCobranca descritor)
    : descritor_(std::move(descritor)), guarda_(std::make_unique<GuardaCodigosGemeos>(conexao, descritor_))
{
}

ColunasCobranca::~ColunasCobranca() = default;

void ColunasCobranca::carregaCodigosAbertos() { guarda_->carregaAbertos(); }

bool ColunasCobranca::entradasMudaram(const fw::data::ClientDataset& row) const
{
    QStringList entradas = descritor_.ColunasChave;
    entradas << descritor_.ColunaVencimento << descritor_.ColunaValor;
    for (const auto& trechos : {descritor_.Identificacao, descritor_.IdentificacaoBradesco})
        for (const TrechoIdentificacao& t : trechos) entradas << t.Coluna;
    for (const QString& coluna : entradas)
        if (const fw::data::Field* f = row.findField(coluna); f && f->value() != f->oldValue()) return true;
    return false;
}

void ColunasCobranca::escreve(fw::data::ClientDataset& row)
{
    const bool editando = row.state() == fw::data::ClientDataset::State::Edit;
    if (editando && descritor_.MantemAoEditar && !entradasMudaram(row)) return;
    DocumentoGerado documento = DocumentoDaLinha(descritor_, LinhaAtual(row));
    if (descritor_.LarguraNossoNumero > 0) documento.NossoNumero.truncate(descritor_.LarguraNossoNumero);
    // The row's key as the table holds it: an edited row is still stored under the key it was read with.
    QStringList chave;
    for (const QString& coluna : descritor_.ColunasChave) {
        const fw::data::Field& f = row.field(coluna);
        chave << (editando ? f.oldValue() : f.value()).toString();
    }
    // The guard remembers the codes of rows posted and not yet written; with none pending it starts afresh.
    if (!row.hasPendingChanges()) guarda_->esquece();
    guarda_->confere(chave, documento);
    EscreveColunas(row, documento);
}

}  // namespace core
