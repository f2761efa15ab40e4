/*
 * Charges a market-fair taxpayer for up to six receipt books, with a data module and the entry
 * window that sits on it. The module builds its SQL and display formats by book number, gives a
 * new charge its starting values and adds the books up again when one of their values changes. The
 * window creates the module and binds its controls to the module's row, so a typed book value
 * reaches the totals through the field handlers and not through window code. On saving, the window
 * refuses a charge whose books add up to nothing. The taxpayer list is created with the module but
 * opened by the window, before its lookup takes it.
 */
#include "fairs/FeiraTaloes.h"
#include "core/Globals.h"
#include "core/charges/NomeReceita.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ContribuinteDaLinha.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using fw::data::ClientDataset;
using fw::data::Field;
using fw::ui::DBEdit;

namespace {

// This number is tied to the numbered columns of FEIRA, to the rows of control names in the window
// and to the grid rows below the books. Raising it alone would make the query ask for columns the
// table must also have.
constexpr int kLivros = 6;

// The columns of book n (1 to 6).
QString colunaLivro(const char* modelo, int n) { return QString::fromLatin1(modelo).arg(n); }

// Selects one charge by number and year. The numbered columns come from one pattern in which arg()
// replaces each %1, so n = 2 gives I_2TALAO, I_2NOTA_INICIAL, I_2NOTA_FINAL and N_2VTALAO.
QString consultaDaLinha()
{
    // Each block ends in a comma, so the books must stay between other columns and cannot close
    // the select list.
    QString livros;
    for (int n = 1; n <= kLivros; ++n)
        livros += QStringLiteral("  A.I_%1TALAO,\n  A.I_%1NOTA_INICIAL,\n  A.I_%1NOTA_FINAL,\n  A.N_%1VTALAO,\n").arg(n);
    // RECEITA comes through a left join, so a charge whose account is not registered still opens,
    // with an empty account name.
    return QStringLiteral("SELECT\n  A.IDFEIRA,\n  A.ANO,\n  A.D_EMISSAO,\n  A.I_IDCONTRIBUINTE,\n") + livros +
           QStringLiteral("  A.N_VALOR,\n  A.N_TEXPEDIENTE,\n  A.N_MULTA,\n  A.N_JUROS,\n  A.N_DESCONTO,\n"
                          "  A.N_VALORFINAL,\n  A.D_VENCIMENTO,\n  A.D_LIBERACAO,\n  A.N_PAGAMENTO,\n  A.D_PAGAMENTO,\n"
                          "  A.BB_BANCOBAIXA,\n  A.BB_NOSSONUM,\n  A.BB_CBARRAS,\n  A.BB_CBARRASN,\n  A.BB_ASC,\n"
                          "  A.IDRECEITA,\n  A.BRADESCO_06,\n  A.BRADESCO_07,\n  A.BRADESCO_11,\n  A.BRADESCO_12,\n"
                          "  A.DIGITADO,\n  A.ALTERADO,\n  B.RECEITA\nFROM FEIRA A\n"
                          "LEFT JOIN RECEITAS B ON B.IDRECEITA = A.IDRECEITA\nWHERE A.IDFEIRA = :UM AND A.ANO = :DOIS\n");
}

// The taxpayer's code gets a six-digit picture and each book's value one with two decimals. The
// book keys come from the same pattern as the query's columns, so the two cannot drift apart.
QHash<QString, QString> formatosDaLinha()
{
    QHash<QString, QString> f{{QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("000000")}};
    for (int n = 1; n <= kLivros; ++n) f.insert(colunaLivro("N_%1VTALAO", n), QStringLiteral("###,###,##0.00"));
    return f;
}

}  // namespace

// The search joins the taxpayers to show name and documents, and a left join keeps charges without
// a known taxpayer in the list. The column names here must match those the window lists in its
// search columns.
TdmFeira::TdmFeira(QObject* parent)
    : ModuloTaxa(core::Feira,
                 {.sqlDados = consultaDaLinha(),
                  .sqlPesquisa = QStringLiteral(
                      "SELECT\n  A.IDFEIRA,\n  A.ANO,\n  B.CONTRIBUINTE,\n  B.CPF,\n  B.CNPJ,\n  A.D_EMISSAO\n"
                      "FROM FEIRA A\nLEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
                      "ORDER BY A.IDFEIRA, A.ANO\n"),
                  .sqlPesquisaC = QStringLiteral("SELECT\n  IDFEIRA,\n  ANO,\n  D_EMISSAO\nFROM FEIRA\n"),
                  .formats = formatosDaLinha()},
                 parent)
{
    // Only created here; it is opened by abreContribuintes, which the window calls as it is built.
    cdsContribuintes = core::addListaContribuintes(*this);
}

