/*
 * Builds the edit form of one permit or habite-se kind from its EspecieAlvara. The constructor
 * passes the kind to configuracao for the search pages and the opening record, then adds the
 * controls, chains their tab order and, last, builds the popup from acoes. Settings and popup
 * refer to controls by name, so a control renamed in the constructor must be renamed in
 * configuracao and acoes too. The two overridden hooks put the fee into a new row and check the
 * final amount and due date.
 */
#include "permits/FormularioAlvara.h"
#include "core/Globals.h"
#include "core/charges/AcoesCobranca.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QPushButton>

using fw::forms::SearchColumn;
using fw::ui::DBEdit;

namespace permits {
namespace {

// The key column comes from Chave in both column lists and in the normaliser, so a kind keyed by
// IDHABITESE is searched exactly like one keyed by IDALVARA.
fw::forms::RecordFormSettings configuracao(const EspecieAlvara& e)
{
    const QString& k = e.Chave;
    // The form opens on number 000001 of the working year. Numbers are stored with six digits, so
    // a typed 31 has to be filled to 000031 or it would not match the stored key. C21J, the issue
    // date added in the constructor, takes the focus both for a new row and for a change.
    return {.titulo = e.Titulo,
            .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
            .focusAfterNovo = QStringLiteral("C21J"),
            .focusAfterAlterar = QStringLiteral("C21J"),
            .deletionGuard = fw::forms::DeletionGuard::Avancado,
            .searchColumns = {{k, e.TituloChave, 100},
                              {QStringLiteral("ANO"), QStringLiteral("Ano"), 40},
                              {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), e.LarguraEmissao},
                              {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 300},
                              {QStringLiteral("CPF"), QStringLiteral("CPF"), 100},
                              {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120}},
            .composedColumns = {{k, QStringLiteral("Código"), 100},
                                {QStringLiteral("ANO"), QStringLiteral("Ano"), 110},
                                {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
            .normalisers = {{k, fw::forms::zeroFill(6)}},
            .maskedDocumentSearch = false};
}

// The permit or habite-se and its slip, the releases of the four amounts, and the settlement fields' menu.
core::MenuCobranca acoes(const EspecieAlvara& e)
{
    // UM and DOIS must keep these names: they fill :UM and :DOIS in the WHERE clause that the slip
    // and the document share. The number alone does not identify a row, so the year goes with it.
    const QList<QPair<QString, core::ValorDaLinha>> linha = {{QStringLiteral("UM"), core::Coluna(e.Chave)},
                                                              {QStringLiteral("DOIS"), core::Coluna(QStringLiteral("ANO"))}};
    core::ImpressaoCobranca boleto{
        .relatorio = e.Boleto,
        .parametros = linha,
        .somenteNavegando = true,
        .recusaPago = QStringLiteral("Atenção, procedimento cancelado, documento já foi baixado."),
        .pagoAntes = true};
    // Both the kind's flag and the global setting must be on. The choice is made while the form is
    // being constructed, so a later change of UsaBoletoSICAP does not reach a form already open.
    if (e.BoletoSICAP && core::UsaBoletoSICAP) {
        using core::Coluna;
        boleto.relatorio = QStringLiteral("TFrm_Boleto_SICAP");
        // This list replaces UM and DOIS altogether: the SICAP slip receives the row's values
        // themselves instead of a key to query by. The refusal of paid rows and the browsing-only
        // rule set above stay in force.
        boleto.parametros = {{QStringLiteral("CODCONTRIBUINTE"), Coluna(QStringLiteral("I_IDCONTRIBUINTE"))},
                             {QStringLiteral("DOCUMENTO"), Coluna(e.Chave)},
                             {QStringLiteral("TITULO"), core::Fixo(e.TituloBoleto)}};
        // These parameters carry the same names as their columns, so one string serves for both.
        // With the three above, the slip gets 14 parameters.
        for (const char* c : {"N_VALOR", "N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO", "N_VALORFINAL",
                              "D_VENCIMENTO", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC", "ANO"})
            boleto.parametros.append({QLatin1String(c), Coluna(QLatin1String(c))});
    }
    // The document has no refusal for a paid row, unlike the slip. Each release names the control
    // it frees, and camposBaixa names the displays of release date, payment and payment date; all
    // of them are created in the constructor under these names.
    return {.itens = {core::Impressao(e.LegendaDocumento,
                                      {.relatorio = e.Documento, .parametros = linha, .somenteNavegando = true}),
                      core::Impressao(QStringLiteral("Boleto"), boleto),
                      core::Liberacao(QStringLiteral("Liberação - Taxa Expediente"), QStringLiteral("C500J")),
                      core::Liberacao(QStringLiteral("Liberação - Multa"), QStringLiteral("C600J")),
                      core::Liberacao(QStringLiteral("Liberação - Juros"), QStringLiteral("C700J")),
                      core::Liberacao(QStringLiteral("Liberação - Desconto"), QStringLiteral("C800J"))},
            .camposBaixa = {QStringLiteral("oiiiii3"), QStringLiteral("oiii4"), QStringLiteral("oiiiii5")}};
}

}  // namespace

void usaImovelPesquisado(fw::forms::RecordForm& form)
{
    using State = fw::data::ClientDataset::State;
    // A search closed without a choice leaves the row untouched.
    if (!core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), &form)) return;
    // The state is tested after the search, so the search also opens while the form is only
    // browsing, and its result is then dropped. Setting a field outside Insert or Edit is what the
    // test prevents.
    const State state = form.cdsDados()->state();
    if (state == State::Insert || state == State::Edit)
        form.cdsDados()->field(QStringLiteral("IDIMOVEL")).setValue(core::RetornoPesquisa[0]);
}

// The settings are read through modulo, because dm() and especie() depend on the base class, which
// is not constructed yet at that point. modulo must therefore not be null.
FormularioAlvara::FormularioAlvara(QWidget* owner, ModuloAlvara* modulo)
    : RecordForm(owner, configuracao(modulo->especie()), modulo)
{
    const QString& chave = especie().Chave;
    dm()->abreContribuintes();

    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addDisplayOnly(especie().RotuloNumero, QStringLiteral("DDD"), chave, nullptr, 0, 0);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("DDD1"), QStringLiteral("ANO"), nullptr, 0, 1);
    // C1J and C90J below are bound to the same column, so typing the code and picking the name are
    // two ways of setting one value.
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDCONTRIBUINTE"),
                    nullptr, 2, 0);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 3);
    auto* c21j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C21J")),
                     QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    auto* c24 = add(QStringLiteral("Tipo do Alvará"), new DBEdit(QStringLiteral("C24")), QStringLiteral("TIPOALVARA"),
                    nullptr, 4, 0, 3);
    c24->setUpperCase();
    // The control name comes from the kind, C100 by default; C100J further down is a different
    // control, the specifications memo.
    auto* c100 = add(QStringLiteral("Valor"), new DBEdit(especie().NomeValor), QStringLiteral("N_VALOR"), nullptr, 8, 0);
    QList<QWidget*> valores;
    // This table and colunas are paired by index: i = 1 gives C600J, "Multa", on N_MULTA. A new
    // amount needs an entry in both, the loop limit raised and, to be released from the popup, an
    // item in acoes.
    const std::pair<const char*, const char*> taxas[] = {
        {"C500J", "Taxa Expediente"}, {"C600J", "Multa"}, {"C700J", "Juros"}, {"C800J", "Desconto"}};
    const char* const colunas[] = {"N_TEXPEDIENTE", "N_MULTA", "N_JUROS", "N_DESCONTO"};
    for (int i = 0; i < 4; ++i)
        valores << add(QString::fromUtf8(taxas[i].second), new DBEdit(QLatin1String(taxas[i].first)),
                       QLatin1String(colunas[i]), nullptr, 8, i + 1);
    addDisplayOnly(QStringLiteral("Valor Final"), QStringLiteral("oiii2"), QStringLiteral("N_VALORFINAL"), nullptr, 8, 5);
    // Stays null for kinds without a validity date; the tab order below relies on that.
    QWidget* c22 = nullptr;
    if (especie().Validade)
        c22 = add(QStringLiteral("Data de Validade"), new fw::ui::DBDateEdit(QStringLiteral("C22")),
            QStringLiteral("D_VALIDADE"), nullptr, 0, 5);
    auto* c50j = add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C50J")),
                     QStringLiteral("D_VENCIMENTO"), nullptr, 10, 0);
    addDisplayOnly(QStringLiteral("Data Liberação"), QStringLiteral("oiiiii3"), QStringLiteral("D_LIBERACAO"), nullptr, 10, 1);
    addDisplayOnly(QStringLiteral("Pagamento"), QStringLiteral("oiii4"), QStringLiteral("N_PAGAMENTO"), nullptr, 10, 2);
    addDisplayOnly(QStringLiteral("Data Pagamento"), QStringLiteral("oiiiii5"), QStringLiteral("D_PAGAMENTO"), nullptr, 10, 3);
    addDisplayOnly(QStringLiteral("Código :"), QStringLiteral("DBText1"), QStringLiteral("IDRECEITA"), nullptr, 12, 0);
    addDisplayOnly(QStringLiteral("Receita Contábil :"), QStringLiteral("DBText2"), QStringLiteral("RECEITA"), nullptr, 12, 1, 4);
    auto* c300j = add(QStringLiteral("ID Imóvel"), new DBEdit(QStringLiteral("C300J")), QStringLiteral("IDIMOVEL"),
                      nullptr, 4, 3);
    SpeedButton3 = addShortcutButton(QStringLiteral("SpeedButton3"), QStringLiteral("Alt+&2"), 5, 4);
    auto* c100j = add(QStringLiteral("Especificações"), new fw::ui::DBMemo(QStringLiteral("C100J")),
                      QStringLiteral("ESPECIFICACOES"), nullptr, 6, 0, 6);
    c100j->setEnterBreaksLine();
    addDisplayOnly(QStringLiteral("CPF"), QStringLiteral("TTTT"), QStringLiteral("CPF"), nullptr, 0, 3);
    addDisplayOnly(QStringLiteral("CNPJ"), QStringLiteral("TTTTR"), QStringLiteral("CNPJ"), nullptr, 0, 4);

    // Display-only fields are left out, since nothing is typed in them.
    QList<QWidget*> ordem{c21j, c1j, C90J, c24, c300j, c100j, c100};
    // Position 1 puts the validity right after the issue date: C21J, C22, C1J and so on.
    if (c22) ordem.insert(1, c22);
    ordem << valores << c50j << Botao_Salvar;
    // setTabOrder links only two widgets at a time, so the chain is made pair by pair from the
    // second widget on. With the validity date there are 14 widgets and 13 links, ending at the
    // save button.
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    if (especie().GradeAntesDaProcura) setTabOrder(TabPesquisaS->DBGrid1, TabPesquisaS->Procura);

    connect(SpeedButton2, &QPushButton::clicked, this, &FormularioAlvara::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &FormularioAlvara::SpeedButton3Click);
    // Comes after all the controls, because the releases and settlement fields refer to them by
    // name.
    Acoes = new core::AcoesCobranca(*this, acoes(especie()));
}

void FormularioAlvara::afterNovo()
{
    // The fee is copied into the row when it is started, so a later change of the fee in force
    // does not alter a row through this method.
    cdsDados()->field(QStringLiteral("N_TEXPEDIENTE")).setValue(QVariant::fromValue(core::TaxaExpedienteVigente()));
}

bool FormularioAlvara::formChecks()
{
    // A final amount of 0 passes only for kinds with AceitaFinalZero; a final of -1 is refused for
    // every kind. The due date is checked in the same call.
    return core::ConfereValorFinalEVencimento(*cdsDados(), especie().AceitaFinalZero ? core::ValorFinalAceito::NaoNegativo
                                                                                   : core::ValorFinalAceito::Positivo);
}

void FormularioAlvara::SpeedButton2Click()
{
    // The column receives the taxpayer's code, and C90J is passed along as the list that shows the
    // same column.
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

void FormularioAlvara::SpeedButton3Click() { usaImovelPesquisado(*this); }

}  // namespace permits
