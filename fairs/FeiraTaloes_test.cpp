// Market-fair charges by receipt books: numbering over all years, the books' total and the save checks, the bank
// columns of each bank, the popup without fine and remittance, the entry order, and the taxpayer's statement.
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "fairs/FeiraTaloes.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

using fw::data::ClientDataset;
using State = ClientDataset::State;
using core::testing::dec;
using core::testing::dinheiro;

namespace {

// The first line shared by the refusals; each message goes on with its own spacing and reason.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!");

// Gives each test a working year, the fair's account and taxpayer 7, which is enough for a charge
// to be saved and its names to be looked up.
class Feira : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // Must be set before a form is built, because the form copies the year into its opening
        // key as it is constructed.
        core::AnoTrabalho = "2024";
        // Has to equal the code inserted into RECEITAS just below, or new charges would find no
        // account name.
        core::ReceitaFeira = "1.1.2.2.01.1.2.0";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.2.01.1.2.0', 'TAXA DE FEIRA LIVRE')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (7, 'JOAO FEIRANTE')");
        officeFee();
        authorisers();
    }
    // A new charge of taxpayer 7 for book 1 worth `valor`, saved through the form.
    void cobra(TFrm_Feira& form, const char* valor, const QDate& vencimento)
    {
        // Starts a new charge whatever the form showed before, so a test can call this several
        // times on one form. The values go straight into the dataset, which runs the field
        // handlers without typing in the controls.
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 7;
        // Number, both notes and value of book 1 are mandatory, so all four are filled for the
        // save to go through.
        row["I_1TALAO"] = 12;
        row["I_1NOTA_INICIAL"] = 51;
        row["I_1NOTA_FINAL"] = 100;
        row["N_1VTALAO"] = dinheiro(valor);
        // Replaces today's date put in by the defaults, which keeps results that contain the due
        // date the same on any day.
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    QVariant coluna(const QString& nome, const QString& idfeira = "000001")
    {
        // A column name cannot be a bound parameter, so it is joined into the text. The row is
        // found by number without the year, so a test using this needs the number to occur once.
        return scalar("SELECT " + nome + " FROM FEIRA WHERE IDFEIRA = :K", {{"K", idfeira}});
    }
    void escolhe(TFrm_Feira& form, const char* legenda) { form.Acoes->item(QString::fromUtf8(legenda))->trigger(); }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(Feira, NewChargeStartsWithoutTheFeeAndIsNumberedOverAllYears)
{
    TFrm_Feira form;
    core::testing::showActive(form);
    EXPECT_EQ(form.windowTitle(), "Feira");
    EXPECT_TRUE(core::FeatureRegistry::has("TFrm_Feira"));
    form.Botao_NovoClick();
    const ClientDataset& row = *form.cdsDados();
    // An empty table starts the numbering at 1.
    EXPECT_EQ(row.field("IDFEIRA").asString(), "000001");
    EXPECT_EQ(row.field("ANO").asString(), "2024");
    EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("D_VENCIMENTO").asDate(), QDate::currentDate());
    EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), fw::Decimal());  // the fee in force is not put in
    EXPECT_EQ(row.field("IDRECEITA").asString(), "1.1.2.2.01.1.2.0");
    EXPECT_EQ(shown(form, "DBEdit4"), "TAXA DE FEIRA LIVRE");
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    // The fee, fine, interest and discount stay locked until each is released through the menu.
    for (const char* nome : {"C500J", "C600J", "C700J", "C800J"})
        EXPECT_TRUE(static_cast<QLineEdit*>(control(form, nome))->isReadOnly()) << nome;
    // The cancelled charge gives its number back: the next one is expected to be saved as 000001
    // again.
    form.Botao_CancelarClick();

    cobra(form, "40.00", QDate(2024, 3, 5));
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("FEIRA", "IDFEIRA = '000001' AND ANO = '2024' AND N_VALOR = 40 AND N_VALORFINAL = 40 AND "
                             "N_TEXPEDIENTE = 0 AND I_1TALAO = 12 AND I_2TALAO IS NULL"),
              1);

    // The highest number lies in the oldest year, so the expected 000011 can only come from
    // looking at all years together and not at 2024 or at the latest year.
    exec("INSERT INTO FEIRA (IDFEIRA, ANO) VALUES ('000009', '2023')");
    exec("INSERT INTO FEIRA (IDFEIRA, ANO) VALUES ('000010', '2022')");
    cobra(form, "10.00", QDate(2024, 3, 5));
    EXPECT_EQ(count("FEIRA", "IDFEIRA = '000011' AND ANO = '2024'"), 1);

    // Numbered again at save: a number taken meanwhile elsewhere is not reused.
    form.Botao_NovoClick();
    EXPECT_EQ(form.cdsDados()->field("IDFEIRA").asString(), "000012");
    // Takes the number in 2021, where the pair of number and year does not clash with the open
    // charge. The move to 000013 is therefore due to the number alone.
    exec("INSERT INTO FEIRA (IDFEIRA, ANO) VALUES ('000012', '2021')");
    ClientDataset& nova = *form.cdsDados();
    nova["I_IDCONTRIBUINTE"] = 7;
    nova["I_1TALAO"] = 14;
    nova["I_1NOTA_INICIAL"] = 1;
    nova["I_1NOTA_FINAL"] = 50;
    nova["N_1VTALAO"] = dinheiro("10.00");
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("FEIRA", "IDFEIRA = '000013' AND ANO = '2024'"), 1);
    // The save left the form on 000013, so the earlier charge is opened by number and year before
    // it is changed.
    form.module()->openRow({"000011", "2024"});

    // A book whose last note is below its first is the clerk's affair.
    form.Botao_AlterarClick();
    // Book 2 gets notes 90 to 80 and no value; the charge still passes, as its total comes from
    // book 1.
    form.cdsDados()->field("I_2TALAO") = 13;
    form.cdsDados()->field("I_2NOTA_INICIAL") = 90;
    form.cdsDados()->field("I_2NOTA_FINAL") = 80;
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("FEIRA", "IDFEIRA = '000011' AND I_2NOTA_INICIAL = 90 AND I_2NOTA_FINAL = 80"), 1);
}