void TdmFeira::abreContribuintes() { core::abreContribuintes(*cdsContribuintes); }

void TdmFeira::declareFields(ClientDataset& row)
{
    // The base goes first, then this charge's handlers are added. The six books share one handler,
    // which need not know which book changed.
    ModuloTaxa::declareFields(row);
    for (int n = 1; n <= kLivros; ++n)
        row[colunaLivro("N_%1VTALAO", n)].onChange = [this](Field&) { cdsDadosN_1VTALAOChange(); };
    row[QStringLiteral("IDRECEITA")].onChange = [this](Field&) { cdsDadosIDRECEITAChange(); };
}

// The office fee is not put in: a fair charge starts at 0 until the fee is released and typed.
void TdmFeira::defaults(ClientDataset& row)
{
    // The base's values go in first, so the ones below win where both set the same column.
    ModuloTaxa::defaults(row);
    row[QStringLiteral("IDRECEITA")] = core::ReceitaFeira;
    row[QStringLiteral("D_EMISSAO")] = QDate::currentDate();
    row[QStringLiteral("D_VENCIMENTO")] = QDate::currentDate();
    // The values start at zero while the book numbers and notes stay null, so an unused book is
    // stored with no number.
    for (int n = 1; n <= kLivros; ++n) row[colunaLivro("N_%1VTALAO", n)] = QVariant::fromValue(fw::Decimal());
}

// Adds all six again instead of applying a difference, so editing or clearing books in any
// sequence gives the right sum. Books of 30.00 and 12.50 give 42.50, and emptying the second
// brings it back to 30.00, since an empty value reads as 0.
void TdmFeira::cdsDadosN_1VTALAOChange()
{
    ClientDataset& row = *cdsDados;
    fw::Decimal total;
    for (int n = 1; n <= kLivros; ++n) total = total + row.field(colunaLivro("N_%1VTALAO", n)).asDecimal();
    row[QStringLiteral("N_VALOR")] = QVariant::fromValue(total);  // its own handler moves the final value
}

// RECEITA is a joined column, filled by the query only when a row is read. Without this handler a
// new charge would show its account code with no name.
void TdmFeira::cdsDadosIDRECEITAChange() { preencheNomeReceita(); }

