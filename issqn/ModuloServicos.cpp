#include "issqn/ModuloServicos.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/NomeReceita.h"
#include "core/registers/ContribuinteDaLinha.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace issqn {
namespace {

const char* const kValores[] = {"N_VSERVICOS", "N_ALIQUOTA",  "N_VALOR",      "N_TEXPEDIENTE", "N_MULTA",
                                "N_JUROS",     "N_DESCONTO", "N_VALORFINAL", "N_PAGAMENTO"};

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}};
    for (const char* coluna : kValores) f.insert(QLatin1String(coluna), QStringLiteral("###,###,##0.00"));
    return f;
}

fw::forms::RecordModuleSettings configuracao(const TributoServicos& t)
{
    return {
        .table = t.Tabela,
        .keys = {{t.Chave, 6}, {QStringLiteral("ANO"), 4}},
        .sqlDados = QStringLiteral(
                        "SELECT A.%2, A.ANO, A.D_EMISSAO, A.I_IDCONTRIBUINTE, A.REFERENTE, A.RETIDONAFONTE, A.BB_NOSSONUM, "
                        "A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, A.N_VSERVICOS, A.N_ALIQUOTA, A.N_VALOR, A.N_TEXPEDIENTE, "
                        "A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_PAGAMENTO, A.N_PAGAMENTO, "
                        "A.D_LIBERACAO, A.BB_BANCOBAIXA, A.BRADESCO_06, A.BRADESCO_07, A.BRADESCO_11, A.BRADESCO_12, "
                        "A.DIGITADO, A.ALTERADO, A.IDRECEITA, %3, B.RECEITA FROM %1 A "
                        "LEFT JOIN RECEITAS B ON A.IDRECEITA = B.IDRECEITA WHERE A.%2 = :UM AND A.ANO = :DOIS")
                        .arg(t.Tabela, t.Chave, t.ColunasProprias),
        .sqlPesquisa = QStringLiteral("SELECT A.%2, A.ANO, B.CONTRIBUINTE, B.CPF, B.CNPJ, A.D_EMISSAO FROM %1 A "
                                      "LEFT JOIN CONTRIBUINTES B ON A.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE "
                                      "ORDER BY A.%2, A.ANO")
                           .arg(t.Tabela, t.Chave),
        .sqlPesquisaC = QStringLiteral("SELECT %2, ANO, D_EMISSAO FROM %1\n").arg(t.Tabela, t.Chave),
        // Every stored number has six digits, so the first in descending text order is the greatest of any year.
        .newKeySql = QStringLiteral("SELECT FIRST 1 COALESCE(%2,'0') FROM %1 ORDER BY %2 DESC").arg(t.Tabela, t.Chave),
        .formats = formatos(),
    };
}

core::DescritorCobranca documento(const TributoServicos& t)
{
    return {.CodigoTributo = t.CodigoTributo,
            .Identificacao = {{t.Chave}, {QStringLiteral("ANO")}},
            .IdentificacaoBradesco = {{t.Chave}, core::AnoDoisDigitos()},
            .Caixa = t.Caixa,
            .DescricaoPix = t.DescricaoPix};
}

}  // namespace

ModuloServicos::ModuloServicos(const TributoServicos& tributo, QObject* parent)
    : ModuloCobranca(configuracao(tributo), documento(tributo), parent), receita_(tributo.Receita)
{
    cdsContribuintes = core::addListaContribuintes(*this);
}

void ModuloServicos::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void ModuloServicos::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")] = receita_ ? *receita_ : QString();
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = core::Hoje();
    row[QStringLiteral("D_VENCIMENTO")] = core::Hoje();
    for (const char* coluna : kValores) row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
}

void ModuloServicos::declareFields(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

void ModuloServicos::recalculaAo(ClientDataset& row, const QStringList& campos)
{
    for (const QString& campo : campos) row[campo].onChange = [this](Field&) { recalcula(); };
}

void ModuloServicos::valorFinal()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(v("N_VALOR") + v("N_TEXPEDIENTE") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
}

void ModuloServicos::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

}  // namespace issqn
