#pragma once
#include "core/registers/ValoresVigentes.h"
#include "framework/money/Decimal.h"
#include <QString>

namespace fw::data {
class ClientDataset;
}

// The valuation of a property: from what is recorded about it and the values in force, the twelve amounts its
// IPTU is charged from. Both the property register (field by field) and the yearly calculation run use it.
namespace core {

// What the valuation reads of the property row.
struct DadosAvaliacao {
    QString isentoImune;  // "S" exempt or immune
    QString nulo;         // "S" void property
    fw::Decimal areaTerreno, areaConstruida;
    fw::Decimal pDesconto;  // discount, per cent of the IPTU
    // Typed by the clerk under the typed-venal rule, which keeps them; the full rule computes them.
    fw::Money valorTerreno, valorEdificacao, valorVenal;
};

// The twelve amounts stored in the property row, each to the cent.
struct AvaliacaoImovel {
    fw::Money vTerreno, vEdificacao, vVenal;
    fw::Decimal aliquota;
    fw::Money iptu, vDesconto, iptuLiquido;
    fw::Money tExpediente, tLimpeza, tMelhoria, taxas, iptuTotal;
};

// Full: land, building and venal values from the areas and factors. VenalDigitado: the clerk types the venal
// value, which the valuation charges from; no factor, improvement fee or cleaning fee by area is read.
enum class RegraAvaliacao { Completa, VenalDigitado };
RegraAvaliacao RegraAvaliacaoCampoACampo();

// The IPTU is the venal value times the rate to the cent, an exact half to the even cent; every other amount is
// brought to the cent half away from zero where it is computed, and later steps use that stored amount.
// An exempt or void property keeps its land, building and venal values; everything else is 0.
AvaliacaoImovel AvaliaImovel(const DadosAvaliacao& imovel, const ValoresAvaliacao& valores, RegraAvaliacao regra);

// The yearly run's variant for the clients that keep their own amounts: venal values, rate, IPTU and the three
// fees stay as stored (also when the net IPTU is 0 or less); only the discount, the net IPTU, the fees' sum and the
// total are worked out again, the discount as the full rule does.
AvaliacaoImovel RecalculaDescontoETotais(const AvaliacaoImovel& gravada, const fw::Decimal& pDesconto);

// The same on a row of IMOVEIS being inserted or edited: what the valuation reads of it, and its result columns.
ChavesAvaliacao ChavesAvaliacaoDoImovel(const fw::data::ClientDataset& imovel);
DadosAvaliacao DadosAvaliacaoDoImovel(const fw::data::ClientDataset& imovel);
// The result columns in the rule's order; the typed-venal rule leaves N_VTERRENO, N_VEDIFICACAO and N_VVENAL alone.
QStringList ColunasAvaliacao(RegraAvaliacao regra);
// Sets the result columns to 0 (the rule's first step, so a failed look-up leaves no stale amount).
void LimpaAvaliacao(fw::data::ClientDataset& imovel, RegraAvaliacao regra);
void GravaAvaliacao(fw::data::ClientDataset& imovel, const AvaliacaoImovel& avaliacao, RegraAvaliacao regra);

}  // namespace core
