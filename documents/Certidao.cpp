/*
 * Issues the taxpayer certificate and charges its fee, with one data module and one form over the
 * same CERTIDAO row. CobrancaCertidao describes the charge to the shared fee code, and TdmCertidao
 * adds the queries, the starting dates and the CPF and CNPJ that follow the taxpayer.
 * TFrm_Certidao lays out the fields, puts today's fee on a new row and leaves printing, releases
 * and settlement to the menu built from acoes(). Control names tie these parts together: the locks
 * and the menu refer to the names given in the form's constructor.
 */
#include "documents/Certidao.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/Messages.h"
#include <QAction>
#include <QGridLayout>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace documents {

// A charge is identified by the tribute code followed by the listed columns: certificate 000045 of
// 2022 gives 10 000045 2022. The Bradesco identification takes the year with two digits, 10 000045
// 22.
const core::CobrancaTaxa CobrancaCertidao{
    .Tabela = QStringLiteral("CERTIDAO"),
    .Chaves = {{QStringLiteral("IDCERTIDAO"), 6}, {QStringLiteral("ANO"), 4}},
    .Documento = {.Tabela = QStringLiteral("CERTIDAO"),
                  .CodigoTributo = QStringLiteral("10"),
                  .Identificacao = {{QStringLiteral("IDCERTIDAO")}, {QStringLiteral("ANO")}},
                  .IdentificacaoBradesco = {{QStringLiteral("IDCERTIDAO")}, core::AnoDoisDigitos()},
                  .DescricaoPix = QStringLiteral("Certidao Negativa")},
    .MultaEJuros = false,
    .Boleto = QStringLiteral("TFrm_Boleto19")};

// The result is added to the issue date: issued on 10/01/2022, a certificate runs to 09/07/2022
// with 180 days, to 10/04/2022 with 90 and to 11/03/2022 with 60.
int DiasValidadeCertidao(int codigoCliente)
{
    switch (codigoCliente) {
    case 1: return 180;
    case 25: return 90;
    default: return 60;
    }
}

}  // namespace documents