TEST_F(Feira, BooksMakeTheValueAndTheSaveChecksFollow)
{
    TFrm_Feira form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // Typing a book's value moves both totals and the final value at once.
    core::testing::typeAndLeave(control(form, "C100J"), "30,00", control(form, "C25"));
    // C102 is the value of book 3, so the sum has to pass over the untouched book 2: 30.00 + 0 +
    // 12.50 = 42.50.
    core::testing::typeAndLeave(control(form, "C102"), "12,50", control(form, "C31"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("42.50"));
    EXPECT_EQ(shown(form, "oiii1"), "42,50");  // "Total dos Talões"
    EXPECT_EQ(shown(form, "oiii0"), "42,50");  // "Valor"
    // Equal to the sum because no fee, fine, interest or discount has been released.
    EXPECT_EQ(shown(form, "oiii2"), "42,50");  // "Valor Final"
    row["N_3VTALAO"] = QVariant();             // an empty book counts 0
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), dec("30.00"));
    form.Botao_CancelarClick();

    // The first case has a final value of 5.00 and fails only on the books. The second has books
    // worth 100.00 and fails only because the discount brings the final value to 0. Each message
    // thus belongs to one check.
    const struct {
        const char *livro, *taxa, *desconto;
        QString mensagem;
    } recusas[] = {
        {"0.00", "5.00", "0.00", kCancelado + " \n\nTotal dos Talões menor ou igual a 0"},
        {"100.00", "0.00", "100.00", kCancelado + "\nValor final igual ou inferior a zero."},
    };
    for (const auto& r : recusas) {
        messages.clear();
        form.Botao_NovoClick();
        // The authorisation is prepared before the menu item is triggered, and again in each
        // round, since each round is a new charge.
        authoriseWith("0001", "CHEFE");
        // Releases the one amount the case uses: the discount where the fee is 0.00, otherwise the
        // fee.
        escolhe(form, r.taxa == QLatin1String("0.00") ? "Liberação - Desconto" : "Liberação - Taxa Expediente");
        // After the release the focus must not rest on a locked edit; having no focused control at
        // all also passes.
        EXPECT_FALSE(QApplication::focusWidget() && static_cast<QLineEdit*>(QApplication::focusWidget())->isReadOnly());
        row["I_IDCONTRIBUINTE"] = 7;
        row["I_1TALAO"] = 1;
        row["I_1NOTA_INICIAL"] = 1;
        row["I_1NOTA_FINAL"] = 50;
        row["N_1VTALAO"] = dinheiro(r.livro);
        row["N_TEXPEDIENTE"] = dinheiro(r.taxa);
        row["N_DESCONTO"] = dinheiro(r.desconto);
        form.Botao_SalvarClick();
        EXPECT_EQ(messages.texts(), QStringList{r.mensagem});
        // A refused save leaves the row in insert state, so nothing typed is lost and the clerk
        // can correct it.
        EXPECT_EQ(row.state(), State::Insert);
        form.Botao_CancelarClick();
    }
    // Book 1 is asked for (everything before it in the test's order is filled).
    messages.clear();
    form.Botao_NovoClick();
    row["I_IDCONTRIBUINTE"] = 7;
    form.Botao_SalvarClick();
    // One message only, although the book's number and both notes are blank: the test stops at the
    // first empty field.
    EXPECT_EQ(messages.texts(), QStringList{"Campo com preenchimento obrigatório!"});
    form.Botao_CancelarClick();
    EXPECT_EQ(count("FEIRA"), 0);
}

