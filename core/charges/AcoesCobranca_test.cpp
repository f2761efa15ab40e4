// The charge-form popup over a TLF charge: items in the declared order, the guards while browsing, the unlock of
// an amount, fine and interest, the remittance dialogs, the printouts and the settlement items.
#include "core/charges/AcoesCobranca.h"
#include "core/charges/Frm_MandaBradesco.h"
#include "core/debts/Frm_MultaJuros.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/Typing.h"
#include "framework/text/PtBr.h"
#include <QAction>
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using fw::data::ClientDataset;
using fw::forms::RecordForm;
using fw::forms::RecordModule;
using namespace core;
using core::testing::typeAndLeave;

namespace {

// The texts are spelled out again instead of using the header's constant, so a change of wording
// there fails the tests.
const QString kAlterar = QStringLiteral("Atenção, primeiro clique em Alterar.");
const QString kNaoAutorizado = QStringLiteral("Atenção, procedimento não autorizado.");

// Takes a point as decimal separator, unlike the comma the clerk types in the edits.
fw::Decimal dec(const char* texto) { return fw::Decimal::fromString(QString::fromLatin1(texto)); }

// A charge form over TLF with the amounts, the settlement fields and the popup.
class Cobranca : public RecordForm {
public:
    // Opens directly on charge 000001/01/2023, so the row must be in the database before the form
    // is built. Whatever a test changes by SQL has to come first.
    explicit Cobranca(MenuCobranca menu)
        : RecordForm(nullptr,
                     {.titulo = "TLF", .openingKey = {"000001", "01", "2023"}, .searchPages = fw::forms::SearchPages::None},
                     new RecordModule({.table = "TLF",
                                       .keys = {{"IDINSCRICAO", 6}, {"PARCELA", 2}, {"ANO", 4}},
                                       .sqlDados = "SELECT IDINSCRICAO, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, N_MULTA, "
                                                   "N_JUROS, N_DESCONTO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, "
                                                   "N_PAGAMENTO, D_LIBERACAO, BB_BANCOBAIXA, BRADESCO_06, BRADESCO_07, "
                                                   "DIGITADO, ALTERADO FROM TLF "
                                                   "WHERE IDINSCRICAO = :UM AND PARCELA = :DOIS AND ANO = :TRES",
                                       .newKey = fw::forms::NewKeyRule::Typed}))
    {
        addEdit("Inscrição", "K1", "IDINSCRICAO");
        addEdit("Parcela", "K2", "PARCELA");
        addEdit("Ano", "K3", "ANO");
        // Kept as a member because the tests need a second field to give the focus to.
        vencimento = add("Vencimento", new fw::ui::DBDateEdit("C11J"), "D_VENCIMENTO");
        // The object names of this edit and the next two tie the controls to menuTLF, which refers
        // to C600J, C800J and DBEdit5.
        add("Multa", new fw::ui::DBCalcEdit("C600J"), "N_MULTA");
        add("Desconto", new fw::ui::DBCalcEdit("C800J"), "N_DESCONTO");
        add("Dt.Pagamento", new fw::ui::DBDateEdit("DBEdit5"), "D_PAGAMENTO");
        // A data control added after this line would get no popup, since the constructor walks the
        // controls present at that time. The form owns the object.
        acoes = new AcoesCobranca(*this, std::move(menu));
    }
    fw::ui::DBEdit* vencimento;
    AcoesCobranca* acoes;
};

// One menu that has every kind of item. The two printouts open the same test report but differ in
// guards: Boleto refuses a paid row, Certidão refuses a row being typed. The fine needs an
// administrator by default, the discount only an advanced user. Boleto must stay first, as one
// test replaces itens[0].
MenuCobranca menuTLF()
{
    return {.itens = {Impressao("Boleto", {.relatorio = "TesteBoleto",
                                           .parametros = {{"UM", Coluna("IDINSCRICAO")}, {"DOIS", Fixo("X")}},
                                           .recusaPago = "Atenção, documento pago."}),
                      Liberacao("Liberação - Multa", "C600J"),
                      Liberacao("Liberação - Desconto", "C800J", Autorizacao::Avancado),
                      Impressao("Certidão", {.relatorio = "TesteBoleto", .somenteNavegando = true}),
                      MultaEJuros(),
                      Inerte("Nada"),
                      Separador(),
                      RemessaBradesco(),
                      RemessaBradescoData()},
            .camposBaixa = {"DBEdit5"},
            .multaJuros = {.base = {"N_VALOR", "N_TEXPEDIENTE"}, .zeraDesconto = true},
            .remessa = {.tributo = "T L F", .chave = Fixo("0.000.000.0000.0000"), .documento = Coluna("IDINSCRICAO")}};
}

QVariantMap gBoleto;  // the parameters the test report was opened with
// Both are globals so that the registered report function needs no captures and can outlive a
// test's fixture.
int gBoletos = 0;

// Gives each test one unpaid, overdue charge, a registered test report and two authorisers: 0001
// with CHEFE as administrator, 0002 with PERITO as advanced user.
class ChargeActions : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        authorisers();
        gBoleto.clear();
        gBoletos = 0;
        // Registering the name is also what enables Boleto and Certidão in the menu.
        FeatureRegistry::addReport("TesteBoleto", [](QWidget*, const QVariantMap& p) { gBoleto = p, ++gBoletos; });
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000001')");
        // The final value follows from the amounts: 100 + 10 - 5 = 105. D_PAGAMENTO is left out,
        // so the charge starts unpaid.
        exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, "
             "N_VALORFINAL, D_VENCIMENTO, BRADESCO_06, BRADESCO_07) VALUES ('000001', '01', '2023', 100, 10, 0, 0, 5, "
             "105, :V, '00090123400123457', '1234567890123456789012345')",
             {{"V", vencido}});
        // Sends the folder created by the remittance into the temporary directory.
        DiretorioSistema = pasta.path();
        AnoTrabalho = "2023";
    }
    void TearDown() override
    {
        // The variable is global and the directory goes away with the fixture, so the path must
        // not remain for the next test.
        DiretorioSistema.clear();
        RecordFormFixture::TearDown();
    }

    // Chooses an item as the menu would, by its caption without the letter. A missing caption
    // fails the test and leaves this helper only; the calling test goes on.
    static void escolhe(Cobranca& form, const QString& legenda)
    {
        QAction* item = form.acoes->item(legenda);
        ASSERT_NE(item, nullptr) << legenda.toStdString();
        item->trigger();
    }
    // Reads the database and not the form's row, so it shows what was really saved.
    QVariant gravado(const QString& coluna)
    {
        return scalar("SELECT " + coluna + " FROM TLF WHERE IDINSCRICAO = '000001' AND PARCELA = '01' AND ANO = '2023'");
    }

    QTemporaryDir pasta;
    // Counted back from today, so the days overdue stay the same whenever the tests run.
    const QDate vencido = QDate::currentDate().addDays(-400);  // one whole year and 13 whole months of 30 days
};

}  // namespace

// Pins down the order, the letters and which menu each control offers.
TEST_F(ChargeActions, ItemsInTheDeclaredOrderAndTheSettlementMenu)
{
    Cobranca form(menuTLF());
    QStringList legendas;
    // Letters must not clash across the whole popup: R, B, E and M already belong to earlier
    // items, so Remover Baixa ends up with O.
    for (QAction* a : form.acoes->PopupMenu1->actions()) legendas << (a->isSeparator() ? "-" : a->text());
    // Each item with a letter of its own, the settlement fields' items last (those fields never take the focus),
    // and the first printout at Ctrl+P.
    EXPECT_EQ(legendas, QStringList({"&Boleto", "&Liberação - Multa", "Liberação - &Desconto", "&Certidão",
                                     "Calcular &Multa e Juros", "&Nada", "-", "&Remessa Banco Bradesco",
                                     "R&emessa Banco Bradesco - Data", "-", "B&aixa Manual", "Rem&over Baixa"}));
    EXPECT_EQ(form.acoes->item("Boleto")->shortcut(), QKeySequence("Ctrl+P"));
    legendas.clear();
    // The same letters as in the popup, because the actions are shared between the two menus.
    for (QAction* a : form.acoes->PopupMenu2->actions()) legendas << a->text();
    EXPECT_EQ(legendas, QStringList({"B&aixa Manual", "Rem&over Baixa"}));
    // The right click: the settlement field its own menu, the other fields and the form the popup.
    for (const char* nome : {"DBEdit5", "C600J"})
        EXPECT_EQ(form.findChild<QWidget*>(nome)->contextMenuPolicy(), Qt::CustomContextMenu) << nome;
    EXPECT_EQ(form.contextMenuPolicy(), Qt::CustomContextMenu);

    // An inert item can be chosen, and neither acts nor speaks.
    escolhe(form, "Nada");
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The form is never put into editing here. The first two items are refused by this class's own
// check, the settlement items by the functions they call, and the clerk sees the same text.
TEST_F(ChargeActions, BrowsingRefusesTheItemsThatChangeTheRow)
{
    Cobranca form(menuTLF());
    for (const char* legenda : {"Liberação - Multa", "Calcular Multa e Juros", "Baixa Manual", "Remover Baixa"}) {
        messages.clear();
        escolhe(form, legenda);
        EXPECT_EQ(messages.texts(), QStringList{kAlterar}) << legenda;
    }
    EXPECT_EQ(count("TLF", "N_VALORFINAL = 105 AND D_PAGAMENTO IS NULL"), 1);
}

TEST_F(ChargeActions, ReleaseOpensTheAmountForOneVisitAfterItsGuard)
{
    Cobranca form(menuTLF());
    // The form has to be shown and active, since the test follows the keyboard focus.
    core::testing::showActive(form);
    form.Botao_AtivaDesativaClick();
    form.Botao_AlterarClick();
    auto* multa = static_cast<QLineEdit*>(form.findChild<QWidget*>("C600J"));
    auto* desconto = static_cast<QLineEdit*>(form.findChild<QWidget*>("C800J"));
    // Entering the edit state alone does not open the guarded amounts.
    EXPECT_TRUE(multa->isReadOnly());
    EXPECT_TRUE(desconto->isReadOnly());

    // The answer is set up before the item is chosen, because the authorisation is asked for
    // during the trigger.
    authoriseWhenAsked("0002", "PERITO");  // advanced: not enough for the fine
    escolhe(form, "Liberação - Multa");
    EXPECT_EQ(messages.last(), kNaoAutorizado);
    EXPECT_TRUE(multa->isReadOnly());

    authoriseWhenAsked("0002", "PERITO");  // the discount takes an advanced user
    escolhe(form, "Liberação - Desconto");
    EXPECT_FALSE(desconto->isReadOnly());

    authoriseWhenAsked("0001", "CHEFE");
    escolhe(form, "Liberação - Multa");
    QApplication::setActiveWindow(&form);  // back from the dialog, as the window system does
    EXPECT_FALSE(multa->isReadOnly());
    // Unlocking also puts the focus on the amount, ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), multa);
    typeAndLeave(multa, "7,50", form.vencimento);
    // Leaving the field locks it again, so another change needs another authorisation.
    EXPECT_TRUE(multa->isReadOnly());
    EXPECT_EQ(form.cdsDados()->field("N_MULTA").asDecimal(), dec("7.50"));
}

// Goes through each way out of the calculation on one and the same form, then the full update.
TEST_F(ChargeActions, FineAndInterestOnTheBaseAfterConfirmationAndGuard)
{
    Cobranca form(menuTLF());
    form.Botao_AlterarClick();
    // Base 110 (value + office fee), 400 days late: fine 2% per whole year, interest 1% per whole 30 days.
    struct Caso { bool calcula; bool confirma; const char* usuario; const char* multa; const char* desconto; };
    // The order matters: the first three cases must leave the row untouched for the next, and only
    // the last one writes.
    const Caso casos[] = {
        {false, false, "", "0.00", "5.00"},        // the dialog closed without calculating
        {true, false, "", "0.00", "5.00"},         // "Confirma …" answered No
        {true, true, "", "0.00", "5.00"},          // the authorisation refused
        {true, true, "0002", "2.20", "0.00"},      // granted: fine, interest, new due date, no discount
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        messages.clear();
        // Installed before the item is chosen, as the trigger does not return until the modal
        // dialog closes.
        quandoAparecer<TFrm_MultaJuros>([this, c](TFrm_MultaJuros& d) {
            // The seeded 100 and 10, added up from the two base columns of menuTLF.
            EXPECT_EQ(ValorBaseMultaJuros, dec("110"));
            EXPECT_EQ(d.Vencimento1->date(), vencido);
            EXPECT_EQ(d.Vencimento2->date(), QDate::currentDate());
            if (!c.calcula) return d.Botao_Fechar->click();
            // Answers are consumed in the order queued, so these two lines must follow the order
            // of the questions.
            messages.answer(true);       // "Calcular Multa e Juros ?"
            messages.answer(c.confirma);  // "Confirma multa, juros …"
            // Only a confirmed question leads to the authorisation. An empty user and password
            // stand for a refusal, and the QString makes the comparison one of text, not of
            // pointers.
            if (c.confirma) authoriseWhenAsked(c.usuario, c.usuario == QString("0002") ? "PERITO" : "");
            d.Botao_CalcularClick();
        });
        escolhe(form, "Calcular Multa e Juros");
        const ClientDataset& row = *form.cdsDados();
        EXPECT_EQ(row.field("N_MULTA").asDecimal(), dec(c.multa));
        EXPECT_EQ(row.field("N_DESCONTO").asDecimal(), dec(c.desconto));
        // A dialog closed without calculating asks nothing, so there is no question to look at.
        if (!c.calcula) continue;
        // Makes sure index 1, the confirmation after the dialog's own question, exists before it
        // is read.
        ASSERT_GE(messages.messages().size(), 2u);
        const fw::Message& pergunta = messages.messages()[1];
        // The padding lines the amounts up on the right: 28 blanks and the 4 characters of 2,20
        // make 32, as do 27 blanks and the 5 of 14,30.
        EXPECT_EQ(pergunta.text, "Multa : " + QString(28, ' ') + "2,20\rJuros : " + QString(27, ' ') +
                                     "14,30\rDt.Vencimento : " + fw::ptbr::formatDate(QDate::currentDate()) +
                                     "\rConfirma multa, juros e nova data de vencimento ?");
        EXPECT_EQ(pergunta.preselected, fw::Button::No);
    }
    // 13 whole periods at 1% on 110 give 14.30; the fine above is 2% of 110 for one whole year,
    // 2.20.
    EXPECT_EQ(form.cdsDados()->field("N_JUROS").asDecimal(), dec("14.30"));
    EXPECT_EQ(form.cdsDados()->field("D_VENCIMENTO").asDate(), QDate::currentDate());

    // A paid charge is refused before anything else, browsing or not.
    form.cdsDados()->field("D_PAGAMENTO").setValue(QDate::currentDate());
    // Drops the earlier questions, so the comparison below sees the refusal alone.
    messages.clear();
    escolhe(form, "Calcular Multa e Juros");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado!\r\rDocumento pago."});
}

// First an attempt that is given up, then one that succeeds, both on the same edited row.
TEST_F(ChargeActions, ManualSettlementWritesBothDatesOrNothing)
{
    Cobranca form(menuTLF());
    form.Botao_AlterarClick();
    // An impossible release date keeps the dialog open; the clerk then gives up: the row is untouched.
    quandoAparecer<TFrm_SenhaAdministradorBaixa>([this](TFrm_SenhaAdministradorBaixa& d) {
        // The dialog proposes the charge's final value, 105 in the seeded row.
        EXPECT_EQ(d.E_VPagamento->text(), "105,00");
        d.E_DLiberacao->setText("31/02/2024");
        d.Campo1->setText("0002");
        d.Campo1Exit();
        d.Campo2->setText("PERITO");
        d.Botao_Entrar->click();
        // The rejected date must not close the dialog, even with a valid user and password
        // entered.
        EXPECT_TRUE(d.isVisible());
        d.Botao_Cancelar->click();
    });
    escolhe(form, "Baixa Manual");
    EXPECT_EQ(messages.texts(), QStringList({"Atenção, data inválida!", kNaoAutorizado}));
    // Checks all three fields, so a settlement written halfway would show up.
    for (const char* coluna : {"D_LIBERACAO", "N_PAGAMENTO", "D_PAGAMENTO"})
        EXPECT_TRUE(form.cdsDados()->field(coluna).isNull()) << coluna;

    // This time the dates are left as proposed: payment today, release two days later.
    quandoAparecer<TFrm_SenhaAdministradorBaixa>([](TFrm_SenhaAdministradorBaixa& d) {
        d.Campo1->setText("0002");
        d.Campo1Exit();
        d.Campo2->setText("PERITO");
        d.Botao_Entrar->click();
    });
    escolhe(form, "Baixa Manual");
    // The settlement only waits in the row until it is saved; the checks after this read the
    // database.
    form.Botao_SalvarClick();
    EXPECT_EQ(gravado("D_LIBERACAO").toDate(), QDate::currentDate().addDays(2));
    EXPECT_EQ(gravado("D_PAGAMENTO").toDate(), QDate::currentDate());
    EXPECT_EQ(count("TLF", "N_PAGAMENTO = 105"), 1);
}

TEST_F(ChargeActions, RemovingASettlementClearsTheSettlingBankToo)
{
    // Done before the form is built, as the form loads the row on opening. The table holds a
    // single charge, so no condition is needed.
    exec("UPDATE TLF SET D_PAGAMENTO = '2023-05-02', D_LIBERACAO = '2023-05-04', N_PAGAMENTO = 105, "
         "BB_BANCOBAIXA = '001'");
    Cobranca form(menuTLF());
    form.Botao_AlterarClick();
    // Empty credentials are refused, and the row must keep its settling bank.
    authoriseWhenAsked("", "");
    escolhe(form, "Remover Baixa");
    EXPECT_EQ(messages.texts(), QStringList{kNaoAutorizado});
    EXPECT_EQ(form.cdsDados()->field("BB_BANCOBAIXA").asString(), "001");

    // menuTLF leaves the guard for removal at advanced, and an administrator satisfies it as well.
    authoriseWhenAsked("0001", "CHEFE");
    escolhe(form, "Remover Baixa");
    form.Botao_SalvarClick();
    // The removal sets the paid value to 0, whereas the dates and the bank become null.
    EXPECT_EQ(count("TLF", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
}

TEST_F(ChargeActions, PrintoutsWithTheirGuards)
{
    Cobranca form(menuTLF());
    escolhe(form, "Boleto");
    // UM comes from the row's column and DOIS is the text fixed by the menu.
    EXPECT_EQ(gBoleto, (QVariantMap{{"UM", "000001"}, {"DOIS", "X"}}));

    form.Botao_AlterarClick();
    // Refused while the row is being edited, so the report count stays at 1 until the slip prints
    // again below.
    escolhe(form, "Certidão");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, primeiro conclua a digitação."});
    escolhe(form, "Boleto");  // the slip prints while editing, as stored
    EXPECT_EQ(gBoletos, 2);

    // The date is not saved, yet the guard already takes the row as paid.
    form.cdsDados()->field("D_PAGAMENTO").setValue(QDate::currentDate());
    escolhe(form, "Boleto");
    EXPECT_EQ(messages.last(), "Atenção, documento pago.");
    EXPECT_EQ(gBoletos, 2);
}

// Ctrl+P makes the menu's check: a main printout whose window is not built is neither offered nor run, and its
// guards say nothing.
TEST_F(ChargeActions, CtrlPRunsTheMainPrintoutOnlyWhenTheMenuOffersIt)
{
    // The unbuilt case has to come first: the registration made in the second pass is not taken
    // back here.
    for (bool registrado : {false, true}) {
        SCOPED_TRACE(registrado ? "built" : "not built");
        if (registrado) FeatureRegistry::addReport("TesteAusente", [](QWidget*, const QVariantMap& p) { gBoleto = p, ++gBoletos; });
        MenuCobranca menu = menuTLF();
        // Only the first item changes its report, and the first printout is the one bound to
        // Ctrl+P.
        menu.itens[0].impressao.relatorio = "TesteAusente";
        Cobranca form(std::move(menu));
        core::testing::showActive(form);
        form.Botao_AlterarClick();
        form.cdsDados()->field("D_PAGAMENTO").setValue(QDate::currentDate());  // the slip's guard would speak
        messages.clear();
        QTest::keyClick(form.vencimento, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(form.acoes->item("Boleto")->isEnabled(), registrado);
        // Unregistered, the shortcut is silent even on a paid row; registered, the paid guard
        // answers.
        EXPECT_EQ(messages.texts(), registrado ? QStringList{"Atenção, documento pago."} : QStringList{});
        // With the payment gone no guard is left to refuse, so only the registration decides
        // whether the report runs.
        form.cdsDados()->field("D_PAGAMENTO").setValue(QVariant());
        QTest::keyClick(form.vencimento, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(gBoletos, registrado ? 1 : 0);
    }
}

// With no row shown, every printout (by the menu or Ctrl+P) and the row's remittance say so and do nothing; the
// remittance of a date needs no row.
TEST_F(ChargeActions, WithoutARowThePrintoutsAndTheRowsRemittanceRefuse)
{
    // Before the form is built, so that it opens without a row.
    exec("DELETE FROM TLF");
    Cobranca form(menuTLF());
    core::testing::showActive(form);
    ASSERT_TRUE(form.cdsDados()->isEmpty());
    QStringList abertas;
    // Records each dialog by name and closes it at once, so that exec() returns and the test can
    // go on.
    const auto anota = [&abertas](QDialog& d) {
        abertas << d.objectName();
        d.close();
    };
    // Set up although the dialog must not appear: if it did, it would be noted and closed instead
    // of blocking the test.
    quandoAparecer<TFrm_MandaBradesco>(anota);
    for (const char* legenda : {"Boleto", "Certidão", "Remessa Banco Bradesco"}) {
        messages.clear();
        escolhe(form, QString::fromUtf8(legenda));
        EXPECT_EQ(messages.texts(), QStringList{SemRegistro}) << legenda;
    }
    messages.clear();
    form.vencimento->setFocus();
    // Sends the keys by way of the window, so the wait below gives the event loop time to deliver
    // them.
    fw::testing::typeAsTheWindowSystem(form.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    (void)QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 2000);
    EXPECT_EQ(messages.texts(), QStringList{SemRegistro});
    EXPECT_EQ(gBoletos, 0);
    // Nothing was noted, so the remittance of the row was refused before its dialog opened.
    EXPECT_TRUE(abertas.isEmpty()) << abertas.join(' ').toStdString();

    quandoAparecer<TFrm_MandaBradescoVarios>(anota);
    messages.clear();
    escolhe(form, "Remessa Banco Bradesco - Data");
    // Opens without a row, its identification then being filled from empty strings.
    EXPECT_EQ(abertas, QStringList{"Frm_MandaBradescoVarios"}) << messages.texts().join(' ').toStdString();
}

TEST_F(ChargeActions, RemittancesOpenTheirDialogsWithTheRowsBradescoColumns)
{
    Cobranca form(menuTLF());
    quandoAparecer<TFrm_MandaBradesco>([](TFrm_MandaBradesco& d) {
        EXPECT_EQ(d.E_Identificacao->text(), "00090123400123457");
        EXPECT_EQ(d.E_Documento->text(), "1234567890123456789012345");
        // The key is fixed by the menu and the document comes from IDINSCRICAO. Instalment and
        // year use the default columns of RemessaCobranca, PARCELA and ANO.
        EXPECT_EQ(d.cdsDados->param("UM").toString(), "0.000.000.0000.0000");
        EXPECT_EQ(d.cdsDados->param("DOIS").toString(), "000001");
        EXPECT_EQ(d.cdsDados->param("TRES").toString(), "01");
        EXPECT_EQ(d.cdsDados->param("QUATRO").toString(), "2023");
        EXPECT_EQ(d.cdsDados->param("TTRIBUTO").toString(), "T L F");
        d.close();
    });
    escolhe(form, "Remessa Banco Bradesco");
    // The filter is a shared variable and keeps the tribute label after the dialog has closed.
    EXPECT_EQ(FiltroTributo, "T L F");
    EXPECT_TRUE(QDir(pasta.filePath("REMESSA_BRADESCO")).exists());

    quandoAparecer<TFrm_MandaBradescoVarios>([](TFrm_MandaBradescoVarios& d) {
        EXPECT_EQ(d.E_Identificacao->text(), "00090123400123457");
        // In this dialog UM is the due date and DOIS the year, unlike the single remittance, where
        // UM is the key and DOIS the document.
        EXPECT_EQ(d.cdsDados->param("UM").toDate(), QDate::currentDate());
        EXPECT_EQ(d.cdsDados->param("DOIS").toString(), "2023");
        d.close();
    });
    escolhe(form, "Remessa Banco Bradesco - Data");
    // Neither remittance reported anything along the way.
    EXPECT_TRUE(messages.texts().isEmpty());
}
