#include "core/registers/AvaliacaoImovel.h"
#include "core/Globals.h"
#include "framework/data/ClientDataset.h"
#include <iterator>

namespace core {
namespace {

using Rounding = fw::Decimal::Rounding;

fw::Money centavos(const fw::Decimal& a, const fw::Decimal& b) { return a.timesRounded(b, 2, Rounding::HalfAwayFromZero); }

}  // namespace

RegraAvaliacao RegraAvaliacaoCampoACampo()
{
    return ClienteDigitaValorVenal() ? RegraAvaliacao::VenalDigitado : RegraAvaliacao::Completa;
}

AvaliacaoImovel AvaliaImovel(const DadosAvaliacao& imovel, const ValoresAvaliacao& valores, RegraAvaliacao regra)
{
    const fw::Decimal zero;
    const bool completa = regra == RegraAvaliacao::Completa;
    AvaliacaoImovel a;
    a.aliquota = AliquotaCobrada(valores.aliquota, imovel.isentoImune, imovel.nulo);

    if (completa) {
        a.vTerreno = centavos(imovel.areaTerreno, valores.fatorTerreno * valores.fatorSituacao * valores.fatorPedologia *
                                                      valores.fatorTopografia);
        a.vEdificacao = centavos(imovel.areaConstruida, valores.fatorTipo * valores.fatorConservacao);
        a.vVenal = centavos(a.vEdificacao + a.vTerreno, valores.fatorLocalizacao);
    } else {
        a.vTerreno = imovel.valorTerreno;
        a.vEdificacao = imovel.valorEdificacao;
        a.vVenal = imovel.valorVenal;
    }

    if (a.vVenal > zero) a.iptu = IPTUPelaAliquota(a.vVenal, a.aliquota);
    // Rounded before the net is taken, so discount and net add up to the IPTU.
    if (imovel.pDesconto > zero && a.iptu > zero) a.vDesconto = centavos(imovel.pDesconto, a.iptu / fw::Decimal(100));
    a.iptuLiquido = a.iptu - a.vDesconto;

    if (a.iptuLiquido > zero) {
        a.tExpediente = valores.taxaExpediente;
        if (!completa) a.tLimpeza = valores.limpezaFaixa;  // whatever the built area: none falls in band A
        else if (valores.limpezaPorArea) a.tLimpeza = centavos(imovel.areaConstruida, valores.limpezaPorM2);
        else if (!imovel.areaConstruida.isZero()) a.tLimpeza = valores.limpezaFaixa;
        if (completa) a.tMelhoria = valores.taxaMelhoria;
    }
    a.taxas = a.tExpediente + a.tLimpeza + a.tMelhoria;
    a.iptuTotal = a.iptuLiquido + a.taxas;
    return a;
}

AvaliacaoImovel RecalculaDescontoETotais(const AvaliacaoImovel& gravada, const fw::Decimal& pDesconto)
{
    const fw::Decimal zero;
    AvaliacaoImovel a = gravada;
    a.vDesconto = pDesconto > zero && a.iptu > zero ? centavos(pDesconto, a.iptu / fw::Decimal(100)) : zero;
    a.iptuLiquido = a.iptu - a.vDesconto;
    a.taxas = a.tExpediente + a.tLimpeza + a.tMelhoria;
    a.iptuTotal = a.iptuLiquido + a.taxas;
    return a;
}

ChavesAvaliacao ChavesAvaliacaoDoImovel(const fw::data::ClientDataset& imovel)
{
    auto texto = [&](const char* coluna) { return imovel.field(QLatin1String(coluna)).asString(); };
    return {.distrito = texto("DISTRITO"),
            .setor = texto("SETOR"),
            .idConservacao = texto("IDCONSERVACAO"),
            .idPedologia = texto("IDPEDOLOGIA"),
            .idTopografia = texto("IDTOPOGRAFIA"),
            .idSituacao = texto("IDSITUACAO"),
            .idTipoImovel = texto("IDTIPOIMOVEL"),
            .tipo = texto("TIPO"),
            .areaConstruida = imovel.field(QStringLiteral("N_AREACONSTRUIDA")).asDecimal()};
}

DadosAvaliacao DadosAvaliacaoDoImovel(const fw::data::ClientDataset& imovel)
{
    auto numero = [&](const char* coluna) { return imovel.field(QLatin1String(coluna)).asDecimal(); };
    return {.isentoImune = imovel.field(QStringLiteral("ISENTOIMUNE")).asString(),
            .nulo = imovel.field(QStringLiteral("NULO")).asString(),
            .areaTerreno = numero("N_AREATERRENO"),
            .areaConstruida = numero("N_AREACONSTRUIDA"),
            .pDesconto = numero("N_PDESCONTO"),
            .valorTerreno = numero("N_VTERRENO"),
            .valorEdificacao = numero("N_VEDIFICACAO"),
            .valorVenal = numero("N_VVENAL")};
}

QStringList ColunasAvaliacao(RegraAvaliacao regra)
{
    static const QStringList valores{QStringLiteral("N_VTERRENO"), QStringLiteral("N_VEDIFICACAO"),
                                     QStringLiteral("N_VVENAL")};
    static const QStringList cobranca{QStringLiteral("N_ALIQUOTA"),    QStringLiteral("N_IPTU"),
                                      QStringLiteral("N_VDESCONTO"),   QStringLiteral("N_IPTULIQUIDO"),
                                      QStringLiteral("N_TEXPEDIENTE"), QStringLiteral("N_TLIMPEZA"),
                                      QStringLiteral("N_TMELHORIA"),   QStringLiteral("N_TAXAS"),
                                      QStringLiteral("N_IPTUTOTAL")};
    return regra == RegraAvaliacao::Completa ? valores + cobranca : cobranca;
}

void LimpaAvaliacao(fw::data::ClientDataset& imovel, RegraAvaliacao regra)
{
    for (const QString& coluna : ColunasAvaliacao(regra)) imovel.field(coluna).setValue(QVariant::fromValue(fw::Decimal()));
}

void GravaAvaliacao(fw::data::ClientDataset& imovel, const AvaliacaoImovel& a, RegraAvaliacao regra)
{
    const fw::Money valores[] = {a.vTerreno,      a.vEdificacao, a.vVenal,    a.aliquota, a.iptu, a.vDesconto,
                                 a.iptuLiquido,   a.tExpediente, a.tLimpeza,  a.tMelhoria, a.taxas, a.iptuTotal};
    const QStringList colunas = ColunasAvaliacao(regra);
    const qsizetype primeiro = qsizetype(std::size(valores)) - colunas.size();
    for (qsizetype i = 0; i < colunas.size(); ++i) imovel.field(colunas[i]).setValue(QVariant::fromValue(valores[primeiro + i]));
}

}  // namespace core
