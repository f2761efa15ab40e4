#include "registers/PesquisasFator.h"
#include "core/menu/FeatureRegistry.h"

namespace {

// A factor table's code and description, listed by description.
fw::forms::SearchDialogSettings pesquisaFator(const QString& nome, const QString& tabela, const QString& codigo)
{
    return {.caption = QStringLiteral("Pesquisa Fator ") + nome,
            .sql = QStringLiteral("SELECT %1, DESCRICAO FROM %2").arg(codigo, tabela),
            .columns = {{codigo, QStringLiteral("Fator"), 70}, {QStringLiteral("DESCRICAO"), nome, 400}},
            .sortField = QStringLiteral("DESCRICAO"),
            .prompt = QStringLiteral("Informe ") + nome,
            .normalisers = {{codigo, fw::forms::zeroFill(4)}},
            .results = {{codigo}, {QStringLiteral("DESCRICAO")}},
            .emptiedBoxSearches = true,
            .showsHint = false};
}

}  // namespace

TFrm_PesquisaFConservacao::TFrm_PesquisaFConservacao(QWidget* owner)
    : SearchDialog(owner, pesquisaFator(QStringLiteral("Conservação"), QStringLiteral("FCONSERVACAO"),
                                        QStringLiteral("IDCONSERVACAO")))
{
}

TFrm_PesquisaFPedologia::TFrm_PesquisaFPedologia(QWidget* owner)
    : SearchDialog(owner, pesquisaFator(QStringLiteral("Pedologia"), QStringLiteral("FPEDOLOGIA"),
                                        QStringLiteral("IDPEDOLOGIA")))
{
}

TFrm_PesquisaFTopografia::TFrm_PesquisaFTopografia(QWidget* owner)
    : SearchDialog(owner, pesquisaFator(QStringLiteral("Topografia"), QStringLiteral("FTOPOGRAFIA"),
                                        QStringLiteral("IDTOPOGRAFIA")))
{
}

TFrm_PesquisaFSituacao::TFrm_PesquisaFSituacao(QWidget* owner)
    : SearchDialog(owner, pesquisaFator(QStringLiteral("Situação"), QStringLiteral("FSITUACAO"),
                                        QStringLiteral("IDSITUACAO")))
{
}

TFrm_PesquisaFTipoImovel::TFrm_PesquisaFTipoImovel(QWidget* owner)
    : SearchDialog(owner, pesquisaFator(QStringLiteral("Tipo Imóvel"), QStringLiteral("FTIPOIMOVEL"),
                                        QStringLiteral("IDTIPOIMOVEL")))
{
}

FISCORA_REGISTER_WINDOW(TFrm_PesquisaFConservacao)
FISCORA_REGISTER_WINDOW(TFrm_PesquisaFPedologia)
FISCORA_REGISTER_WINDOW(TFrm_PesquisaFTopografia)
FISCORA_REGISTER_WINDOW(TFrm_PesquisaFSituacao)
FISCORA_REGISTER_WINDOW(TFrm_PesquisaFTipoImovel)
