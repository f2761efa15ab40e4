#include "reports/Frm_PorSelecaoDatas.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"
#include "reports/Selecoes.h"
#include <QLineEdit>

using namespace reports::selecao;

namespace {

using Tributo = Escolha::Tributo;

QDate primeiroDeJaneiro() { return QDate(core::AnoTrabalho.toInt(), 1, 1); }

// The selection's line: "<selecao>  /  Período : <start> à <end>".
void periodo(const Escolha& d, QVariantMap& p, const QString& selecao)
{
    p.insert(core::kParametroPeriodo, selecao + QStringLiteral("  /  ") + d.textoPeriodo());
}

// The three IPTU reports of a selection: paid in its own year, open, paid in other years.
QMap<int, Escolha::Relatorio> iptu(const char* arrecadado, const char* emAberto, const char* dividaAtiva)
{
    return {{1, {QString::fromLatin1(arrecadado)}}, {2, {QString::fromLatin1(emAberto)}}, {3, {QString::fromLatin1(dividaAtiva)}}};
}

// A statement of the tribute label `rotulo`.
Escolha::Relatorio extrato(const QString& rotulo, const QString& classe = QStringLiteral("TFrm_Extratao"))
{
    return {classe, Tributo::Nenhum, [rotulo](const Escolha&, QVariantMap& p) { p.insert(QStringLiteral("TTRIBUTO"), rotulo); }};
}

QMap<int, Escolha::Relatorio> relatoriosDoContribuinte()
{
    QMap<int, Escolha::Relatorio> r = iptu("TFrm_Relatorio31", "TFrm_Relatorio35", "TFrm_Relatorio42");
    r.insert(4, {QStringLiteral("TFrm_Extratao"), Tributo::Todos});
    const char* rotulos[] = {"I P T U", "H A B I T E - S E", "I T B I", "NOTA FISCAL DE SERVICOS - AVULSA", "ALVARA DE CONSTRUCAO",
                             "ALVARA DEMOLICAO", "ALVARA DESMEMBRAMENTO", "ALVARA LOTEAMENTO", "ALVARA OUTROS", "ALVARA REFORMA",
                             "OUTRAS TAXAS", "ISSQN", "IMPOSTO DE RENDA", "T L F", "T A X I", "F E I R A  L I V R E",
                             "GUIA DE SEPULTAMENTO", "TAXA CEMITERIO", "LOTE CEMITERIO", "CERTIDAO"};
    int tipo = 5;
    for (const char* rotulo : rotulos) r.insert(tipo++, extrato(QString::fromLatin1(rotulo)));
    r.insert(25, {QStringLiteral("TFrm_Extratao"), Tributo::Filtro});
    r.insert(26, extrato(QStringLiteral("NOTA FISCAL DE SERVICOS - AVULSA"), QStringLiteral("TFrm_ExtrataoNota")));
    return r;
}

}  // namespace

TFrm_PorContribuinteDatas::TFrm_PorContribuinteDatas(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorContribuinteDatas"),
                               .titulo = QStringLiteral("Informe o Período do Contribuinte"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaContribuinte"),
                               .campos = camposContribuinte(),
                               .semEscolha = cancelado(QStringLiteral("Informe Contribuinte.")),
                               .parametros =
                                   [](const Escolha& d, QVariantMap& p) {
                                       p.insert(QStringLiteral("UM"), texto(d, "LCodigo").toInt());
                                       periodo(d, p, linhaContribuinte(d));
                                   },
                               .datas = true,
                               .inicioPadrao = primeiroDeJaneiro,
                               .relatorios = relatoriosDoContribuinte()}),
      LCodigo(campo(0)), LNome(campo(1)), LCPF(campo(2)), LCNPJ(campo(3))
{
}

TFrm_PorLogradouroDatas::TFrm_PorLogradouroDatas(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorLogradouroDatas"),
                               .titulo = QStringLiteral("Informe o Período do Logradouro"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaLogradouro"),
                               .campos = camposLogradouro(),
                               .semEscolha = cancelado(QStringLiteral("Informe Logradouro.")),
                               .parametros =
                                   [](const Escolha& d, QVariantMap& p) {
                                       p.insert(QStringLiteral("UM"), texto(d, "LCodigo").toInt());
                                       periodo(d, p, linhaLogradouro(d));
                                   },
                               .datas = true,
                               .inicioPadrao = primeiroDeJaneiro,
                               .relatorios = iptu("TFrm_Relatorio32", "TFrm_Relatorio36", "TFrm_Relatorio44")}),
      LCodigo(campo(0)), LLogradouro(campo(1)), LBairro(campo(2))
{
}

namespace {

QMap<int, Escolha::Relatorio> relatoriosDoImovel()
{
    QMap<int, Escolha::Relatorio> r = iptu("TFrm_Relatorio33", "TFrm_Relatorio37", "TFrm_Relatorio45");
    r.insert(4, {QStringLiteral("TFrm_Relatorio54"), Tributo::Nenhum, [](const Escolha& d, QVariantMap& p) {
                     periodo(d, p, linhaImovel(d) + QStringLiteral(" - ") + texto(d, "LLogradouro") + QStringLiteral(", ") +
                                       texto(d, "LNumero"));
                 }});
    return r;
}

}  // namespace

// Every pick fills the owner's code ("000000" for a property without owner): it tells that a property was picked.
TFrm_PorImovelDatas::TFrm_PorImovelDatas(QWidget* owner, const QString& nome, const QMap<int, Relatorio>& relatorios)
    : EscolhaRelatorio(owner, {.nome = nome,
                               .titulo = QStringLiteral("Informe o Período do Imóvel"),
                               .pesquisa = QStringLiteral("TFrm_PesquisaImovel"),
                               .campos = camposImovel(),
                               .larguraUltimo = 160,
                               .semEscolha = cancelado(QStringLiteral("Informe Imóvel.")),
                               .escolhido = imovelEscolhido,
                               .parametros =
                                   [](const Escolha& d, QVariantMap& p) {
                                       p.insert(QStringLiteral("UM"), texto(d, "LImovel"));
                                       periodo(d, p, linhaImovel(d));
                                   },
                               .datas = true,
                               .inicioPadrao = primeiroDeJaneiro,
                               .relatorios = relatorios}),
      LImovel(campo(0)), LCodigo(campo(8)), LNome(campo(9)), LLogradouro(campo(11)), LNumero(campo(12))
{
    LNome->setMinimumWidth(320);
}

TFrm_PorImovelDatas::TFrm_PorImovelDatas(QWidget* owner)
    : TFrm_PorImovelDatas(owner, QStringLiteral("Frm_PorImovelDatas"), relatoriosDoImovel())
{
}

TFrm_PorImovelDatas2::TFrm_PorImovelDatas2(QWidget* owner)
    : TFrm_PorImovelDatas(owner, QStringLiteral("Frm_PorImovelDatas2"), {})
{
}

TFrm_PorDistritoDatas::TFrm_PorDistritoDatas(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_PorDistritoDatas"),
                               .titulo = QStringLiteral("Informe o Período do Distrito"),
                               .semEscolha = cancelado(kSemDistrito),
                               .escolhido = algumaParte,
                               .parametros =
                                   [](const Escolha& d, QVariantMap& p) {
                                       partesComoParametros(d, p);
                                       periodo(d, p, linhaDistrito(d));
                                   },
                               .datas = true,
                               .inicioPadrao = primeiroDeJaneiro,
                               .digitados = partesDoDistrito(true),
                               .relatorios = iptu("TFrm_Relatorio34", "TFrm_Relatorio38", "TFrm_Relatorio46")}),
      LDistrito(digitado(0)), LSetor(digitado(1)), LQuadra(digitado(2)), LLote(digitado(3)), LUnidade(digitado(4))
{
}

FISCORA_REGISTER_WINDOW(TFrm_PorContribuinteDatas)
FISCORA_REGISTER_WINDOW(TFrm_PorLogradouroDatas)
FISCORA_REGISTER_WINDOW(TFrm_PorImovelDatas)
FISCORA_REGISTER_WINDOW(TFrm_PorImovelDatas2)
FISCORA_REGISTER_WINDOW(TFrm_PorDistritoDatas)
