#include "reports/Frm_PorSelecao.h"
#include "core/menu/FeatureRegistry.h"
#include "reports/Selecoes.h"
#include <QLineEdit>

using namespace reports::selecao;

namespace {

// Kind 1: the listing `classe`, with the selection's header line under the parameter `linha`.
QMap<int, Escolha::Relatorio> listagem(const char* classe, const char* linha, QString (*texto)(const Escolha&))
{
    return {{1, {QString::fromLatin1(classe), Escolha::Tributo::Nenhum, [linha, texto](const Escolha& d, QVariantMap& p) {
                     p.insert(QString::fromLatin1(linha), texto(d));
                 }}}};
}

void codigoComoUM(const Escolha& d, QVariantMap& p) { p.insert(QStringLiteral("UM"), texto(d, "LCodigo").toInt()); }

}  // namespace

TFrm_PorContribuinte::TFrm_PorContribuinte(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorContribuinte"),
                               .titulo = QStringLiteral("Informe o Contribuinte"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaContribuinte"),
                               .campos = camposContribuinte(),
                               .semEscolha = cancelado(QStringLiteral("Informe Contribuinte.")),
                               .parametros = codigoComoUM,
                               .relatorios = listagem("TFrm_Relatorio48", "Contribuinte", linhaContribuinte)}),
      LCodigo(campo(0)), LNome(campo(1)), LCPF(campo(2)), LCNPJ(campo(3))
{
}

TFrm_PorLogradouro::TFrm_PorLogradouro(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorLogradouro"),
                               .titulo = QStringLiteral("Informe o Logradouro"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaLogradouro"),
                               .campos = camposLogradouro(),
                               .semEscolha = cancelado(QStringLiteral("Informe Logradouro.")),
                               .parametros = codigoComoUM,
                               .relatorios = listagem("TFrm_Relatorio49", "Logradouro", linhaLogradouro)}),
      LCodigo(campo(0)), LLogradouro(campo(1)), LBairro(campo(2))
{
}

TFrm_PorImovel::TFrm_PorImovel(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorImovel"),
                               .titulo = QStringLiteral("Informe o Imóvel"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaImovel"),
                               .campos = camposImovel(),
                               .larguraUltimo = 160,
                               .semEscolha = cancelado(QStringLiteral("Informe Imóvel.")),
                               .escolhido = imovelEscolhido,
                               .parametros = [](const Escolha& d, QVariantMap& p) { p.insert(QStringLiteral("UM"), texto(d, "LImovel")); },
                               .relatorios = listagem("TFrm_Relatorio50", "Imovel", linhaImovel)}),
      LImovel(campo(0)), LCodigo(campo(8)), LNome(campo(9))
{
    LNome->setMinimumWidth(320);
}

TFrm_PorDistrito::TFrm_PorDistrito(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorDistrito"),
                               .titulo = QStringLiteral("Informe o Distrito"),
                               .semEscolha = cancelado(kSemDistrito),
                               .escolhido = algumaParte,
                               .parametros = partesComoParametros,
                               .digitados = partesDoDistrito(false),
                               .relatorios = listagem("TFrm_Relatorio51", "Distrito", linhaDistrito)}),
      LDistrito(digitado(0)), LSetor(digitado(1)), LQuadra(digitado(2)), LLote(digitado(3)), LUnidade(digitado(4))
{
}

FISCORA_REGISTER_WINDOW(TFrm_PorContribuinte)
FISCORA_REGISTER_WINDOW(TFrm_PorLogradouro)
FISCORA_REGISTER_WINDOW(TFrm_PorImovel)
FISCORA_REGISTER_WINDOW(TFrm_PorDistrito)
