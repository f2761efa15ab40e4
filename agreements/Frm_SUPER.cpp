#include "agreements/Frm_SUPER.h"
#include "core/menu/FeatureRegistry.h"

using fw::forms::SearchColumn;

namespace {

const SearchColumn kCodigo{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("Código"), 60};
const SearchColumn kContribuinte{QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 220};
const SearchColumn kCPF{QStringLiteral("CPF"), QStringLiteral("CPF"), 100};
const SearchColumn kCNPJ{QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120};
const SearchColumn kParcela{QStringLiteral("PARCELA"), QStringLiteral("Parcela"), 50};
const SearchColumn kAno{QStringLiteral("ANO"), QStringLiteral("Ano"), 45};
const SearchColumn kValor{QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 80};
const SearchColumn kVencimento{QStringLiteral("D_VENCIMENTO"), QStringLiteral("Dt.Vencimento"), 80};

agreements::VarianteFormulario contribuinte(const QString& rotulo, const QString& registro)
{
    return {.rotuloChave = rotulo,
            .camposDevedor = {kCPF, kCNPJ},
            .codigoNaFaixa = false,
            .colunasDividas = {{registro, QStringLiteral("Registro"), 60}, kAno, kValor, kVencimento},
            .colunasPesquisa = {kCodigo, kContribuinte, kCPF, kCNPJ}};
}

}  // namespace

TFrm_SUPER_TLF::TFrm_SUPER_TLF(QWidget* owner)
    : FormularioParcelamento(
          owner, new TdmSUPER_TLF,
          {.rotuloChave = QStringLiteral("Inscrição TLF"),
           .camposDevedor = {{QStringLiteral("D_INICIOATIVIDADES"), QStringLiteral("Dt.Início Atividades")},
                             {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Dt.Fim Atividades")},
                             {QStringLiteral("IDIMOVEL"), QStringLiteral("Cód.Imóvel")},
                             {QStringLiteral("NIVEL1"), QStringLiteral("CNAE")},
                             {QStringLiteral("DESCRICAO_ATIVIDADE"), QStringLiteral("Atividade")}},
           .colunasDividas = {{QStringLiteral("IDINSCRICAO"), QStringLiteral("Inscrição TLF"), 70}, kParcela, kAno, kValor,
                              kVencimento},
           .colunasPesquisa = {{QStringLiteral("IDINSCRICAO"), QStringLiteral("Inscrição TLF"), 70}, kCodigo, kContribuinte,
                               {QStringLiteral("D_INICIOATIVIDADES"), QStringLiteral("Dt.Inicio Atividades"), 80},
                               {QStringLiteral("D_FIMATIVIDADES"), QStringLiteral("Dt.Fim Atividades"), 80},
                               {QStringLiteral("IDIMOVEL"), QStringLiteral("Código Imóvel"), 130},
                               {QStringLiteral("NIVEL1"), QStringLiteral("CNAE"), 70},
                               {QStringLiteral("DESCRICAO_ATIVIDADE"), QStringLiteral("Atividade"), 220}}})
{
}

TFrm_SUPER_ISSQN::TFrm_SUPER_ISSQN(QWidget* owner)
    : FormularioParcelamento(owner, new TdmSUPER_ISSQN, contribuinte(QStringLiteral("Contribuinte ISSQN"), QStringLiteral("IDISSQN")))
{
}

TFrm_SUPER_OUTRASTAXAS::TFrm_SUPER_OUTRASTAXAS(QWidget* owner)
    : FormularioParcelamento(owner, new TdmSUPER_OUTRASTAXAS,
                             contribuinte(QStringLiteral("Contribuinte Outras Taxas"), QStringLiteral("IDTAXA")))
{
}

TFrm_SUPER_TAXI::TFrm_SUPER_TAXI(QWidget* owner)
    : FormularioParcelamento(
          owner, new TdmSUPER_TAXI,
          {.rotuloChave = QStringLiteral("Ponto TAXI"),
           .camposDevedor = {{QStringLiteral("D_INICIOATIV"), QStringLiteral("Dt.Início Atividades")},
                             {QStringLiteral("D_FIMATIV"), QStringLiteral("Dt.Fim Atividades")},
                             {QStringLiteral("IDVEICULO"), QStringLiteral("Código")},
                             {QStringLiteral("VEICULO"), QStringLiteral("Veiculo")},
                             {QStringLiteral("IDTAXITIPO"), QStringLiteral("Código")},
                             {QStringLiteral("TIPO"), QStringLiteral("Tipo TAXI")}},
           .colunasDividas = {{QStringLiteral("IDPONTO"), QStringLiteral("Ponto"), 60}, kParcela, kAno, kValor, kVencimento},
           .colunasPesquisa = {{QStringLiteral("IDPONTO"), QStringLiteral("Ponto"), 60}, kCodigo, kContribuinte,
                               {QStringLiteral("D_INICIOATIV"), QStringLiteral("Dt.Inicio Atividade"), 80},
                               {QStringLiteral("D_FIMATIV"), QStringLiteral("Dt.Fim Atividade"), 80},
                               {QStringLiteral("IDVEICULO"), QStringLiteral("Código"), 60},
                               {QStringLiteral("VEICULO"), QStringLiteral("Veículo"), 150},
                               {QStringLiteral("IDTAXITIPO"), QStringLiteral("Código"), 45},
                               {QStringLiteral("TIPO"), QStringLiteral("Tipo TAXI"), 150}}})
{
}

TFrm_SUPER_IPTU::TFrm_SUPER_IPTU(QWidget* owner)
    : FormularioParcelamento(
          owner, new TdmSUPER_IPTU,
          {.rotuloChave = QStringLiteral("Inscrição IMÓVEL"),
           .camposDevedor = {kCPF, kCNPJ,
                             {QStringLiteral("ISENTOIMUNE"), QStringLiteral("Isento / Imune")},
                             {QStringLiteral("NULO"), QStringLiteral("Nulo")},
                             {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("Código")},
                             {QStringLiteral("LOGRADOURO"), QStringLiteral("Logradouro")},
                             {QStringLiteral("NUMERO"), QStringLiteral("Número")}},
           .colunasDividas = {{QStringLiteral("IDIMOVEL"), QStringLiteral("Cód.Imóvel"), 130}, kParcela, kAno,
                              {QStringLiteral("N_VALORFINAL"), QStringLiteral("IPTU"), 80}, kVencimento},
           .colunasPesquisa = {{QStringLiteral("IDIMOVEL"), QStringLiteral("Inscrição Imóvel"), 130}, kCodigo, kContribuinte,
                               {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("Código"), 50},
                               {QStringLiteral("LOGRADOURO"), QStringLiteral("Logradouro"), 180},
                               {QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
                               {QStringLiteral("ISENTOIMUNE"), QStringLiteral("Isento / Imune"), 60},
                               {QStringLiteral("NULO"), QStringLiteral("NULO"), 45}, kCPF, kCNPJ}})
{
}

FISCORA_REGISTER_WINDOW(TFrm_SUPER_TLF)
FISCORA_REGISTER_WINDOW(TFrm_SUPER_ISSQN)
FISCORA_REGISTER_WINDOW(TFrm_SUPER_OUTRASTAXAS)
FISCORA_REGISTER_WINDOW(TFrm_SUPER_TAXI)
FISCORA_REGISTER_WINDOW(TFrm_SUPER_IPTU)
