#include "issqn/ModuloIRenda.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/registers/ValoresVigentes.h"

using fw::data::ClientDataset;
using fw::Decimal;

namespace issqn {

std::optional<ImpostoRenda> CalculaIRRFProgressivo(const core::FaixasIRRF& faixas, int dependentes,
                                                   const fw::Money& servicos)
{
    Decimal base = servicos - faixas.deducaoDependente * Decimal(dependentes);
    if (base < Decimal()) base = Decimal();
    std::optional<ImpostoRenda> resultado;
    for (const core::FaixasIRRF::Faixa& f : faixas.faixas) {
        if (!(f.inicial < base && base <= f.final)) continue;
        ImpostoRenda r{core::TruncaDuasCasas(f.aliquota / Decimal(100) * base - f.deduzir), f.aliquota};
        if (r.imposto <= Decimal()) r = {};
        resultado = r;
    }
    return resultado;
}

}  // namespace issqn

namespace {

const issqn::TributoServicos kIR{.Tabela = QStringLiteral("IR"),
                                 .Chave = QStringLiteral("IDIR"),
                                 .CodigoTributo = QStringLiteral("27"),
                                 .Receita = &core::ReceitaIRenda,
                                 .DescricaoPix = QStringLiteral("IR"),
                                 .ColunasProprias = QStringLiteral("A.PESSOA, A.I_DEPENDENTES"),
                                 .Caixa = core::PoliticaCaixa::SempreDocumento};

}  // namespace

TdmIRENDA::TdmIRENDA(QObject* parent) : ModuloServicos(kIR, parent) {}

void TdmIRENDA::defaults(ClientDataset& row)
{
    row[QStringLiteral("PESSOA")] = QStringLiteral("J");
    row[QStringLiteral("I_DEPENDENTES")] = 0;
    ModuloServicos::defaults(row);
}

void TdmIRENDA::declareFields(ClientDataset& row)
{
    ModuloServicos::declareFields(row);
    recalculaAo(row, {QStringLiteral("D_EMISSAO"), QStringLiteral("N_VSERVICOS"), QStringLiteral("N_TEXPEDIENTE"),
                      QStringLiteral("N_MULTA"), QStringLiteral("N_JUROS"), QStringLiteral("N_DESCONTO"),
                      QStringLiteral("PESSOA"), QStringLiteral("I_DEPENDENTES")});
}

// A legal person ("J") pays the flat rate of the row in force, to the cent; anyone else the brackets. No row in
// force, or no bracket holding the base, is tax 0 at rate 0. Services not above 0 owe nothing, and a natural
// person's rate then stays as it was.
void TdmIRENDA::cdsDadosN_VSERVICOSChange()
{
    ClientDataset& row = *cdsDados;
    const fw::Money servicos = row.field(QStringLiteral("N_VSERVICOS")).asDecimal();
    const QDate emissao = row.field(QStringLiteral("D_EMISSAO")).asDate();
    const bool juridica = row.field(QStringLiteral("PESSOA")).asString() == QLatin1String("J");
    if (juridica || servicos > Decimal()) {
        const core::FaixasIRRF faixas = emissao.isValid() ? core::FaixasIRRFVigentes(*sqlBusca->connection(), emissao)
                                                          : core::FaixasIRRF{};
        issqn::ImpostoRenda r;
        if (juridica) {
            r.aliquota = faixas.aliquotaJuridica;
            if (servicos > Decimal()) r.imposto = core::TruncaDuasCasas(servicos / Decimal(100) * r.aliquota);
        } else {
            r = issqn::CalculaIRRFProgressivo(faixas, static_cast<int>(row.field(QStringLiteral("I_DEPENDENTES")).asInteger()),
                                              servicos)
                    .value_or(issqn::ImpostoRenda{});
        }
        row[QStringLiteral("N_ALIQUOTA")] = dinheiro(r.aliquota);
        row[QStringLiteral("N_VALOR")] = dinheiro(r.imposto);
    } else {
        row[QStringLiteral("N_VALOR")] = dinheiro(Decimal());
    }
    valorFinal();
}
