#include "core/charges/ModuloCobranca.h"
#include "core/charges/RequisicaoPix.h"

namespace core {

ModuloCobranca::ModuloCobranca(fw::forms::RecordModuleSettings settings, DescritorCobranca descritor, QObject* parent)
    : RecordModule(std::move(settings), parent), descritor_(std::move(descritor))
{
    if (descritor_.Tabela.isEmpty()) descritor_.Tabela = this->settings().table;
    if (descritor_.ColunasChave.isEmpty())
        for (const auto& key : this->settings().keys) descritor_.ColunasChave << key.name;
    guarda_ = std::make_unique<GuardaCodigosGemeos>(*sqlDados->connection(), descritor_);
}

ModuloCobranca::~ModuloCobranca() = default;

void ModuloCobranca::carregaCodigosAbertos() { guarda_->carregaAbertos(); }

void ModuloCobranca::derived(fw::data::ClientDataset& row)
{
    derivedBeforeCharge(row);
    const LeColuna linha = LinhaAtual(row);
    const DocumentoGerado documento = DocumentoDaLinha(descritor_, linha);
    // The row's key as the table holds it: an edited row is still stored under the key it was read with.
    const bool editando = row.state() == fw::data::ClientDataset::State::Edit;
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

void ModuloCobranca::afterSave()
{
    const fw::data::ClientDataset& row = *cdsDados;
    if (!row.isActive() || row.isEmpty()) return;
    const LeColuna linha = LinhaAtual(row);
    const RequisicaoPix requisicao{linha(QStringLiteral("BB_CBARRAS")).toString(), descritor_.DescricaoPix,
                                   row.field(descritor_.ColunaValor).asDecimal(),
                                   row.field(descritor_.ColunaVencimento).asDate()};
    EnviaRequisicaoPix(requisicao, !linha(descritor_.ColunaPagamento).isNull());
}

}  // namespace core