TEST_F(Feira, BankColumnsOfEachBank)
{
    // Charge 000123 of 2024 due on 05/03/2024.
    const struct {
        const char* banco;
        bool anoMesDia;
        const char *coluna;
        // The comparison starts at this position and covers only the length of the expected text,
        // so what stands before or after it is not tested here.
        int inicio;
        const char* esperado;
    } casos[] = {
        {"001", true, "BB_CBARRAS", 19, "2024030513000123202400000"},
        {"001", false, "BB_CBARRAS", 19, "0503202413000123202400000"},
        {"341", true, "BB_CBARRAS", 19, "0503202413000123202400000"},
        {"237", false, "BRADESCO_11", 0, "13000123240"},
    };
    // The first case reads as 20240305, 13, 000123, 2024 and 00000: due date, tribute code, charge
    // number, year and zeros. With the setting off the date becomes 05032024, and bank 341 keeps
    // that form even with it on. For 237 the number begins with 13 and 000123.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        // Emptying the table and putting 000122 back makes the new charge 000123 in each round.
        exec("DELETE FROM FEIRA");
        exec("INSERT INTO FEIRA (IDFEIRA, ANO, D_PAGAMENTO) VALUES ('000122', '2019', '2019-05-01')");
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        TFrm_Feira form;
        cobra(form, "100.00", QDate(2024, 3, 5));
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        const QString valor = coluna(c.coluna, "000123").toString().mid(c.inicio);
        EXPECT_TRUE(valor.startsWith(c.esperado)) << valor.toStdString();
        const bool bradesco = QString(c.banco) == "237";
        // True only when all three columns are filled. For the other banks the test therefore asks
        // that at least one of them is null, not that all are.
        EXPECT_EQ(!coluna("BRADESCO_06", "000123").isNull() && !coluna("BRADESCO_07", "000123").isNull() &&
                      !coluna("BRADESCO_12", "000123").isNull(),
                  bradesco);
    }
    // Caixa: the collection document whatever the beneficiary, its number in BB_NOSSONUM.
    exec("DELETE FROM FEIRA WHERE IDFEIRA = '000123'");
    // Charge 000122 is still there from the last round, so this one is numbered 000123 again.
    core::CodigoBanco = "104";
    core::ConvenioArrecadacao = "0000";
    core::CodigoBeneficiario = "123456";
    TFrm_Feira form;
    cobra(form, "100.00", QDate(2024, 3, 5));
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // Only the length is checked, not the digits.
    EXPECT_EQ(coluna("BB_NOSSONUM", "000123").toString().size(), 17) << coluna("BB_NOSSONUM", "000123").toString().toStdString();
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicao().contains("\"descricaoPagamento\": \"Feira\""));
}