// UM and DOIS are the number and the year, the same parameter names that acoes() fills for the
// printouts. The LEFT JOIN keeps a certificate whose taxpayer is empty or unknown, with CPF and
// CNPJ null; an inner join would make such a row impossible to open. sqlPesquisaC reads CERTIDAO
// alone, so composedColumns in configuracao() can offer no taxpayer column.
TdmCertidao::TdmCertidao(QObject* parent)
    : ModuloTaxa(documents::CobrancaCertidao,
                 {.sqlDados = QStringLiteral(
                      "SELECT\n  A.IDCERTIDAO,\n  A.ANO,\n  A.I_IDCONTRIBUINTE,\n  A.D_EMISSAO,\n  A.D_VALIDADE,\n"
                      "  A.B_OBSERVACAO,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n  A.BB_ASC,\n"
                      "  A.D_LIBERACAO,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n"
                      "  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_PAGAMENTO,\n  A.N_PAGAMENTO,\n  A.BB_BANCOBAIXA,\n"
                      "  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n  A.BRADESCO_12,\n  A.DIGITADO,\n"
                      "  A.ALTERADO,\n  B.CPF,\n  B.CNPJ\nFROM CERTIDAO A\n"
                      "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                      "WHERE A.IDCERTIDAO = :UM AND A.ANO = :DOIS\n"),
                  .sqlPesquisa = QStringLiteral(
                      "SELECT\n  A.IDCERTIDAO,\n  A.ANO,\n  A.D_EMISSAO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ\n"
                      "FROM CERTIDAO A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                      "ORDER BY A.IDCERTIDAO, A.ANO\n"),
                  .sqlPesquisaC = QStringLiteral("SELECT\n  IDCERTIDAO,\n  ANO,\n  D_EMISSAO\nFROM CERTIDAO\n"),
                  .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
                 parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
}

void TdmCertidao::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmCertidao::defaults(ClientDataset& row)
{
    ModuloTaxa::defaults(row);
    // Read once, so that issue, validity and due date agree even when the row is created around
    // midnight.
    const QDate hoje = core::Hoje();
    row[QStringLiteral("D_EMISSAO")] = hoje;
    // The client code is read for each new row; a stored certificate keeps the validity it was
    // given.
    row[QStringLiteral("D_VALIDADE")] = hoje.addDays(documents::DiasValidadeCertidao(core::CodigoCliente));
    row[QStringLiteral("D_VENCIMENTO")] = hoje;
}

void TdmCertidao::declareFields(ClientDataset& row)
{
    ModuloTaxa::declareFields(row);
    // C1J and C90J are both bound to this column, so hooking the column rather than a control
    // covers a typed code and a chosen name alike. CPF and CNPJ come from the join in sqlDados,
    // which a change of the code does not run again.
    row[QStringLiteral("I_IDCONTRIBUINTE")].onChange = [this](Field&) { cdsDadosI_IDCONTRIBUINTEChange(); };
}

void TdmCertidao::cdsDadosI_IDCONTRIBUINTEChange() { core::preencheCPFCNPJ(*this); }

namespace {

// Serves as the menu caption in acoes() and as the lookup key in CeridoNegativadeBoletos1Click, so
// the two stay in step when the wording changes.
const QString kCertidao = QStringLiteral("Certidão Negativa de Débitos");

fw::forms::RecordFormSettings configuracao()
{
    const QString chave = QStringLiteral("IDCERTIDAO");
    // Built anew for each form, so the opening year is AnoTrabalho at that moment; a later change
    // of year reaches forms created afterwards. zeroFill(6) turns a typed 45 into 000045, the
    // width declared in CobrancaCertidao.
    fw::forms::RecordFormSettings s{
        .titulo = QStringLiteral("Certidão Negativa"),
        .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
        .focusAfterNovo = QStringLiteral("C21J"),
        .focusAfterAlterar = QStringLiteral("C21J"),
        .deletionGuard = fw::forms::DeletionGuard::Administrador,
        .searchColumns = {{chave, QStringLiteral("Registro"), 80},
                          {QStringLiteral("ANO"), QStringLiteral("Ano"), 45},
                          {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 90},
                          {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 320},
                          {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                          {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130}},
        .composedColumns = {{chave, QStringLiteral("Registro"), 100},
                            {QStringLiteral("ANO"), QStringLiteral("Ano"), 80},
                            {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
        .normalisers = {{chave, fw::forms::zeroFill(6)}},
        .maskedDocumentSearch = false,
        // The fee, once opened, stays open until the next state switch; the other three for one visit.
        .lockedFields = {{QStringLiteral("C500J"), true}}};
    s.messages.authorisationRefused = core::NaoAutorizadoPeloAdministrador;
    return s;
}

// The certificate (decided at print) and its slip, the releases of the four amounts, and the settlement
// fields' menu; every guard is the administrator's but the manual settlement's.
core::MenuCobranca acoes()
{
    const QList<QPair<QString, core::ValorDaLinha>> linha = {
        {QStringLiteral("UM"), core::Coluna(QStringLiteral("IDCERTIDAO"))},
        {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("ANO"))}};
    // A copy, so that CONTRIB goes to the certificate report alone and the slip keeps just the two
    // key parameters.
    QList<QPair<QString, core::ValorDaLinha>> certidao = linha;
    certidao.append({QStringLiteral("CONTRIB"), core::Coluna(QStringLiteral("I_IDCONTRIBUINTE"))});
    // Of the two printouts, the slip alone carries recusaPago: a paid fee is not to be charged
    // again, while the certificate can still be printed after payment. pagoAntes puts that refusal
    // ahead of the one for a row still being edited. The control names here have to match those
    // given in the TFrm_Certidao constructor.
    return {.itens = {core::Impressao(kCertidao,
                                      {.relatorio = QStringLiteral("CertidaoContribuinte"),
                                       .parametros = certidao,
                                       .somenteNavegando = true}),
                      core::Impressao(QStringLiteral("Boleto"),
                                      {.relatorio = QStringLiteral("TFrm_Boleto19"),
                                       .parametros = linha,
                                       .somenteNavegando = true,
                                       .recusaPago = QStringLiteral(
                                           "Atenção, procedimento cancelado, documento já foi baixado."),
                                       .pagoAntes = true}),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J"))},
            .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")},
            .guardaRemoverBaixa = core::Autorizacao::Administrador};
}

}  // namespace

TFrm_Certidao::TFrm_Certidao(QWidget* owner) : RecordForm(owner, configuracao(), new TdmCertidao)
{
    // Done ahead of the fields because C90J takes its list from this dataset.
    dm()->abreContribuintes();

    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addDisplayOnly(QStringLiteral("Registro"), QStringLiteral("DDD"), QStringLiteral("IDCERTIDAO"), nullptr, 0, 0);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("DDD1"), QStringLiteral("ANO"), nullptr, 0, 1);
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDCONTRIBUINTE"),
                    nullptr, 2, 0);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 3);
    auto* c21j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C21J")),
                     QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    auto* c22 = add(QStringLiteral("Data de Validade"), new fw::ui::DBDateEdit(QStringLiteral("C22")),
                    QStringLiteral("D_VALIDADE"), nullptr, 0, 3);
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("TTTT"), QStringLiteral("CPF"), nullptr, 4, 0, 2);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("TTTTR"), QStringLiteral("CNPJ"), nullptr, 4, 2, 2);
    auto* c100 = add(QStringLiteral("Observações"), new fw::ui::DBMemo(QStringLiteral("C100")),
                     QStringLiteral("B_OBSERVACAO"), nullptr, 6, 0, 6);
    c100->setEnterBreaksLine();
    auto* c77 = add(QStringLiteral("Valor"), new DBEdit(QStringLiteral("c77")), QStringLiteral("N_VALOR"), nullptr, 8, 0);
    QList<QWidget*> valores;
    const struct {
        const char *nome, *legenda, *coluna;
    } taxas[] = {{"C500J", "Taxa Expediente", "N_TEXPEDIENTE"},
                 {"C600J", "Multa", "N_MULTA"},
                 {"C700J", "Juros", "N_JUROS"},
                 {"C800J", "Desconto", "N_DESCONTO"}};
    // The amounts fill columns 1 to 4 of row 8, between the value in column 0 and the final amount
    // in column 5. Their names in the table are the ones the releases in acoes() refer to.
    for (int i = 0; i < 4; ++i)
        valores << add(QString::fromUtf8(taxas[i].legenda), new DBEdit(QLatin1String(taxas[i].nome)),
                       QLatin1String(taxas[i].coluna), nullptr, 8, i + 1);
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, 8, 5);
    auto* c50j = add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C50J")),
                     QStringLiteral("D_VENCIMENTO"), nullptr, 10, 0);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("oiiiii3"), QStringLiteral("D_LIBERACAO"), nullptr, 10, 1);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("oiii4"), QStringLiteral("N_PAGAMENTO"), nullptr, 10, 2);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("oiiiii5"), QStringLiteral("D_PAGAMENTO"), nullptr, 10, 3);

    QList<QWidget*> ordem{c21j, c22, c1j, C90J, c100, c77};
    ordem << valores << c50j << Botao_Salvar;
    // setTabOrder puts its second widget right after the first, so the pairs have to be linked
    // from front to back.
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Certidao::SpeedButton2Click);
    // Comes last because the menu refers to fields added above.
    Acoes = new core::AcoesCobranca(*this, acoes());
}

