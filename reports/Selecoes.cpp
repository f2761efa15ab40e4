#include "reports/Selecoes.h"
#include <QLineEdit>
#include <algorithm>

namespace reports::selecao {

namespace {
const char* const kPartes[] = {"LDistrito", "LSetor", "LQuadra", "LLote", "LUnidade"};
}  // namespace

QList<Escolha::Campo> camposContribuinte()
{
    return {{QStringLiteral("Código"), QStringLiteral("LCodigo")},
            {QStringLiteral("Contribuinte"), QStringLiteral("LNome")},
            {QStringLiteral("CPF"), QStringLiteral("LCPF")},
            {QStringLiteral("CNPJ"), QStringLiteral("LCNPJ")}};
}

QList<Escolha::Campo> camposLogradouro()
{
    return {{QStringLiteral("Código"), QStringLiteral("LCodigo")},
            {QStringLiteral("Logradouro"), QStringLiteral("LLogradouro")},
            {QStringLiteral("Bairro"), QStringLiteral("LBairro")}};
}

QList<Escolha::Campo> camposImovel()
{
    return {{QStringLiteral("Imóvel"), QStringLiteral("LImovel")},
            {QStringLiteral("Distrito"), QStringLiteral("LDistrito")},
            {QStringLiteral("Setor"), QStringLiteral("LSetor")},
            {QStringLiteral("Quadra"), QStringLiteral("LQuadra")},
            {QStringLiteral("Lote"), QStringLiteral("LLote")},
            {QStringLiteral("Unidade"), QStringLiteral("LUnidade")},
            {QStringLiteral("Isento/Imune"), QStringLiteral("LIsento")},
            {QStringLiteral("Nulo"), QStringLiteral("LNulo")},
            {QStringLiteral("Código"), QStringLiteral("LCodigo")},
            {QStringLiteral("Contribuinte"), QStringLiteral("LNome")},
            {QStringLiteral("Código"), QStringLiteral("LCodigo2")},
            {QStringLiteral("Logradouro"), QStringLiteral("LLogradouro")},
            {QStringLiteral("Número"), QStringLiteral("LNumero")},
            {QStringLiteral("Dt. Cadastro"), QStringLiteral("LData")},
            {QStringLiteral("Tipo Imóvel"), QStringLiteral("LTipo")}};
}

QList<Escolha::CampoDigitado> partesDoDistrito(bool zeros)
{
    return {{QStringLiteral("Distrito"), QStringLiteral("LDistrito"), {}, {}, 1},
            {QStringLiteral("Setor"), QStringLiteral("LSetor"), {}, {}, 3, zeros},
            {QStringLiteral("Quadra"), QStringLiteral("LQuadra"), {}, {}, 3, zeros},
            {QStringLiteral("Lote"), QStringLiteral("LLote"), {}, {}, 4, zeros},
            {QStringLiteral("Unidade"), QStringLiteral("LUnidade"), {}, {}, 4, zeros}};
}

QString cancelado(const QString& faltando) { return QStringLiteral("Atenção, procedimento cancelado!\n") + faltando; }

const QString kSemDistrito = QStringLiteral("Informe Distrito e/ou Setor e/ou Quadra e/ou Lote e/ou Unidade.");

QString texto(const Escolha& d, const char* nome) { return d.findChild<QLineEdit*>(QString::fromLatin1(nome))->text(); }

bool imovelEscolhido(const Escolha& d) { return !texto(d, "LCodigo").isEmpty(); }

bool algumaParte(const Escolha& d)
{
    return std::any_of(std::begin(kPartes), std::end(kPartes), [&d](const char* parte) { return !texto(d, parte).isEmpty(); });
}

void partesComoParametros(const Escolha& d, QVariantMap& p)
{
    const char* parametros[] = {"UM", "DOIS", "TRES", "QUATRO", "CINCO"};
    for (int i = 0; i < 5; ++i) p.insert(QString::fromLatin1(parametros[i]), texto(d, kPartes[i]));
}

QString linhaContribuinte(const Escolha& d)
{
    return QStringLiteral("Contribuinte : ") + texto(d, "LCodigo") + QStringLiteral(" - ") + texto(d, "LNome");
}

QString linhaLogradouro(const Escolha& d)
{
    return QStringLiteral("Logradouro : ") + texto(d, "LCodigo") + QStringLiteral(" - ") + texto(d, "LLogradouro");
}

QString linhaImovel(const Escolha& d) { return QStringLiteral("Imóvel : ") + texto(d, "LImovel"); }

QString linhaDistrito(const Escolha& d)
{
    return QStringLiteral("Distrito : ") + texto(d, "LDistrito") + QStringLiteral(" Setor : ") + texto(d, "LSetor") +
           QStringLiteral(" Quadra : ") + texto(d, "LQuadra") + QStringLiteral(" Lote : ") + texto(d, "LLote") +
           QStringLiteral(" Unidade : ") + texto(d, "LUnidade");
}

}  // namespace reports::selecao
