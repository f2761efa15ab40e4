/*
 * Keeps an ITBI assessment row consistent while it is typed. A new row starts with zero amounts,
 * and setting ISENTO to N then brings in the fee and the default rates. A change to a value, rate,
 * fee, fine, interest or discount runs one shared recalculation, which derives the taxes, the
 * property value and the final total from the row. The exempt switch clears rates and charges but
 * leaves the two entered values. The column lists near the top drive formats, defaults, handlers
 * and the exempt switch, so a new amount column must go into the right ones.
 */
#include "documents/ITBI.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/NomeReceita.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include <QSqlQuery>

using fw::Decimal;
using fw::data::ClientDataset;
using fw::data::Field;

namespace documents {

// Walks the rows from newest to oldest and settles the slots separately: the first row flagged S
// for a slot fixes its rate. With slot 3 at 2.00 sixty days ago and slot 2 at 3.00 ten days ago
// the default is 2.00, because the slot number decides between slots, not the date.
AliquotasITBI LeAliquotasITBI(fw::data::Connection& conexao, const QString& tabela, const QDate& dia)
{
    constexpr int kSlots = 16;
    QStringList colunas;
    // Rate and flag are selected in pairs, so the slot with zero-based index n is read back from
    // columns 2n and 2n+1 below.
    for (int n = 1; n <= kSlots; ++n) colunas << QStringLiteral("N_ALIQUOTA%1, PALIQUOTA%1").arg(n);
    // Newest first; rows of one date in the order of the value in force (highest I_D first).
    fw::data::Cursor q = conexao.prepareStatement(
        QStringLiteral("SELECT %1 FROM %2 WHERE D_DATA <= :DIA ORDER BY D_DATA DESC, I_D DESC").arg(colunas.join(u", "), tabela));
    q.bindValue(QStringLiteral(":DIA"), dia);
    conexao.run(q);

    AliquotasITBI aliquotas;
    QList<bool> achado(kSlots, false);
    QList<Decimal> porSlot(kSlots);
    bool primeira = true;
    while (q.next()) {
        for (int n = 0; n < kSlots; ++n) {
            const Decimal aliquota = fw::data::decimalValue(q.value(2 * n), 2);  // NUMERIC(15,2)
            // The offered rates ignore the flag; a zero is left out, so positions in this list are
            // not slot numbers.
            if (primeira && aliquota > Decimal()) aliquotas.oferecidas << aliquota;
            if (!achado[n] && q.value(2 * n + 1).toString() == u"S") {
                // A flagged zero closes the slot too, so an older positive rate of the same slot
                // does not come back.
                achado[n] = true;
                porSlot[n] = aliquota;
            }
        }
        primeira = false;
    }
    // Ascending order lets a later positive slot overwrite an earlier one, which is how the
    // highest-numbered slot wins.
    for (int n = 0; n < kSlots; ++n)
        if (porSlot[n] > Decimal()) aliquotas.padrao = porSlot[n];
    return aliquotas;
}

}  // namespace documents

namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");
// These columns get the money format and start at 0 on a new row.
const char* const kValores[] = {"N_VSEMFINANC", "N_ALIQUOTASF", "N_ITBISF",      "N_VCOMFINANC", "N_ALIQUOTACF",
                                "N_ITBICF",     "N_ITBI",       "N_VIMOVEL",     "N_VALOR",      "N_TEXPEDIENTE",
                                "N_MULTA",      "N_JUROS",      "N_DESCONTO",    "N_VALORFINAL", "N_PAGAMENTO"};
// The fields whose change recomputes the amounts.
const char* const kEntradas[] = {"N_VSEMFINANC", "N_ALIQUOTASF", "N_VCOMFINANC", "N_ALIQUOTACF",
                                 "N_TEXPEDIENTE", "N_MULTA",     "N_JUROS",      "N_DESCONTO"};
// What the exempt switch sets to 0, in this order.
const char* const kZeradosIsento[] = {"N_ALIQUOTASF", "N_ITBISF", "N_ALIQUOTACF", "N_ITBICF", "N_ITBI", "N_VIMOVEL",
                                      "N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL"};

QHash<QString, QString> formatos()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDADQUIRENTE"), QStringLiteral("000000")},
                              {QStringLiteral("I_IDTRANSMITENTE"), QStringLiteral("000000")}};
    for (const char* coluna : kValores) f.insert(QLatin1String(coluna), kFormatoValor);
    return f;
}

