#include "core/charges/ModuloCobranca.h"
#include "core/charges/NomeReceita.h"
#include "core/charges/RequisicaoPix.h"

namespace core {

ModuloCobranca::ModuloCobranca(fw::forms::RecordModuleSettings settings, DescritorCobranca descritor, QObject* parent)
    : RecordModule(std::move(settings), parent)
{
    if (descritor.Tabela.isEmpty()) descritor.Tabela = this->settings().table;
    if (descritor.ColunasChave.isEmpty())
        for (const auto& key : this->settings().keys) descritor.ColunasChave << key.name;
    colunas_ = std::make_unique<ColunasCobranca>(*sqlDados->connection(), std::move(descritor));
}

ModuloCobranca::~ModuloCobranca() = default;

void ModuloCobranca::carregaCodigosAbertos() { colunas_->carregaCodigosAbertos(); }

void ModuloCobranca::derived(fw::data::ClientDataset& row)
{
    derivedBeforeCharge(row);
    colunas_->escreve(row);
}

void ModuloCobranca::afterSave()
{
    const fw::data::ClientDataset& row = *cdsDados;
    if (!row.isActive() || row.isEmpty()) return;
    const LeColuna linha = LinhaAtual(row);
    const RequisicaoPix requisicao{linha(QStringLiteral("BB_CBARRAS")).toString(), descritor().DescricaoPix,
                                   row.field(descritor().ColunaValor).asDecimal(),
                                   row.field(descritor().ColunaVencimento).asDate()};
    EnviaRequisicaoPix(requisicao, !linha(descritor().ColunaPagamento).isNull());
}

void ModuloCobranca::preencheNomeReceita(const QString& campoCodigo, const QString& campoNome)
{
    const QString codigo = cdsDados->field(campoCodigo).asString();
    cdsDados->field(campoNome).setValue(codigo.isEmpty() ? QString() : NomeReceita(*sqlBusca->connection(), codigo));
}

}  // namespace core