TEST_F(Feira, PopupHasNoFineNorRemittanceAndSettlesByHand)
{
    core::CodigoBanco = "237";
    TFrm_Feira form;
    core::testing::showActive(form);
    QStringList itens;
    // Separators and accelerator marks are left out, so the comparison is about the captions and
    // their order.
    for (QAction* a : form.Acoes->PopupMenu1->actions())
        if (!a->isSeparator()) itens << fw::ui::withoutAccelerator(a->text());
    EXPECT_EQ(itens, (QStringList{"Boleto", "Liberação - Taxa Expediente", "Liberação - Multa", "Liberação - Juros",
                                  "Liberação - Desconto", "Baixa Manual", "Remover Baixa"}));
    itens.clear();
    for (QAction* a : form.Acoes->PopupMenu2->actions()) itens << fw::ui::withoutAccelerator(a->text());
    EXPECT_EQ(itens, (QStringList{"Baixa Manual", "Remover Baixa"}));

    cobra(form, "100.00", QDate(2024, 3, 5));
    ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The charge is saved and not being edited, so the release is refused with a hint to start a
    // change first.
    escolhe(form, "Liberação - Multa");
    EXPECT_EQ(messages.last(), "Atenção, primeiro clique em Alterar.");

    form.Botao_AlterarClick();
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C1J"));
    authoriseWith("0002", "PERITO");
    escolhe(form, "Baixa Manual");
    form.Botao_SalvarClick();
    // Settling by hand records today as the payment date and the final value as the amount paid.
    EXPECT_EQ(count("FEIRA", "D_PAGAMENTO = CURRENT_DATE AND N_PAGAMENTO = N_VALORFINAL"), 1);
    // Written behind the form's back, so the charge has to be opened again before the change or
    // the form would still hold the old bank.
    exec("UPDATE FEIRA SET BB_BANCOBAIXA = '237'");
    form.module()->openRow({"000001", "2024"});
    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    escolhe(form, "Remover Baixa");
    form.Botao_SalvarClick();
    // Removing the settlement empties both dates and the bank but sets the amount paid to 0, not
    // to null.
    EXPECT_EQ(count("FEIRA", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
}

TEST_F(Feira, WindowFitsTheScreenAndTabsBookByBook)
{
    TFrm_Feira form;
    core::testing::showActive(form);
    EXPECT_LE(form.width(), 1366);
    EXPECT_LE(form.height(), 768);
    form.Botao_NovoClick();
    QStringList ordem;
    QWidget* w = control(form, "C21J");
    // Walks the real focus chain from the year to Save and keeps what Tab would stop at. The four
    // locked amounts are in the chain but do not appear in the expected list.
    for (; w && w != form.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    EXPECT_EQ(ordem, (QStringList{"C21J", "C1J", "C90J", "C22J", "C23J", "C24J", "C100J", "C25", "C26", "C27", "C101",
                                  "C28", "C29", "C30", "C102", "C31", "C32", "C33", "C103", "C34", "C35", "C36", "C104",
                                  "C37", "C38", "C39", "C105", "C11J"}));  // the locked amounts passed by
    // Steps off Save before testing anything, then passes over controls Tab does not reach.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(w->objectName(), "C2J");  // the issue date last
    form.Botao_CancelarClick();
}

TEST_F(Feira, SavedChargeIsInTheTaxpayersStatement)
{
    TFrm_Feira form;
    cobra(form, "40.00", QDate(2024, 3, 5));
    ASSERT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // The period is the single day on which the charge falls due, and the tribute's name is
    // compared with its spaced letters.
    EXPECT_EQ(scalar("SELECT R_TRIBUTO FROM SP_EXTRATAO(7, '2024-03-05', '2024-03-05')").toString(),
              "F E I R A  L I V R E");
}

TEST_F(Feira, OpensOnTheFirstChargeOfTheYearAndSearchesByNumber)
{
    // The same number in two years shows whether the form opens by number alone or by number and
    // working year.
    exec("INSERT INTO FEIRA (IDFEIRA, ANO, I_IDCONTRIBUINTE, IDRECEITA) VALUES ('000001', '2023', 7, '1.1.2.2.01.1.2.0')");
    exec("INSERT INTO FEIRA (IDFEIRA, ANO, I_IDCONTRIBUINTE, IDRECEITA) VALUES ('000001', '2024', 7, '1.1.2.2.01.1.2.0')");
    TFrm_Feira form;
    core::testing::showActive(form);
    EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2024");
    EXPECT_EQ(form.cdsDados()->field("RECEITA").asString(), "TAXA DE FEIRA LIVRE");
    EXPECT_EQ(form.C90J->currentText(), "JOAO FEIRANTE");
    auto& simples = *form.TabPesquisaS;
    const QStringList titulos{"Código", "Ano", "Contribuinte", "CPF", "CNPJ", "Dt.Emissão"};
    for (int i = 0; i < titulos.size(); ++i) EXPECT_EQ(simples.DBGrid1->columnTitle(i), titulos[i]);
    // The search fills the typed number to six digits, the form in which it is stored.
    EXPECT_EQ(simples.normalised("IDFEIRA", "1"), "000001");
    form.PageControl1->setCurrentWidget(form.TabPesquisaC);
    EXPECT_EQ(form.TabPesquisaC->Campo->count(), 3);
    form.PageControl1->setCurrentWidget(&simples);
    ASSERT_EQ(simples.DBGrid1->dataset()->recordCount(), 2);
    // The search is ordered by number and then year, so with equal numbers the first row is 2023.
    // Opening it shows that the year is taken from the picked row and not from the working year.
    simples.DBGrid1->dataset()->first();
    form.openPicked(*simples.DBGrid1->dataset());
    EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2023");
}