// The number comes from the highest IDITBI with no filter on ANO: after 000044 of 2021 the first
// assessment of 2022 is 000045. On an empty table COALESCE gives 0, so numbering starts at 1. The
// CPF, CNPJ and RECEITA columns come from left joins, so a row whose party or account is absent
// still opens.
fw::forms::RecordModuleSettings configuracao()
{
    return {
        .table = QStringLiteral("ITBI"),
        .keys = {{QStringLiteral("IDITBI"), 6}, {QStringLiteral("ANO"), 4}},
        .sqlDados = QStringLiteral(
            "SELECT\n  A.IDITBI,\n  A.ANO,\n  A.D_EMISSAO,\n  A.I_IDADQUIRENTE,\n  A.I_IDTRANSMITENTE,\n  A.IDIMOVEL,\n"
            "  A.N_VSEMFINANC,\n  A.N_ALIQUOTASF,\n  A.N_ITBISF,\n  A.N_VCOMFINANC,\n  A.N_ALIQUOTACF,\n  A.N_ITBICF,\n"
            "  A.N_ITBI,\n  A.N_VIMOVEL,\n  A.DESCRICAOIMOVEL,\n  A.OBS,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n"
            "  A.BB_ASC,\n  A.D_LIBERACAO,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n"
            "  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n  A.BB_BANCOBAIXA,\n"
            "  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n  A.BRADESCO_12,\n  A.DIGITADO,\n  A.ALTERADO,\n"
            "  A.N_IDADE,\n  A.LOCALIZACAO,\n  A.PAVIMENTO,\n  A.UTILIZACAO,\n  A.DOCUMENTOLEGAL,\n  A.CARTORIO,\n"
            "  A.LIVRO,\n  A.FOLHAS,\n  A.D_REGISTRO,\n  A.TIPO_TRANSMISSAO,\n  A.NATUREZA_TRANSMISSAO,\n  A.ISENTO,\n"
            "  A.IDRECEITA,\n  B.CPF AS CPF_ADQUIRENTE,\n  B.CNPJ AS CNPJ_ADQUIRENTE,\n  C.CPF AS CPF_TRANSMITENTE,\n"
            "  C.CNPJ AS CNPJ_TRANSMITENTE,\n  E.RECEITA\nFROM ITBI A\n"
            "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDADQUIRENTE\n"
            "LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = A.I_IDTRANSMITENTE\n"
            "LEFT JOIN RECEITAS E ON E.IDRECEITA = A.IDRECEITA\n"
            "WHERE A.IDITBI = :UM AND A.ANO = :DOIS\n"),
        .sqlPesquisa = QStringLiteral(
            "SELECT\n  A.IDITBI,\n  UPPER(A.ANO) AS ANO,\n  A.D_EMISSAO,\n  B.CONTRIBUINTE AS ADQUIRENTE,\n"
            "  B.CPF AS CPF_ADQUIRENTE,\n  B.CNPJ AS CNPJ_ADQUIRENTE,\n  C.CONTRIBUINTE AS TRANSMITENTE,\n"
            "  C.CPF AS CPF_TRANSMITENTE,\n  C.CNPJ AS CNPJ_TRANSMITENTE\nFROM ITBI A\n"
            "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDADQUIRENTE\n"
            "LEFT JOIN CONTRIBUINTES C ON C.I_IDCONTRIBUINTE = A.I_IDTRANSMITENTE\n"
            "ORDER BY A.IDITBI, A.ANO\n"),
        .sqlPesquisaC = QStringLiteral("SELECT\n  IDITBI,\n  ANO,\n  D_EMISSAO\nFROM ITBI\n"),
        .newKeySql = QStringLiteral("SELECT COALESCE(MAX(IDITBI),'0') FROM ITBI"),
        .formats = formatos(),
    };
}

QVariant dinheiro(const Decimal& valor) { return QVariant::fromValue(valor); }

// The tax on one base: its share at the rate when both are positive, to the cent (half away from zero).
Decimal imposto(const Decimal& base, const Decimal& aliquota)
{
    if (base <= Decimal() || aliquota <= Decimal()) return {};
    // For example 1000.50 at 3.87 gives 38.71935, stored as 38.72.
    return (base * aliquota / Decimal(100LL)).rounded(2);
}

}  // namespace

// The bank identification is built from number and year, with a two-digit year in the Bradesco
// variant: 000045 of 2022 follows the code 07 as 0000452022 in one and as 00004522 in the other.
TdmITBI::TdmITBI(QObject* parent)
    : ModuloCobranca(configuracao(),
                     {.CodigoTributo = QStringLiteral("07"),
                      .Identificacao = {{QStringLiteral("IDITBI")}, {QStringLiteral("ANO")}},
                      .IdentificacaoBradesco = {{QStringLiteral("IDITBI")}, core::AnoDoisDigitos()},
                      .DescricaoPix = QStringLiteral("ITBI")},
                     parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
    // The seller has a list of its own, so reloading one chooser leaves the other's entries as
    // they were.
    cdsContribuintes2 = core::addListaContribuintes(*this, QStringLiteral("Contribuintes2"));
}

void TdmITBI::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmITBI::abreContribuintes2() { core::abreContribuintes(*cdsContribuintes2); }

void TdmITBI::defaults(ClientDataset& row)
{
    row[QStringLiteral("IDRECEITA")] = core::ReceitaITBI;
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("D_EMISSAO")] = core::Hoje();
    row[QStringLiteral("D_VENCIMENTO")] = core::Hoje();
    // The zeros must be written before ISENTO below, whose handler fills in the fee and the rates;
    // in the opposite order they would be wiped.
    for (const char* coluna : kValores) row[QLatin1String(coluna)] = dinheiro(Decimal());
    row[QStringLiteral("TIPO_TRANSMISSAO")] = QStringLiteral("INTER VIVOS");
    row[QStringLiteral("NATUREZA_TRANSMISSAO")] = QStringLiteral("COMPRA E VENDA");
    row[QStringLiteral("ISENTO")] = QStringLiteral("N");  // the taxed branch: the fee and both default rates
}

void TdmITBI::declareFields(ClientDataset& row)
{
    // Only inputs are bound here; the derived columns stay unbound, so writing them does not start
    // another recalculation.
    for (const char* coluna : kEntradas)
        row[QLatin1String(coluna)].onChange = [this](Field&) { cdsDadosN_VSEMFINANCChange(); };
    row[QStringLiteral("ISENTO")].onChange = [this](Field&) { cdsDadosISENTOChange(); };
    row[QStringLiteral("I_IDADQUIRENTE")].onChange = [this](Field&) { cdsDadosI_IDADQUIRENTEChange(); };
    row[QStringLiteral("I_IDTRANSMITENTE")].onChange = [this](Field&) { cdsDadosI_IDTRANSMITENTEChange(); };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

// Each tax is stored to the cent; every later step adds the stored amounts, so the row, its total and its
// bar code agree.
void TdmITBI::cdsDadosN_VSEMFINANCChange()
{
    // A nested call returns at once and leaves the work to the one already running.
    if (recalculando_) return;
    recalculando_ = true;
    ClientDataset& row = *cdsDados;
    // Reads the row afresh at each use, so a step sees what the step before it stored. The order
    // of the assignments below therefore matters: both taxes, their sum, then the charge and the
    // total.
    const auto v = [&](const char* coluna) { return row.field(QLatin1String(coluna)).asDecimal(); };
    row[QStringLiteral("N_ITBISF")] = dinheiro(imposto(v("N_VSEMFINANC"), v("N_ALIQUOTASF")));
    row[QStringLiteral("N_ITBICF")] = dinheiro(imposto(v("N_VCOMFINANC"), v("N_ALIQUOTACF")));
    row[QStringLiteral("N_ITBI")] = dinheiro(v("N_ITBISF") + v("N_ITBICF"));
    row[QStringLiteral("N_VIMOVEL")] = dinheiro(v("N_VSEMFINANC") + v("N_VCOMFINANC"));
    row[QStringLiteral("N_VALOR")] = dinheiro(v("N_ITBI"));
    // There is no floor at zero: 38.72 of tax plus a fee of 5.00 less a discount of 100.00 gives
    // -56.28.
    row[QStringLiteral("N_VALORFINAL")] =
        dinheiro(v("N_VALOR") + v("N_TEXPEDIENTE") + v("N_MULTA") + v("N_JUROS") - v("N_DESCONTO"));
    recalculando_ = false;
}

void TdmITBI::cdsDadosISENTOChange()
{
    ClientDataset& row = *cdsDados;
    if (row.field(QStringLiteral("ISENTO")).asString() == u"S") {
        // N_VIMOVEL is cleared here as well, but the recalculation that follows rebuilds it from
        // the two values, which are not in this list.
        for (const char* coluna : kZeradosIsento) row[QLatin1String(coluna)] = dinheiro(Decimal());
        cdsDadosN_VSEMFINANCChange();
        return;
    }
    // Any ISENTO other than S lands here. Fine, interest and discount are not restored, so after
    // an exemption they remain 0.
    taxaExpediente();
    aliquotaPadrao(QStringLiteral("N_ALIQUOTASF"));
    aliquotaPadrao(QStringLiteral("N_ALIQUOTACF"));
}

void TdmITBI::taxaExpediente()
{
    // The fee follows today's date, not the row's D_EMISSAO.
    cdsDados->field(QStringLiteral("N_TEXPEDIENTE")).setValue(dinheiro(core::TaxaExpedienteVigente(core::Hoje())));
}

void TdmITBI::aliquotaPadrao(const QString& campo)
{
    // Any field name other than N_ALIQUOTASF selects the ALIQUOTAITBI_CF table.
    const QString tabela = campo == u"N_ALIQUOTASF" ? QStringLiteral("ALIQUOTAITBI_SF") : QStringLiteral("ALIQUOTAITBI_CF");
    // Writing the field sets off the recalculation; with no usable rate the default is 0, and so
    // is the tax on that base.
    cdsDados->field(campo).setValue(dinheiro(documents::LeAliquotasITBI(*sqlBusca->connection(), tabela, core::Hoje()).padrao));
}

void TdmITBI::cdsDadosI_IDADQUIRENTEChange()
{
    core::preencheCPFCNPJ(*this, QStringLiteral("I_IDADQUIRENTE"), QStringLiteral("CPF_ADQUIRENTE"),
                          QStringLiteral("CNPJ_ADQUIRENTE"));
}

void TdmITBI::cdsDadosI_IDTRANSMITENTEChange()
{
    core::preencheCPFCNPJ(*this, QStringLiteral("I_IDTRANSMITENTE"), QStringLiteral("CPF_TRANSMITENTE"),
                          QStringLiteral("CNPJ_TRANSMITENTE"));
}

void TdmITBI::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }
