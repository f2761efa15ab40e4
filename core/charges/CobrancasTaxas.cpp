/*
 * Describes municipal charges as constant data and derives their popup menu and form settings from
 * it. Each charge names its table, key columns, the pieces of the record that make up its document
 * and Bradesco numbers, and its slip report; two helpers build the groups that differ only in a
 * few texts. MenuDaCobranca turns such a description into popup items, reading the same key
 * columns for the slip's parameters. ComVariante is independent of the charges and only adjusts
 * form settings. The constants are built at program start in the order written, so the strings and
 * lists they use must stay above them.
 */
#include "core/charges/CobrancasTaxas.h"

using fw::forms::KeyColumn;
using fw::forms::NewKeyRule;

namespace core {
namespace {

const QString kAno = QStringLiteral("ANO");

// "01.002.0015": the nine digits of the lot, and the six of the short form (characters 2, 5-6 and 9-11).
const QList<TrechoIdentificacao> kLote = {{QStringLiteral("IDLOTE"), 0, 2}, {QStringLiteral("IDLOTE"), 3, 3},
                                          {QStringLiteral("IDLOTE"), 7, 4}};
// Offsets count from zero and include the dots of the lot, so these pieces depend on the
// ##.###.#### layout. For "01.002.0015" they take "1", "02" and "015", giving 102015, where kLote
// gives 010020015.
const QList<TrechoIdentificacao> kLoteCurto = {{QStringLiteral("IDLOTE"), 1, 1}, {QStringLiteral("IDLOTE"), 4, 2},
                                               {QStringLiteral("IDLOTE"), 8, 3}};
// For document "000123" the piece is "23"; the first four characters don't enter either number.
const TrechoIdentificacao kDocumento{QStringLiteral("DOCUMENTO"), 4, 2};  // characters 5-6 of the document

// A fee of one fair inscription: the instalment is typed, no fine and no remittance.
CobrancaTaxa taxaFeira(const QString& tabela, const QString& codigo, const QString& pix, const QString& boleto)
{
    const QString inscricao = QStringLiteral("IDINSCRICAO"), parcela = QStringLiteral("PARCELA");
    // The document key puts the year before the instalment, unlike the record key, which ends with
    // the year. The Bradesco number has room for two instalment digits, so it skips the first of
    // the three: inscription 000123, instalment 012, year 2023 give 000123, 2023, 012 for the
    // document and 000123, 12, 3 for Bradesco.
    return {.Tabela = tabela,
            .Chaves = {{inscricao, 6}, {parcela, 3}, {kAno, 4}},
            .Numero = NewKeyRule::Typed,
            .Documento = {.Tabela = tabela,
                          .CodigoTributo = codigo,
                          .Identificacao = {{inscricao}, {kAno}, {parcela}},
                          .IdentificacaoBradesco = {{inscricao}, {parcela, 1, 2}, QuartoDigitoAno()},
                          .DescricaoPix = pix},
            .MultaEJuros = false,
            .Boleto = boleto};
}

// A charge of one cemetery lot: lot, typed document and year; no remittance.
CobrancaTaxa cobrancaLote(const QString& tabela, const QString& codigo, const QString& pix, const QString& boleto)
{
    // The width of 11 counts the two dots, matching the mask under Formatos; changing either one
    // means changing the offsets in kLote and kLoteCurto too. With lot "01.002.0015", document
    // "000123" and year 2023, the pieces are 010020015, 23, 2023 for the document and 102015, 23,
    // 3 for Bradesco.
    return {.Tabela = tabela,
            .Chaves = {{QStringLiteral("IDLOTE"), 11, true}, {QStringLiteral("DOCUMENTO"), 6}, {kAno, 4}},
            .Numero = NewKeyRule::Typed,
            .Documento = {.Tabela = tabela,
                          .CodigoTributo = codigo,
                          .Identificacao = kLote + QList<TrechoIdentificacao>{kDocumento, {kAno}},
                          .IdentificacaoBradesco = kLoteCurto + QList<TrechoIdentificacao>{kDocumento, QuartoDigitoAno()},
                          .DescricaoPix = pix,
                          .Formatos = {{QStringLiteral("IDLOTE"), QStringLiteral("##.###.####"), QStringLiteral("O lote")}}},
            .Boleto = boleto};
}

}  // namespace

// The one charge here with a remittance, so the one whose menu gains the Bradesco remittance item.
// Its key has no instalment or lot, which is why the remittance gets fixed texts for those and
// takes only the document from the record.
const CobrancaTaxa OutrasTaxas{
    .Tabela = QStringLiteral("OUTRASTAXAS"),
    .Chaves = {{QStringLiteral("IDTAXA"), 6}, {kAno, 4}},
    .Documento = {.Tabela = QStringLiteral("OUTRASTAXAS"),
                  .CodigoTributo = QStringLiteral("11"),
                  .Identificacao = {{QStringLiteral("IDTAXA")}, {kAno}},
                  .IdentificacaoBradesco = {{QStringLiteral("IDTAXA")}, AnoDoisDigitos()},
                  .DescricaoPix = QStringLiteral("Outras Taxas")},
    .Remessa = RemessaCobranca{.tributo = QStringLiteral("OUTRAS TAXAS"),
                               .chave = Fixo(QStringLiteral("0.000.000.0000.0000")),
                               .documento = Coluna(QStringLiteral("IDTAXA")),
                               .parcela = Fixo(QStringLiteral("00"))},
    .Boleto = QStringLiteral("TFrm_Boleto5")};

// Unlike the three fair fees below, its key has no instalment and its number isn't set to Typed.
// Turning MultaEJuros off keeps the fine and interest item out of its menu.
const CobrancaTaxa Feira{.Tabela = QStringLiteral("FEIRA"),
                         .Chaves = {{QStringLiteral("IDFEIRA"), 6}, {kAno, 4}},
                         .Documento = {.Tabela = QStringLiteral("FEIRA"),
                                       .CodigoTributo = QStringLiteral("13"),
                                       .Identificacao = {{QStringLiteral("IDFEIRA")}, {kAno, 0, 4}},
                                       .IdentificacaoBradesco = {{QStringLiteral("IDFEIRA")}, AnoDoisDigitos()},
                                       .Caixa = PoliticaCaixa::SempreDocumento,
                                       .DescricaoPix = QStringLiteral("Feira")},
                         .TaxaExpedienteNoNovo = false,
                         .MultaEJuros = false,
                         .Boleto = QStringLiteral("TFrm_Boleto18")};

const CobrancaTaxa FeiraAbate = taxaFeira(QStringLiteral("FEIRA_ABATE"), QStringLiteral("28"), QStringLiteral("Feira Abate"),
                                          QStringLiteral("TFrm_Boleto30"));
const CobrancaTaxa FeiraMetros = taxaFeira(QStringLiteral("FEIRA_METROS"), QStringLiteral("29"),
                                           QStringLiteral("Feira Metros"), QStringLiteral("TFrm_Boleto31"));
const CobrancaTaxa FeiraTarimba = taxaFeira(QStringLiteral("FEIRA_TARIMBA"), QStringLiteral("30"),
                                            QStringLiteral("Feira Tarimba"), QStringLiteral("TFrm_Boleto32"));

// The three lot charges take identical pieces from the record, so the same lot, document and year
// give the same pieces in each; the table and tax code tell them apart.
const CobrancaTaxa LotesVendas = cobrancaLote(QStringLiteral("LOTESVENDAS"), QStringLiteral("19"),
                                              QStringLiteral("Lotes Venda"), QStringLiteral("TFrm_Boleto14"));
const CobrancaTaxa LotesTaxas = cobrancaLote(QStringLiteral("LOTESTAXAS"), QStringLiteral("21"),
                                             QStringLiteral("Lotes Taxas"), QStringLiteral("TFrm_Boleto13"));
const CobrancaTaxa LotesGuias = cobrancaLote(QStringLiteral("LOTESGUIAS"), QStringLiteral("20"),
                                             QStringLiteral("Lotes Guia"), QStringLiteral("TFrm_Boleto15"));

// The yearly fee of a taxi point: point, typed instalment and year; the year's first four characters in the
// document key and its last one in the Bradesco number (2012 and 2022 share it: the twin guard refuses the second).
const CobrancaTaxa Taxi{.Tabela = QStringLiteral("TAXI"),
                        .Chaves = {{QStringLiteral("IDPONTO"), 6}, {QStringLiteral("PARCELA"), 2}, {kAno, 4}},
                        .Numero = NewKeyRule::Typed,
                        .Documento = {.Tabela = QStringLiteral("TAXI"),
                                      .CodigoTributo = QStringLiteral("06"),
                                      .Identificacao = {{QStringLiteral("IDPONTO")}, {QStringLiteral("PARCELA")}, {kAno, 0, 4}},
                                      .IdentificacaoBradesco = {{QStringLiteral("IDPONTO")}, {QStringLiteral("PARCELA")},
                                                                QuartoDigitoAno()},
                                      .DescricaoPix = QStringLiteral("TAXI")},
                        .Boleto = QStringLiteral("TFrm_Boleto6")};

// Builds the popup from the charge's description alone, so a new charge needs no menu code of its
// own.
MenuCobranca MenuDaCobranca(const CobrancaTaxa& cobranca)
{
    ImpressaoCobranca boleto{.relatorio = cobranca.Boleto};
    // Parameters are named by position in Chaves, so reordering a charge's keys changes which
    // column its slip report receives under each name. Taxi passes IDPONTO, PARCELA and ANO, in
    // that order; OutrasTaxas passes just two.
    for (qsizetype i = 0; i < cobranca.Chaves.size(); ++i)
        boleto.parametros.append({fw::forms::RecordModule::keyParam(int(i)), Coluna(cobranca.Chaves[i].name)});
    // These five items are common to every charge, with the slip first; the optional ones go after
    // them, so the positions of these don't vary between charges.
    MenuCobranca menu{.itens = {Impressao(QStringLiteral("Boleto"), boleto),
                                Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                                Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                                Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                                Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J"))},
                      .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")}};
    if (cobranca.MultaEJuros) menu.itens << MultaEJuros();
    // The item and the data it works from are set together; without a remittance the optional must
    // not be dereferenced, and menu.remessa keeps its default.
    if (cobranca.Remessa) {
        menu.itens << RemessaBradesco(QStringLiteral("Remessa do Banco Bradesco"));
        menu.remessa = *cobranca.Remessa;
    }
    return menu;
}

// Works on its own copy of the settings and replaces only governedKinds and searchPages; whatever
// the caller put in those two is overwritten, and the rest comes back unchanged.
fw::forms::RecordFormSettings ComVariante(VarianteQuadro variante, fw::forms::RecordFormSettings settings)
{
    using fw::ui::ControlKind;
    using fw::forms::SearchPages;
    const QSet<ControlKind> edicao = {ControlKind::Edit, ControlKind::ComboBox, ControlKind::CheckBox};
    // Each set extends the one before: the library and lookup combos are added here, and the Memo
    // variant adds memos on top.
    const QSet<ControlKind> completa = edicao + QSet<ControlKind>{ControlKind::LibraryComboBox, ControlKind::LookupComboBox};
    // There is no default branch: a variant added to the enumeration without a case here would
    // return the caller's settings untouched.
    switch (variante) {
    case VarianteQuadro::Completa: settings.governedKinds = completa; settings.searchPages = SearchPages::Both; break;
    case VarianteQuadro::Memo:
        settings.governedKinds = completa + QSet<ControlKind>{ControlKind::Memo};
        settings.searchPages = SearchPages::Both;
        break;
    case VarianteQuadro::UmaPagina: settings.governedKinds = completa; settings.searchPages = SearchPages::SimpleOnly; break;
    case VarianteQuadro::SemPagina: settings.governedKinds = completa; settings.searchPages = SearchPages::None; break;
    case VarianteQuadro::SoEdicao: settings.governedKinds = edicao; settings.searchPages = SearchPages::Both; break;
    case VarianteQuadro::SoEdicaoUmaPagina:
        settings.governedKinds = edicao;
        settings.searchPages = SearchPages::SimpleOnly;
        break;
    }
    return settings;
}

}  // namespace core
