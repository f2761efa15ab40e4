/*
 * Fills and recalculates one IPTU row while it is being edited. The constructor gives the base
 * class the table, its three-part key and the queries, and declareFields binds the change handlers
 * to the row. A typed property code is looked up through cdsBusca, and its register data and
 * stored amounts are copied into cdsDados. A typed amount instead recomputes net tax, fees and
 * total from the row itself. The lookup writes to fields that carry the recalculation handler, so
 * the order of its assignments decides which total stays.
 */
#include "iptu/IPTU.h"
#include "core/Globals.h"
#include "core/charges/NomeReceita.h"
#include "iptu/DocumentoIPTU.h"

using fw::data::ClientDataset;
using fw::data::Field;

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// The inputs of the sum in cdsDadosN_VALORChange. The columns that handler writes (N_IPTULIQUIDO,
// N_TAXAS, N_VALORFINAL, N_ORIGINAL) must stay out of this list, or it would trigger itself.
const char* const kValoresDigitados[] = {"N_VALOR", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA",
                                         "N_MULTA", "N_JUROS", "N_DESCONTO"};
// Serves both the zeroing of a new row and the display formats, so a money column added here gets
// both.
const char* const kValores[] = {"N_VALOR", "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_MULTA",
                                "N_JUROS", "N_DESCONTO", "N_VALORFINAL", "N_PAGAMENTO", "N_ORIGINAL", "N_IPTULIQUIDO"};

// Register values shown beside the row, copied from the property in this order.
const char* const kDadosImovel[] = {"I_IDCONTRIBUINTE", "I_IDLOGRADOURO", "NUMERO", "CONTRIBUINTE", "CPF",
                                    "CNPJ", "LOGRADOURO", "BAIRRO", "ISENTOIMUNE", "NULO"};

// The property's stored amounts → the row's, in the order they are copied.
const std::pair<const char*, const char*> kValoresImovel[] = {
    {"N_IPTU", "N_VALOR"},           {"N_VDESCONTO", "N_DESCONTO"}, {"N_IPTULIQUIDO", "N_IPTULIQUIDO"},
    {"N_TEXPEDIENTE", "N_TEXPEDIENTE"}, {"N_TLIMPEZA", "N_TLIMPEZA"}, {"N_TMELHORIA", "N_TMELHORIA"},
    {"N_TAXAS", "N_TAXAS"}};

QVariant dinheiro(const fw::Decimal& valor) { return QVariant::fromValue(valor); }

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")},
                              {QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("000")}};
    for (const char* coluna : kValores) f.insert(QLatin1String(coluna), kFormatoValor);
    return f;
}

}  // namespace

// The keys are listed in the order of :UM, :DOIS and :TRES in sqlDados. Their widths pad what is
// typed: PARCELA "7" becomes "07". The joins are LEFT JOINs so that a debt still loads when its
// property, owner, street or revenue account is not found.
TdmIPTU::TdmIPTU(QObject* parent)
    : ModuloCobranca(
          {.table = QStringLiteral("IPTU"),
           .keys = {{QStringLiteral("IDIMOVEL")}, {QStringLiteral("PARCELA"), 2}, {QStringLiteral("ANO"), 4}},
           .sqlDados = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.PARCELA,\n  A.ANO,\n  A.N_VALOR,\n  A.N_DESCONTO,\n  A.N_IPTULIQUIDO,\n"
               "  A.N_TEXPEDIENTE,\n  A.N_TLIMPEZA,\n  A.N_TMELHORIA,\n  A.N_TAXAS,\n  A.N_MULTA,\n  A.N_JUROS,\n"
               "  A.N_VALORFINAL,\n  A.N_ORIGINAL,\n  A.D_VENCIMENTO,\n  A.D_ORIGINAL,\n  A.N_PAGAMENTO,\n"
               "  A.D_PAGAMENTO,\n  A.D_LIBERACAO,\n  A.BB_BANCOBAIXA,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n"
               "  A.BB_ASC,\n  A.BB_CEDENTE,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n"
               "  A.BRADESCO_12,\n  A.IDRECEITA,\n  A.DIGITADO,\n  A.ALTERADO,\n  B.I_IDCONTRIBUINTE,\n"
               "  B.I_IDLOGRADOURO,\n  B.NUMERO,\n  B.ISENTOIMUNE,\n  B.NULO,\n  C.LOGRADOURO,\n  C.BAIRRO,\n"
               "  D.CONTRIBUINTE,\n  D.CPF,\n  D.CNPJ,\n  E.RECEITA\n"
               "FROM IPTU A\n"
               "LEFT JOIN IMOVEIS B ON B.IDIMOVEL = A.IDIMOVEL\n"
               "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = B.I_IDLOGRADOURO\n"
               "LEFT JOIN CONTRIBUINTES D ON D.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n"
               "LEFT JOIN RECEITAS E ON E.IDRECEITA = A.IDRECEITA\n"
               "WHERE A.IDIMOVEL = :UM AND A.PARCELA = :DOIS AND A.ANO = :TRES\n"),
           .sqlPesquisa = QStringLiteral(
               "SELECT\n  A.IDIMOVEL,\n  A.PARCELA,\n  A.ANO,\n  C.CONTRIBUINTE,\n  C.CPF,\n  C.CNPJ,\n"
               "  A.D_VENCIMENTO,\n  A.N_VALORFINAL,\n  A.D_PAGAMENTO,\n  A.N_PAGAMENTO\nFROM IPTU A\n"
               "LEFT JOIN IMOVEIS B ON B.IDIMOVEL = A.IDIMOVEL\n"
               "LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\nORDER BY A.IDIMOVEL\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDIMOVEL,\n  PARCELA,\n  ANO\nFROM IPTU\n"),
           .newKey = fw::forms::NewKeyRule::Typed,
           .formats = formatos(),
           .searchFormats = {{QStringLiteral("N_VALORFINAL"), kFormatoValor}, {QStringLiteral("N_PAGAMENTO"), kFormatoValor}}},
          iptu::DescritorIPTU(), parent)
{
}

void TdmIPTU::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")] = core::ReceitaIPTU;
    // Amounts start at zero rather than null, so the sums have numbers to work on before a
    // property is chosen.
    for (const char* coluna : kValores) row[QLatin1String(coluna)] = dinheiro(fw::Decimal());
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
}

void TdmIPTU::declareFields(ClientDataset& row)
{
    // The handlers ignore the Field they get and work on cdsDados, so row has to be that dataset.
    // They also fire on assignments made by code, not just on typing.
    row[QStringLiteral("IDIMOVEL")].onChange = [this](Field&) { cdsDadosIDIMOVELChange(); };
    for (const char* coluna : kValoresDigitados) row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosN_VALORChange(); };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

// A code with no property empties the names and clears every copied amount.
void TdmIPTU::cdsDadosIDIMOVELChange()
{
    // cdsBusca is a shared query: it is closed before its text changes, and again only after the
    // last amount has been read from it.
    cdsBusca->close();
    cdsBusca->setCommandText(QStringLiteral(
        "SELECT\n  A.I_IDCONTRIBUINTE,\n  A.I_IDLOGRADOURO,\n  A.NUMERO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n"
        "  C.LOGRADOURO,\n  C.BAIRRO,\n  A.ISENTOIMUNE,\n  A.NULO,\n  A.N_IPTU,\n  A.N_VDESCONTO,\n"
        "  A.N_IPTULIQUIDO,\n  A.N_TEXPEDIENTE,\n  A.N_TLIMPEZA,\n  A.N_TMELHORIA,\n  A.N_TAXAS,\n  A.N_IPTUTOTAL\n"
        "FROM IMOVEIS A\n"
        "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
        "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\n"
        "WHERE A.IDIMOVEL = :IIMOVEL\n"));
    cdsBusca->setParam(QStringLiteral("IIMOVEL"), cdsDados->field(QStringLiteral("IDIMOVEL")).asString());
    cdsBusca->open();
    const bool achou = !cdsBusca->isEmpty();
    ClientDataset& row = *cdsDados;
    // Register values become null when no property was found, while amounts become zero. A
    // property found without an owner or street still copies its amounts and leaves those names
    // empty.
    for (const char* coluna : kDadosImovel)
        row[QLatin1String(coluna)] = achou ? cdsBusca->field(QLatin1String(coluna)).value() : QVariant();
    const auto valor = [&](const char* coluna) {
        return dinheiro(achou ? cdsBusca->field(QLatin1String(coluna)).asDecimal() : fw::Decimal());
    };
    // Assigning N_VALOR, N_DESCONTO or a fee fires cdsDadosN_VALORChange on a half-copied row. The
    // totals it writes meanwhile are provisional and are replaced below.
    for (const auto& [doImovel, daLinha] : kValoresImovel) row[QLatin1String(daLinha)] = valor(doImovel);
    row[QStringLiteral("N_MULTA")] = dinheiro(fw::Decimal());
    row[QStringLiteral("N_JUROS")] = dinheiro(fw::Decimal());
    // The totals come last so that the property's stored N_IPTUTOTAL replaces whatever the
    // recalculation left. Neither column has a handler, so nothing recomputes them until an amount
    // is changed.
    row[QStringLiteral("N_VALORFINAL")] = valor("N_IPTUTOTAL");
    row[QStringLiteral("N_ORIGINAL")] = valor("N_IPTUTOTAL");
    cdsBusca->close();
}

void TdmIPTU::cdsDadosN_VALORChange()
{
    ClientDataset& row = *cdsDados;
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    // For example, N_VALOR 100 less N_DESCONTO 10 gives 90 net; fees of 18 and a fine of 2.16
    // bring the total to 110.16. The discount reduces the tax only, not the fees.
    const fw::Decimal liquido = v("N_VALOR") - v("N_DESCONTO");
    const fw::Decimal taxas = v("N_TEXPEDIENTE") + v("N_TLIMPEZA") + v("N_TMELHORIA");
    const fw::Decimal final = liquido + taxas + v("N_MULTA") + v("N_JUROS");
    row[QStringLiteral("N_IPTULIQUIDO")] = dinheiro(liquido);
    row[QStringLiteral("N_TAXAS")] = dinheiro(taxas);
    row[QStringLiteral("N_VALORFINAL")] = dinheiro(final);
    // N_ORIGINAL follows each recalculation together with N_VALORFINAL, so after an edit it holds
    // the new total and not the one first stored.
    row[QStringLiteral("N_ORIGINAL")] = dinheiro(final);
}

void TdmIPTU::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }
