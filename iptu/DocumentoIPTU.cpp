#include "iptu/DocumentoIPTU.h"
#include "core/Globals.h"

namespace iptu {
namespace {

struct Trecho {
    int de, ate;  // 1-based, inclusive
};

QString junta(const QString& codigo, std::initializer_list<Trecho> trechos)
{
    QString digitos;
    for (const Trecho& t : trechos) digitos += codigo.mid(t.de - 1, t.ate - t.de + 1);
    return digitos;
}

QString texto(const QVariant& valor) { return valor.isNull() ? QString() : valor.toString(); }

}  // namespace

QString NumeroImovelChave(const QString& idImovel)
{
    const bool bradesco = core::CodigoBanco == QLatin1String("237");
    if (core::ClienteChaveIPTUPelaUnidade())
        return bradesco ? junta(idImovel, {{12, 14}, {16, 19}}) : junta(idImovel, {{1, 1}, {7, 9}, {12, 14}, {16, 19}});
    return bradesco ? junta(idImovel, {{5, 5}, {7, 9}, {13, 14}, {19, 19}})
                    : junta(idImovel, {{1, 1}, {4, 5}, {7, 9}, {12, 14}, {18, 19}});
}

core::DadosCobranca documentoIPTU(const core::LeColuna& linha)
{
    const QString imovel = NumeroImovelChave(texto(linha(QStringLiteral("IDIMOVEL"))));
    const QString parcela = texto(linha(QStringLiteral("PARCELA")));
    const QString ano = texto(linha(QStringLiteral("ANO")));
    core::DadosCobranca dados;
    dados.CodigoTributo = QStringLiteral("01");
    dados.Descricao = QStringLiteral("IPTU");
    dados.Identificacao = imovel + parcela + ano.mid(2, 2);
    dados.IdentificacaoBradesco = imovel + parcela.right(1) + ano.right(1);
    return dados;
}

core::LeColuna LinhaIPTU(const QString& idImovel, const QString& parcela, const QString& ano, const QDate& vencimento,
                         const fw::Money& valorFinal)
{
    return [=](const QString& coluna) -> QVariant {
        if (coluna == QLatin1String("IDIMOVEL")) return idImovel;
        if (coluna == QLatin1String("PARCELA")) return parcela;
        if (coluna == QLatin1String("ANO")) return ano;
        if (coluna == QLatin1String("D_VENCIMENTO")) return vencimento;
        if (coluna == QLatin1String("N_VALORFINAL")) return QVariant::fromValue(valorFinal);
        return {};
    };
}

core::DescritorCobranca DescritorIPTU()
{
    return {.Tabela = QStringLiteral("IPTU"),
            .ColunasChave = {QStringLiteral("IDIMOVEL"), QStringLiteral("PARCELA"), QStringLiteral("ANO")},
            .CodigoTributo = QStringLiteral("01"),
            .DescricaoPix = QStringLiteral("IPTU"),
            .Dados = documentoIPTU};
}

}  // namespace iptu
