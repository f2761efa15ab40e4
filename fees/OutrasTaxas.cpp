/*
 * Builds the data module and the window for charging miscellaneous fees. The module supplies the
 * queries, the defaults of a new charge and two lookup lists, taxpayers and revenue accounts. The
 * window opens those lists, then creates its fields bound to the charge's columns, and finally
 * sets a tab order that differs from the order of creation. Saving, numbering and the popup
 * actions come from the shared fee classes it derives from. The two shortcut buttons open a
 * register and bring the chosen record back into the charge.
 */
#include "fees/OutrasTaxas.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include <QGridLayout>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::forms::SearchColumn;
using fw::ui::DBEdit;

namespace {

// Fits accounts such as 1.1.1.3.03.1.3.0; the dots are part of the key as it is stored in
// RECEITAS.
const QString kMascaraReceita = QStringLiteral("#.#.#.#.##.#.#.#");

}  // namespace

// The record query takes the code as :UM and the year as :DOIS, the order in which openingKey and
// openRow give them. FALECIDO, D_SEPULTAMENTO and LOCALSEPULTAMENTO are selected although the
// window has no field for them. The search uses a left join, so a charge whose taxpayer is missing
// is still listed.
TdmOutrasTaxas::TdmOutrasTaxas(QObject* parent)
    : ModuloTaxa(core::OutrasTaxas,
                 {.sqlDados = QStringLiteral(
                      "SELECT\n  A.IDTAXA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.I_IDCONTRIBUINTE,\n  A.TIPOGUIA,\n  A.IDRECEITA,\n"
                      "  A.OBS,\n  A.FALECIDO,\n  A.D_SEPULTAMENTO,\n  A.LOCALSEPULTAMENTO,\n  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n"
                      "  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_LIBERACAO,\n"
                      "  A.N_PAGAMENTO,\n  A.D_PAGAMENTO,\n  A.BB_BANCOBAIXA,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n"
                      "  A.BB_CBARRASN,\n  A.BB_ASC,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n  A.BRADESCO_12,\n"
                      "  A.DIGITADO,\n  A.ALTERADO\nFROM OUTRASTAXAS A\nWHERE A.IDTAXA = :UM AND A.ANO = :DOIS\n"),
                  .sqlPesquisa = QStringLiteral(
                      "SELECT\n  A.IDTAXA,\n  A.ANO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  A.D_EMISSAO\n"
                      "FROM OUTRASTAXAS A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                      "ORDER BY A.IDTAXA, A.ANO\n"),
                  .sqlPesquisaC = QStringLiteral("SELECT\n  IDTAXA,\n  ANO,\n  D_EMISSAO\nFROM OUTRASTAXAS\n"),
                  .formats = {{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}}},
                 parent)
{
    cdsContribuintes = core::addListaContribuintes(*this);
    cdsReceitas = addChain(QStringLiteral("Receitas"), QStringLiteral("SELECT A.IDRECEITA, A.RECEITA FROM RECEITAS A"),
                           QStringLiteral("RECEITAS"), {QStringLiteral("IDRECEITA")})
                      .cds;
}

void TdmOutrasTaxas::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

// Closing first forces a new query, so accounts added since the last load appear. The SQL has no
// ORDER BY; the index on RECEITA is what sorts the list by name.
void TdmOutrasTaxas::abreReceitas()
{
    cdsReceitas->close();
    cdsReceitas->open();
    cdsReceitas->setIndexFieldName(QStringLiteral("RECEITA"));
}

// The base defaults go first so that the values set here prevail. The due date starts as today,
// which means a charge saved untouched is due on its day of issue.
void TdmOutrasTaxas::defaults(ClientDataset& row)
{
    ModuloTaxa::defaults(row);
    row[QStringLiteral("IDRECEITA")] = core::ReceitaOutrasTaxas;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
}

// The window opens on charge 000001 of the working year, and on an empty dataset if there is none.
// AnoTrabalho is read here, so it must be set before the window is built. A code typed in the
// search is padded to six digits, 12 becoming 000012. dm() casts the module back to
// TdmOutrasTaxas, which holds because that is the type created in this initialiser.
TFrm_OutrasTaxas::TFrm_OutrasTaxas(QWidget* owner)
    : FormularioTaxa(owner,
                     core::ComVariante(core::VarianteQuadro::Completa, {.titulo = QStringLiteral("Outras Taxas"),
                      .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
                      .focusAfterNovo = QStringLiteral("C21J"),
                      .focusAfterAlterar = QStringLiteral("C21J"),
                      .searchColumns = {{QStringLiteral("IDTAXA"), QStringLiteral("Código"), 70},
                                        {QStringLiteral("ANO"), QStringLiteral("Ano"), 45},
                                        {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 320},
                                        {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                                        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130},
                                        {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 90}},
                      .composedColumns = {{QStringLiteral("IDTAXA"), QStringLiteral("Código"), 100},
                                          {QStringLiteral("ANO"), QStringLiteral("Ano"), 80},
                                          {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
                      .normalisers = {{QStringLiteral("IDTAXA"), fw::forms::zeroFill(6)}},
                      .maskedDocumentSearch = false}),
                     new TdmOutrasTaxas)
{
    // Both lists are loaded before the combo boxes below are attached to them.
    dm()->abreContribuintes();
    dm()->abreReceitas();
    // Created in the order the mandatory-field test walks them; the tab order is set after.
    addDisplayOnly(QStringLiteral("Código"), QStringLiteral("DDD"), QStringLiteral("IDTAXA"), nullptr, 0, 0);
    addDisplayOnly(QStringLiteral("Ano"), QStringLiteral("EEFE"), QStringLiteral("ANO"), nullptr, 0, 1);
    // C1J and C90J are bound to the same column: the code can be typed or the name picked, and
    // either one changes I_IDCONTRIBUINTE. C2J and C91J share IDRECEITA in the same way.
    auto* c1j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C1J")), QStringLiteral("I_IDCONTRIBUINTE"),
                    nullptr, 2, 0);
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 4);
    auto* c21j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C21J")),
                     QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    auto* c50 = add(QStringLiteral("Tipo Guia"), new DBEdit(QStringLiteral("C50")), QStringLiteral("TIPOGUIA"), nullptr, 6, 0, 2);
    c50->setUpperCase();
    auto* c23 = add(QStringLiteral("Observação"), new DBEdit(QStringLiteral("C23")), QStringLiteral("OBS"), nullptr, 6, 2, 4);
    c23->setUpperCase();
    // The amount fields are kept in a list because they are created before the revenue account but
    // come after it in the tab order.
    const QList<QWidget*> valores = adicionaValores(8);
    auto* c2j = add(QStringLiteral("Código"), new DBEdit(QStringLiteral("C2J")), QStringLiteral("IDRECEITA"), nullptr, 4, 0);
    c2j->setEditMask(kMascaraReceita);
    SpeedButton1 = addShortcutButton(QStringLiteral("SpeedButton1"), QStringLiteral("Alt+&2"), 5, 1);
    C91J = new fw::ui::DBLookupComboBox(QStringLiteral("C91J"));
    C91J->setList(dm()->cdsReceitas, QStringLiteral("IDRECEITA"), QStringLiteral("RECEITA"));
    add(QStringLiteral("Receita"), C91J, QStringLiteral("IDRECEITA"), nullptr, 4, 2, 4);

    QList<QWidget*> ordem{c21j, c1j, C90J, c2j, C91J, c50, c23};
    ordem << valores << Botao_Salvar;
    // Each call places one field right after its predecessor, so the pairs must be linked from
    // front to back.
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_OutrasTaxas::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_OutrasTaxas::SpeedButton1Click);
    declaraAcoes();
}

void TFrm_OutrasTaxas::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

// The account chosen in the register is written to the charge's IDRECEITA. The register may also
// have gained accounts meanwhile, so the dataset is queried again first and the combo box refilled
// from it after; in the other order it would show the old list.
void TFrm_OutrasTaxas::SpeedButton1Click()
{
    core::usaRegistro(QStringLiteral("TFrm_Receitas"), this, *cdsDados(), QStringLiteral("IDRECEITA"),
                      QStringLiteral("IDRECEITA"));
    dm()->abreReceitas();
    C91J->reloadList();
}

// Makes the window available by its class name, which is how FeatureRegistry is asked for it.
FISCORA_REGISTER_WINDOW(TFrm_OutrasTaxas)