// Opens on charge 000001 of the working year, which is read as the window is built. A number typed
// in the search is filled to six digits, so 1 finds 000001. The base receives the new TdmFeira as
// its module, which is what makes the static cast in dm() valid.
TFrm_Feira::TFrm_Feira(QWidget* owner)
    : FormularioTaxa(owner,
                     core::ComVariante(core::VarianteQuadro::Completa, {.titulo = QStringLiteral("Feira"),
                      .openingKey = {QStringLiteral("000001"), core::AnoTrabalho},
                      .focusAfterNovo = QStringLiteral("C1J"),
                      .focusAfterAlterar = QStringLiteral("C1J"),
                      .searchColumns = {{QStringLiteral("IDFEIRA"), QStringLiteral("Código"), 70},
                                        {QStringLiteral("ANO"), QStringLiteral("Ano"), 45},
                                        {QStringLiteral("CONTRIBUINTE"), QStringLiteral("Contribuinte"), 320},
                                        {QStringLiteral("CPF"), QStringLiteral("CPF"), 110},
                                        {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 130},
                                        {QStringLiteral("D_EMISSAO"), QStringLiteral("Dt.Emissão"), 90}},
                      .composedColumns = {{QStringLiteral("IDFEIRA"), QStringLiteral("Código"), 100},
                                          {QStringLiteral("ANO"), QStringLiteral("Ano"), 80},
                                          {QStringLiteral("D_EMISSAO"), QStringLiteral("Data de Emissão"), 130}},
                      .normalisers = {{QStringLiteral("IDFEIRA"), fw::forms::zeroFill(6)}},
                      .maskedDocumentSearch = false}),
                     new TdmFeira)
{
    dm()->abreContribuintes();
    const auto edit = [this](const QString& legenda, const QString& nome, const QString& campo, int linha, int coluna) {
        return add(legenda, new DBEdit(nome), campo, nullptr, linha, coluna);
    };
    // Limits typing to digits, so neither a sign nor a decimal separator can enter a code, a year
    // or a note number. The book values use the plain edit instead, because they need decimals.
    const auto numero = [&](const QString& legenda, const QString& nome, const QString& campo, int linha, int coluna) {
        auto* e = edit(legenda, nome, campo, linha, coluna);
        e->setAllowedCharacters(QStringLiteral("0123456789"));
        return e;
    };
    const auto fixo = [this](const char* legenda, const char* nome, const char* campo, int linha, int coluna, int colunas = 1) {
        return addDisplayOnly(QString::fromUtf8(legenda), QLatin1String(nome), QLatin1String(campo), nullptr, linha, coluna, colunas);
    };
    // With six books this gives 4 and 13. Captions and controls take two rows, so the books'
    // controls fill rows 5 to 10, their total starts at 11 and the amounts at 13.
    const int linhaLivros = 4, linhaValores = linhaLivros + kLivros + 3;

    // Created in the order the mandatory-field test walks them (C1J, C2J, the four fees, C11J, C21J, book 1's
    // number and notes, C90J, book 1's value); the tab order is set after.
    fixo("Registro", "ddd", "IDFEIRA", 0, 0);
    // Bound to the same column as C90J further down: the taxpayer can be typed by code or picked
    // by name, and both show the one field.
    auto* c1j = numero(QStringLiteral("Código"), QStringLiteral("C1J"), QStringLiteral("I_IDCONTRIBUINTE"), 2, 0);
    auto* c2j = add(QStringLiteral("Data de Emissão"), new fw::ui::DBDateEdit(QStringLiteral("C2J")),
                    QStringLiteral("D_EMISSAO"), nullptr, 0, 2);
    // The list is in creation order, while coluna_ gives the place on screen: fee, fine, interest,
    // discount from left to right. What adds to the charge is red and the discount green.
    const struct {
        const char *nome, *legenda, *coluna;
        int coluna_;
        QColor cor;
    } taxas[] = {{"C500J", "Taxa Expediente", "N_TEXPEDIENTE", 1, Qt::red},
                 {"C800J", "Desconto", "N_DESCONTO", 4, QColor(0, 128, 0)},
                 {"C700J", "Juros", "N_JUROS", 3, Qt::red},
                 {"C600J", "Multa", "N_MULTA", 2, Qt::red}};
    // Keeps the four amounts by control name, because the tab order takes them in another sequence
    // than they are created in.
    QHash<QString, QWidget*> valores;
    for (const auto& t : taxas) {
        auto* e = edit(QString::fromUtf8(t.legenda), QLatin1String(t.nome), QLatin1String(t.coluna), linhaValores, t.coluna_);
        // add() hands back only the edit, so its caption is found as the label that has this edit
        // as its buddy.
        for (QLabel* rotulo : findChildren<QLabel*>())
            if (rotulo->buddy() == e) rotulo->setStyleSheet(QStringLiteral("color: %1").arg(t.cor.name()));
        valores.insert(QLatin1String(t.nome), e);
    }
    auto* c11j = add(QStringLiteral("Data Vencimento"), new fw::ui::DBDateEdit(QStringLiteral("C11J")),
                     QStringLiteral("D_VENCIMENTO"), nullptr, linhaValores + 2, 0);
    auto* c21j = numero(QStringLiteral("Ano"), QStringLiteral("C21J"), QStringLiteral("ANO"), 0, 1);

    // The books, row by row: number, first note, last note, value; captions over the first row only.
    static const char* const nomes[kLivros][4] = {{"C22J", "C23J", "C24J", "C100J"}, {"C25", "C26", "C27", "C101"},
                                                  {"C28", "C29", "C30", "C102"},     {"C31", "C32", "C33", "C103"},
                                                  {"C34", "C35", "C36", "C104"},     {"C37", "C38", "C39", "C105"}};
    // The index i picks the control's name, its column and its title together, and i + 1 is the
    // grid column. For n = 2 and i = 1 this is C26 on I_2NOTA_INICIAL in row 5, column 2.
    static const char* const colunas[4] = {"I_%1TALAO", "I_%1NOTA_INICIAL", "I_%1NOTA_FINAL", "N_%1VTALAO"};
    static const char* const titulos[4] = {"Talão", "Nota Inicial", "Nota Final", "Valor do Talão"};
    QList<QWidget*> livros;
    QWidget* c100j = nullptr;
    for (int n = 1; n <= kLivros; ++n) {
        const int linha = linhaLivros + n - 1;  // the controls one below: captions go over book 1
        for (int i = 0; i < 4; ++i) {
            if (n == 1 && i == 3) {  // book 1's value after C90J, as the mandatory-field test walks them
                // Holds place 3 of the list, so the books stay in screen order for the tab chain.
                // The real control must replace it before setTabOrder runs over the list.
                livros << nullptr;
                continue;
            }
            const QString legenda = n == 1 ? QString::fromUtf8(titulos[i]) : QString();
            auto* e = i < 3 ? numero(legenda, QLatin1String(nomes[n - 1][i]), colunaLivro(colunas[i], n), linha, i + 1)
                            : edit(legenda, QLatin1String(nomes[n - 1][i]), colunaLivro(colunas[i], n), linha, i + 1);
            livros << e;
        }
        fieldGrid()->addWidget(new QLabel(QStringLiteral("%1 - ").arg(n)), linha + 1, 0, Qt::AlignRight);
    }
    SpeedButton2 = addShortcutButton(QStringLiteral("SpeedButton2"), QStringLiteral("Alt+&1"), 3, 1);
    C90J = new fw::ui::DBLookupComboBox(QStringLiteral("C90J"));
    C90J->setList(dm()->cdsContribuintes, QStringLiteral("I_IDCONTRIBUINTE"), QStringLiteral("CONTRIBUINTE"));
    add(QStringLiteral("Contribuinte"), C90J, QStringLiteral("I_IDCONTRIBUINTE"), nullptr, 2, 2, 4);
    c100j = edit(QString::fromUtf8(titulos[3]), QStringLiteral("C100J"), QStringLiteral("N_1VTALAO"), linhaLivros, 4);
    livros[3] = c100j;

    fixo("Total dos Talões", "oiii1", "N_VALOR", linhaLivros + kLivros + 1, 4);
    fixo("Valor", "oiii0", "N_VALOR", linhaValores, 0);
    fixo("Valor Final", "oiii2", "N_VALORFINAL", linhaValores, 5);
    fixo("Data Liberação", "oiiiii3", "D_LIBERACAO", linhaValores + 2, 1);
    fixo("Pagamento", "oiii4", "N_PAGAMENTO", linhaValores + 2, 2);
    fixo("Data Pagamento", "oiiiii5", "D_PAGAMENTO", linhaValores + 2, 3);
    fixo("Código :", "DBEdit3", "IDRECEITA", linhaValores + 4, 0);
    fixo("Receita Contábil :", "DBEdit4", "RECEITA", linhaValores + 4, 1, 4);

    // Follows the screen instead of the creation order: year, taxpayer, books row by row, amounts,
    // due date, Save, and the issue date after Save.
    QList<QWidget*> ordem{c21j, c1j, C90J};
    ordem << livros << valores.value(QStringLiteral("C500J")) << valores.value(QStringLiteral("C600J"))
          << valores.value(QStringLiteral("C700J")) << valores.value(QStringLiteral("C800J")) << c11j << Botao_Salvar
          << c2j;
    // Each call places one control right after the one before it, so the pairs must be linked from
    // the front to form a single chain.
    for (qsizetype i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_Feira::SpeedButton2Click);
    declaraAcoes();
}

void TFrm_Feira::SpeedButton2Click()
{
    core::usaContribuinteRegistrado(*this, QStringLiteral("I_IDCONTRIBUINTE"), {C90J});
}

// The books must be worth something, whatever fees would add.
bool TFrm_Feira::checksProprios()
{
    // Looks at the books alone: books of 0.00 with a fee of 5.00 would leave 5.00 to pay and are
    // still refused. Returning false stops the save, and the row stays open for correction.
    if (cdsDados()->field(QStringLiteral("N_VALOR")).asDecimal() <= fw::Decimal()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado! \n\nTotal dos Talões menor ou igual a 0"));
        return false;
    }
    return true;
}

FISCORA_REGISTER_WINDOW(TFrm_Feira)
