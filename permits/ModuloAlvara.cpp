#include "permits/ModuloAlvara.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/registers/ContribuinteDaLinha.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace permits {
namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");
const char* const kValoresDigitados[] = {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
const char* const kValores[] = {"N_VALOR",   "N_TEXPEDIENTE", "N_MULTA",     "N_JUROS",
                                "N_DESCONTO", "N_VALORFINAL",  "N_PAGAMENTO"};

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}};
    for (const char* coluna : kValores) f.insert(QLatin1String(coluna), kFormatoValor);
    return f;
}

fw::forms::RecordModuleSettings configuracao(const EspecieAlvara& e)
{
    const QString& t = e.Tabela;
    const QString& k = e.Chave;
    return {
        .table = t,
        .keys = {{k, 6}, {QStringLiteral("ANO"), 4}},
        .sqlDados = QStringLiteral(
                        "SELECT\n  A.%2,\n  A.ANO,\n  A.I_IDCONTRIBUINTE,\n  A.D_EMISSAO,\n  A.D_VALIDADE,\n"
                        "  A.TIPOALVARA,\n  A.ESPECIFICACOES,\n  A.IDIMOVEL,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n"
                        "  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.D_LIBERACAO,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n"
                        "  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n"
                        "  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n  A.BB_BANCOBAIXA,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n"
                        "  A.BRADESCO_12,\n  A.DIGITADO,\n  A.ALTERADO,\n  A.IDRECEITA,\n  B.CPF,\n  B.CNPJ,\n"
                        "  C.RECEITA\nFROM %1 A\n"
                        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                        "LEFT JOIN RECEITAS C ON C.IDRECEITA = A.IDRECEITA\n"
                        "WHERE A.%2 = :UM AND A.ANO = :DOIS\n")
                        .arg(t, k),
        .sqlPesquisa = QStringLiteral("SELECT\n  A.%2,\n  UPPER(A.ANO) AS ANO,\n  A.D_EMISSAO,\n  B.CONTRIBUINTE,\n"
                                      "  B.CPF,\n  B.CNPJ\nFROM %1 A\n"
                                      "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                                      "ORDER BY A.%2, A.ANO\n")
                           .arg(t, k),
        .sqlPesquisaC = QStringLiteral("SELECT\n  %2,\n  ANO,\n  D_EMISSAO\nFROM %1\n").arg(t, k),
        .newKeySql = QStringLiteral("SELECT COALESCE(MAX(%2),'0') FROM %1").arg(t, k),
        .formats = formatos(),
    };
}

core::DescritorCobranca documento(const EspecieAlvara& e)
{
    return {.CodigoTributo = e.CodigoTributo,
            .Identificacao = {{e.Chave}, {QStringLiteral("ANO")}},
            .IdentificacaoBradesco = {{e.Chave}, core::AnoDoisDigitos()},
            .DescricaoPix = e.DescricaoPix};
}

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

}  // namespace

ModuloAlvara::ModuloAlvara(const EspecieAlvara& especie, QObject* parent)
    : ModuloCobranca(configuracao(especie), documento(especie), parent), especie_(especie)
{
    cdsContribuintes = core::addListaContribuintes(*this);
}

void ModuloAlvara::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void ModuloAlvara::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")] = especie_.Receita ? *especie_.Receita : QString();
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    for (const char* coluna : kValores) row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    row[QStringLiteral("TIPOALVARA")] = especie_.TipoAlvara;
    row[QStringLiteral("ESPECIFICACOES")] = especie_.Especificacoes;
    if (especie_.AnosValidade > 0)
        row[QStringLiteral("D_VALIDADE")] =
            core::SomaAnos(especie_.AnosValidade + (core::CodigoCliente == 10 ? 1 : 0), QDate::currentDate());
}

void ModuloAlvara::declareFields(ClientDataset& row)
{
    for (const char* coluna : kValoresDigitados)
        row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosN_VALORChange(); };
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

void ModuloAlvara::cdsDadosN_VALORChange()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(v("N_VALOR") + v("N_TEXPEDIENTE") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
}

void ModuloAlvara::cdsDadosI_IDCONTRIBUINTEChange() { core::preencheCPFCNPJ(*this); }

void ModuloAlvara::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

}  // namespace permits