// The fee in force today, open for typing on a new row (the fine, interest and discount stay locked).
void TFrm_Certidao::afterNovo()
{
    // Set through the field, so the final amount follows at once: with a fee of 5.00 and no other
    // amount it becomes 5.00.
    cdsDados()->field(QStringLiteral("N_TEXPEDIENTE")).setValue(QVariant::fromValue(core::TaxaExpedienteVigente(core::Hoje())));
    unlockField(QStringLiteral("C500J"));
    if (auto* c21j = findChild<QWidget*>(QStringLiteral("C21J"))) c21j->setFocus();
}

// Any amount may be 0: only the due date is required.
bool TFrm_Certidao::formChecks()
{
    // A total of zero passes; an empty due date stops the save and leaves the row open for
    // correction.
    return core::ConfereValorFinalEVencimento(*cdsDados(), core::ValorFinalAceito::Qualquer);
}

// Triggering the menu action rather than printing directly keeps the guards set in acoes() in
// force. The item is found by its caption.
void TFrm_Certidao::CeridoNegativadeBoletos1Click() { Acoes->item(kCertidao)->trigger(); }

void TFrm_Certidao::Boleto1Click() { Acoes->item(QStringLiteral("Boleto"))->trigger(); }

void TFrm_Certidao::SpeedButton2Click() { core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J}); }

FISCORA_REGISTER_WINDOW(TFrm_Certidao)
