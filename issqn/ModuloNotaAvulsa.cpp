#include "issqn/ModuloNotaAvulsa.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/charges/NomeReceita.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include "issqn/AliquotasISSQN.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace {

const QString kColunas = QStringLiteral(
    "A.IDNOTA, A.ANO, A.D_EMISSAO, A.I_IDPRESTADOR, A.I_IDTOMADOR, A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN, A.BB_ASC, "
    "A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.D_PAGAMENTO, "
    "A.N_PAGAMENTO, A.D_LIBERACAO, A.BB_BANCOBAIXA, A.RETIDO, A.IDRECEITA, A.N_ALIQUOTA, A.TOMADOR_NOME, "
    "A.TOMADOR_ENDERECO, A.TOMADOR_BAIRRO, A.TOMADOR_CIDADE, A.TOMADOR_UF, A.TOMADOR_CPF, A.TOMADOR_CNPJ, "
    "A.TOMADOR_INSCRICAO, A.TOMADOR_TELEFONE, A.N_QUANTIDADE1, A.N_QUANTIDADE2, A.N_QUANTIDADE3, A.N_QUANTIDADE4, "
    "A.N_QUANTIDADE5, A.DESCRICAO1, A.DESCRICAO2, A.DESCRICAO3, A.DESCRICAO4, A.DESCRICAO5, A.N_VUNITARIO1, "
    "A.N_VUNITARIO2, A.N_VUNITARIO3, A.N_VUNITARIO4, A.N_VUNITARIO5, A.N_VSUBTOTAL1, A.N_VSUBTOTAL2, A.N_VSUBTOTAL3, "
    "A.N_VSUBTOTAL4, A.N_VSUBTOTAL5, A.N_TOTALNOTA, A.DIGITADO, A.ALTERADO, A.ISENTO, A.N_IRRF, A.N_INSS, "
    "A.BRADESCO_06, A.BRADESCO_07, A.BRADESCO_11, A.BRADESCO_12");

const QString kPartes = QStringLiteral(
    " FROM NOTAAVULSA A LEFT JOIN CONTRIBUINTES B ON A.I_IDPRESTADOR = B.I_IDCONTRIBUINTE "
    "LEFT JOIN CONTRIBUINTES C ON A.I_IDTOMADOR = C.I_IDCONTRIBUINTE");

QString linha(const char* coluna, int n) { return QLatin1String(coluna) + QString::number(n); }

// The columns whose change recomputes the invoice.
QStringList colunasDoCalculo()
{
    QStringList c;
    for (int n = 1; n <= 5; ++n) c << linha("N_QUANTIDADE", n) << linha("N_VUNITARIO", n);
    return c << QStringLiteral("N_ALIQUOTA") << QStringLiteral("N_TEXPEDIENTE") << QStringLiteral("N_MULTA")
             << QStringLiteral("N_JUROS") << QStringLiteral("N_DESCONTO");
}

QStringList colunasDinheiro()
{
    QStringList c = colunasDoCalculo();
    for (int n = 1; n <= 5; ++n) c << linha("N_VSUBTOTAL", n);
    return c << QStringLiteral("N_VALOR") << QStringLiteral("N_VALORFINAL") << QStringLiteral("N_PAGAMENTO")
             << QStringLiteral("N_TOTALNOTA") << QStringLiteral("N_IRRF") << QStringLiteral("N_INSS");
}

fw::forms::RecordModuleSettings configuracao()
{
    QHash<QString, QString> formatos{{QStringLiteral("I_IDPRESTADOR"), QStringLiteral("000000")},
                                     {QStringLiteral("I_IDTOMADOR"), QStringLiteral("000000")}};
    for (const QString& c : colunasDinheiro()) formatos.insert(c, QStringLiteral("###,###,##0.00"));
    return {
        .table = QStringLiteral("NOTAAVULSA"),
        .keys = {{QStringLiteral("IDNOTA"), 6}},
        .sqlDados = QStringLiteral("SELECT ") + kColunas +
                    QStringLiteral(", B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, C.CPF AS CPF_TOMADOR, "
                                   "C.CNPJ AS CNPJ_TOMADOR, D.RECEITA") +
                    kPartes + QStringLiteral(" LEFT JOIN RECEITAS D ON A.IDRECEITA = D.IDRECEITA WHERE A.IDNOTA = :UM"),
        .sqlPesquisa = QStringLiteral("SELECT A.IDNOTA, UPPER(A.ANO) AS ANO, A.D_EMISSAO, A.DESCRICAO1, "
                                      "B.CONTRIBUINTE AS PRESTADOR, B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, "
                                      "C.CONTRIBUINTE AS TOMADOR, C.CPF AS CPF_TOMADOR, C.CNPJ AS CNPJ_TOMADOR") +
                       kPartes + QStringLiteral(" ORDER BY A.IDNOTA"),
        .sqlPesquisaC = QStringLiteral("SELECT IDNOTA, ANO, D_EMISSAO FROM NOTAAVULSA\n"),
        .newKeySql = QStringLiteral("SELECT COALESCE(MAX(IDNOTA),'0') FROM NOTAAVULSA"),
        .firstNumber = core::PrimeiroNumeroNotaAvulsa,
        .formats = formatos,
    };
}

core::DescritorCobranca documento()
{
    return {.CodigoTributo = QStringLiteral("03"),
            .Identificacao = {{QStringLiteral("IDNOTA")}, {QStringLiteral("ANO")}},
            .IdentificacaoBradesco = {{QStringLiteral("IDNOTA")}, core::AnoDoisDigitos()},
            .DescricaoPix = QStringLiteral("Nota Fiscal Avulsa")};
}

QVariant dinheiro(const fw::Money& valor) { return QVariant::fromValue(valor); }

}  // namespace

TdmNotaAvulsa::TdmNotaAvulsa(QObject* parent) : ModuloCobranca(configuracao(), documento(), parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsContribuintes1 = core::addListaContribuintes(*this, QStringLiteral("Contribuintes1"));
    // A fee set aside belongs to the invoice being edited.
    auto aposEditar = cdsDados->onAfterEdit;
    cdsDados->onAfterEdit = [this, aposEditar](ClientDataset& row) {
        taxaGuardada_.reset();
        if (aposEditar) aposEditar(row);
    };
}

void TdmNotaAvulsa::abreContribuintes()
{
    for (ClientDataset* lista : {cdsContribuintes, cdsContribuintes1}) core::abreContribuintes(*lista);
}

void TdmNotaAvulsa::defaults(ClientDataset& row)
{
    taxaGuardada_.reset();
    baixaPeloRetido_ = false;
    row[QStringLiteral("IDRECEITA")] = core::ReceitaISSQN;
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = core::Hoje();
    row[QStringLiteral("D_VENCIMENTO")] = core::Hoje();
    row[QStringLiteral("RETIDO")] = QStringLiteral("N");
    row[QStringLiteral("ISENTO")] = QStringLiteral("N");
    for (const char* coluna : {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL",
                               "N_PAGAMENTO", "N_ALIQUOTA", "N_QUANTIDADE1", "N_VUNITARIO1", "N_VSUBTOTAL1",
                               "N_TOTALNOTA", "N_IRRF", "N_INSS", "N_ALIQUOTA"})
        row[QLatin1String(coluna)] = dinheiro(fw::Money());
    const core::AliquotasISSQN vigentes = core::AliquotasISSQNVigentes(*sqlBusca->connection(), core::Hoje());
    row[QStringLiteral("N_ALIQUOTA")] = dinheiro(vigentes.aliquotaPadrao());
}

void TdmNotaAvulsa::declareFields(ClientDataset& row)
{
    taxaGuardada_.reset();
    baixaPeloRetido_ = row.field(QStringLiteral("RETIDO")).asString() == QLatin1String("S") &&
                       !row.field(QStringLiteral("D_PAGAMENTO")).isNull() &&
                       row.field(QStringLiteral("BB_BANCOBAIXA")).asString().trimmed().isEmpty();
    for (const QString& c : colunasDoCalculo()) row[c].onChange = [this](Field&) { cdsDadosN_QUANTIDADE1Change(); };
    row[QStringLiteral("RETIDO")].onChange = [this](Field&) { cdsDadosRETIDOChange(); };
    row[QStringLiteral("ISENTO")].onChange = [this](Field&) { cdsDadosISENTOChange(); };
    row[QStringLiteral("I_IDPRESTADOR")].onChange = [this](Field&) {
        core::preencheCPFCNPJ(*this, QStringLiteral("I_IDPRESTADOR"), QStringLiteral("CPF_PRESTADOR"),
                              QStringLiteral("CNPJ_PRESTADOR"));
    };
    row[QStringLiteral("I_IDTOMADOR")].onChange = [this](Field&) {
        core::preencheCPFCNPJ(*this, QStringLiteral("I_IDTOMADOR"), QStringLiteral("CPF_TOMADOR"),
                              QStringLiteral("CNPJ_TOMADOR"));
    };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { preencheNomeReceita(); };
}

void TdmNotaAvulsa::cdsDadosN_QUANTIDADE1Change()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const QString& coluna) { return row.field(coluna).asDecimal(); };
    fw::Money total;
    for (int n = 1; n <= 5; ++n) {
        // Each line to the cent, halves away from zero; the total sums the lines as shown.
        const fw::Money valor = core::TruncaDuasCasas(v(linha("N_QUANTIDADE", n)) * v(linha("N_VUNITARIO", n)));
        row.field(linha("N_VSUBTOTAL", n)).setValue(dinheiro(valor));
        total = total + valor;
    }
    row.field(QStringLiteral("N_TOTALNOTA")).setValue(dinheiro(total));
    row.field(QStringLiteral("N_VALOR")).setValue(dinheiro(issqn::ValorISSQN(total, v(QStringLiteral("N_ALIQUOTA")))));
    row.field(QStringLiteral("N_VALORFINAL"))
        .setValue(dinheiro(v(QStringLiteral("N_VALOR")) + v(QStringLiteral("N_TEXPEDIENTE")) + v(QStringLiteral("N_MULTA")) +
                           v(QStringLiteral("N_JUROS")) - v(QStringLiteral("N_DESCONTO"))));
}

void TdmNotaAvulsa::cdsDadosRETIDOChange()
{
    ClientDataset& row = *cdsDados;
    const bool retido = row.field(QStringLiteral("RETIDO")).asString() == QLatin1String("S");
    row[QStringLiteral("N_TEXPEDIENTE")] = dinheiro(retido ? fw::Money() : core::TaxaExpedienteVigente(core::Hoje()));
}

void TdmNotaAvulsa::cdsDadosISENTOChange()
{
    ClientDataset& row = *cdsDados;
    if (row.field(QStringLiteral("ISENTO")).asString() == QLatin1String("S")) {
        // A second "S" keeps the fee set aside by the first.
        if (!taxaGuardada_) taxaGuardada_ = row.field(QStringLiteral("N_TEXPEDIENTE")).asDecimal();
        row[QStringLiteral("N_ALIQUOTA")] = dinheiro(fw::Money());
        row[QStringLiteral("N_TEXPEDIENTE")] = dinheiro(fw::Money());
        return;
    }
    if (taxaGuardada_ && *taxaGuardada_ > fw::Money()) row[QStringLiteral("N_TEXPEDIENTE")] = dinheiro(*taxaGuardada_);
    taxaGuardada_.reset();
    row[QStringLiteral("N_ALIQUOTA")] = dinheiro(fw::Money::fromString("5.00"));
}

// The withheld switch settles at the post, with the final value being saved; cleared, it takes back only a
// settlement it made itself.
void TdmNotaAvulsa::derivedBeforeCharge(ClientDataset& row)
{
    const bool retido = row.field(QStringLiteral("RETIDO")).asString() == QLatin1String("S");
    const bool pago = !row.field(QStringLiteral("D_PAGAMENTO")).isNull();
    if (retido && (!pago || baixaPeloRetido_)) {
        row[QStringLiteral("D_PAGAMENTO")] = row.field(QStringLiteral("D_VENCIMENTO")).value();
        row[QStringLiteral("N_PAGAMENTO")] = row.field(QStringLiteral("N_VALORFINAL")).value();
        baixaPeloRetido_ = true;
    } else if (!retido && baixaPeloRetido_) {
        row[QStringLiteral("D_PAGAMENTO")] = QVariant();
        row[QStringLiteral("N_PAGAMENTO")] = dinheiro(fw::Money());
        baixaPeloRetido_ = false;
    }
}
