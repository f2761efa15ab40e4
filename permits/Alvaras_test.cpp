// The permit and habite-se charges: numbering, defaults, amounts, bank columns of each kind, the form's checks,
// the taxpayer and property pickers and the search pages.
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchDialog.h"
#include "framework/report/Preview.h"
#include "framework/forms/SearchPages.h"
#include "permits/Alvaras.h"
#include "core/Rotinas.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <memory>

using fw::data::ClientDataset;
using permits::FormularioAlvara;
using State = ClientDataset::State;

namespace {

// First line of the refusals tested below. The reason follows after the line break, so a full
// message is this text plus its reason.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

// Wraps the amount as fw::Money in a QVariant, the form in which the tests assign money fields;
// going through text keeps cents exact where a double would not.
QVariant dinheiro(const char* valor) { return QVariant::fromValue(fw::Money::fromString(valor)); }

// Creates a form by its registered class name, as a caller that knows only the name would. The
// cast gives a null pointer when the object is not a FormularioAlvara, and the caller owns the
// result.
std::unique_ptr<FormularioAlvara> abre(const QString& classe)
{
    return std::unique_ptr<FormularioAlvara>(qobject_cast<FormularioAlvara*>(core::FeatureRegistry::create(classe, nullptr)));
}

class Alvaras : public core::testing::RecordFormFixture {
protected:
    // The working year is pinned to 2022, so expected numbers and keys do not depend on the day of
    // the run. The 5.00 fee dated 2020 matters to many amounts below: a new charge starts with it,
    // so a value of 100.00 comes to 105.00 unless the test sets N_TEXPEDIENTE itself.
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaAlvaras = "1.1.2.1.01.02.00";
        core::ReceitaHabitese = "1.1.2.1.01.03.00";
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.02.00', 'TAXA DE ALVARÁ')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA', '111.444.777-35')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ) VALUES (2, 'BETA', '12.345.678/0001-95')");
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 5.00, '2020-01-01')");
    }
    // A new charge of taxpayer 1 with its value and due date, saved through the form.
    void emite(FormularioAlvara& form, const char* valor, const QDate& vencimento)
    {
        // New must come first: it opens the row and fills number, year, fee and specifications,
        // and the lines below overwrite just what a user would type. Nothing is asserted here, so
        // a refused save shows up only in the caller's look at the messages or the table.
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        row["IDIMOVEL"] = "01.01.001.0001.001";
        row["N_VALOR"] = dinheiro(valor);
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }
    QVariant coluna(const QString& tabela, const QString& nome, const QString& chave = "IDALVARA")
    {
        // Takes the row with the highest number, whatever its year. The numbers are zero-padded
        // text, so text order equals numeric order and a charge just issued as 000045 is found
        // before the seeded 000044.
        return scalar("SELECT " + nome + " FROM " + tabela + " ORDER BY " + chave + " DESC ROWS 1");
    }

    // Members of the fixture, and googletest builds a new fixture for each test: both are
    // constructed before SetUp runs and destroyed after the test has ended.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

// What the tests expect of one kind: the class to open, its table and key column, the two digits
// it puts in the bank key, and the type text, opening specifications and revenue of a new row.
struct Especie {
    const char* classe;
    const char* tabela;
    const char* chave;
    const char* codigo;
    const char* tipo;
    const char* especificacoes;
    const char* receita;
};
// The order matters: the test of documents and slips pairs these rows by index with its own list
// of captions, so a kind added or moved here has to be added or moved there too. The habite-se is
// the row with another key column and another revenue.
const Especie kEspecies[] = {
    {"TFrm_AlvaraDemolicao", "ALVARADEMOLICAO", "IDALVARA", "22", "Alvará de Demolição", "RESTRICÕES:", "1.1.2.1.01.02.00"},
    {"TFrm_AlvaraLoteamento", "ALVARALOTEAMENTO", "IDALVARA", "24", "Alvará de Loteamento", "RESTRICÕES:", "1.1.2.1.01.02.00"},
    {"TFrm_AlvaraOutros", "ALVARAOUTROS", "IDALVARA", "25", "Alvará Outros", "RESTRICÕES:", "1.1.2.1.01.02.00"},
    {"TFrm_Habitese", "HABITESE", "IDHABITESE", "09", "H A B I T E - S E", "CERTIFICAMOS ", "1.1.2.1.01.03.00"},
    {"TFrm_AlvaraConstrucao", "ALVARACONSTRUCAO", "IDALVARA", "08", "Alvará de Construção", "RESTRICÕES:", "1.1.2.1.01.02.00"},
    {"TFrm_AlvaraReforma", "ALVARAREFORMA", "IDALVARA", "26", "Alvará de Reforma", "RESTRICÕES:", "1.1.2.1.01.02.00"},
    {"TFrm_AlvaraDesmembramento", "ALVARADESMEMBRAMENTO", "IDALVARA", "23", "Alvará de Desmembramento", "RESTRICÕES:",
     "1.1.2.1.01.02.00"},
};

}  // namespace

TEST_F(Alvaras, EachKindStartsItsRowAndCarriesItsCodeIntoTheDocumentKey)
{
    // Asks for the due date as year, month, day in the bar code; the expected key below starts
    // with 20220315 for that reason.
    core::VencimentoAnoMesDia = true;
    for (const Especie& e : kEspecies) {
        SCOPED_TRACE(e.classe);
        // The seeded row belongs to 2021, yet the new one must be 000045: numbering goes on from
        // the highest number in the table, while ANO comes from the working year.
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO) VALUES ('000044', '2021')").arg(e.tabela, e.chave));
        auto form = abre(e.classe);
        ASSERT_TRUE(form);
        form->Botao_NovoClick();
        const ClientDataset& row = *form->cdsDados();
        EXPECT_EQ(row.field(e.chave).asString(), "000045");
        EXPECT_EQ(row.field("ANO").asString(), "2022");
        EXPECT_EQ(row.field("IDRECEITA").asString(), e.receita);
        EXPECT_EQ(row.field("TIPOALVARA").asString(), QString::fromUtf8(e.tipo));
        EXPECT_EQ(row.field("ESPECIFICACOES").asString(), QString::fromUtf8(e.especificacoes));
        EXPECT_EQ(row.field("D_EMISSAO").asDate(), QDate::currentDate());
        EXPECT_EQ(row.field("N_TEXPEDIENTE").asDecimal(), fw::Decimal::fromString("5.00"));  // the fee in force
        // Cancelling gives the number back, since nothing was stored. The charge issued next is
        // 000045 again, which the expected key relies on.
        form->Botao_CancelarClick();

        emite(*form, "100.00", QDate(2022, 3, 15));
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        // Date (8), kind code (2), number (6), year (4) and five zeros make 25 characters, hence
        // right(25). For demolition: 20220315 22 000045 2022 00000.
        const QString esperado = "20220315" + QString(e.codigo) + "000045202200000";
        EXPECT_EQ(coluna(e.tabela, "BB_CBARRAS", e.chave).toString().right(25), esperado);
        EXPECT_EQ(coluna(e.tabela, "CAST(ESPECIFICACOES AS VARCHAR(50))", e.chave).toString(),
                  QString::fromUtf8(e.especificacoes));
    }
}

TEST_F(Alvaras, BankColumnsOfTheExamples)
{
    // Demolition permit 000045 of 2022, due on 15/03/2022.
    const struct {
        const char* banco;
        bool anoMesDia;
        const char* convenio;
        const char* coluna;
        int inicio;
        const char* esperado;
    } casos[] = {
        {"001", true, "1234", "BB_CBARRAS", 19, "2022031522000045202200000"},
        {"001", false, "1234", "BB_CBARRAS", 19, "1503202222000045202200000"},
        {"104", false, "0000", "BB_NOSSONUM", 0, "24220000452022000-"},   // the Caixa slip of the short key
        {"237", false, "0000", "BRADESCO_11", 0, "22000045220"},
        {"341", true, "1234", "BB_CBARRAS", 19, "1503202222000045202200000"},  // another bank: day first
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.anoMesDia ? " ano/mês/dia" : ""));
        // Each case starts from an emptied table with 000044 in it, so each one issues number
        // 000045 and the expected columns can share it.
        exec("DELETE FROM ALVARADEMOLICAO");
        exec("INSERT INTO ALVARADEMOLICAO (IDALVARA, ANO) VALUES ('000044', '2021')");
        // The three settings are in place before the form exists and before the save that fills
        // the bank columns.
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        core::ConvenioArrecadacao = c.convenio;
        TFrm_AlvaraDemolicao form;
        emite(form, "100.00", QDate(2022, 3, 15));
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        // mid() gives an empty string when the column is shorter than inicio, so a missing or
        // short column fails the prefix check instead of passing unseen.
        const QString valor = coluna("ALVARADEMOLICAO", c.coluna).toString().mid(c.inicio);
        EXPECT_TRUE(valor.startsWith(c.esperado)) << valor.toStdString();
        // For this bank a second column has to be filled as well; its content is not compared.
        if (QString(c.banco) == "237") EXPECT_FALSE(coluna("ALVARADEMOLICAO", "BRADESCO_06").toString().isEmpty());
    }
}

TEST_F(Alvaras, NumbersRunOverTheYearsAndAreTakenAgainWhenSaved)
{
    TFrm_AlvaraOutros form;
    form.Botao_NovoClick();
    // An empty table starts at 1, padded to six digits, and the control named DDD shows the same
    // text as the field.
    EXPECT_EQ(form.cdsDados()->field("IDALVARA").asString(), "000001");
    EXPECT_EQ(shown(form, "DDD"), "000001");
    form.Botao_CancelarClick();

    exec("INSERT INTO ALVARAOUTROS (IDALVARA, ANO) VALUES ('000123', '2021')");
    form.Botao_NovoClick();
    EXPECT_EQ(form.cdsDados()->field("IDALVARA").asString(), "000124");
    // While this form holds 000124 unsaved, the same number is stored from outside. Cancelling and
    // starting again through emite reads the table anew, so the charge is stored as 000125.
    exec("INSERT INTO ALVARAOUTROS (IDALVARA, ANO) VALUES ('000124', '2022')");  // another workstation
    form.Botao_CancelarClick();
    emite(form, "10.00", QDate(2022, 5, 2));
    EXPECT_EQ(count("ALVARAOUTROS", "IDALVARA = '000125' AND ANO = '2022'"), 1);

    // 999999 is the last number that fits in six positions. Though the row is from 2020, it stops
    // the numbering of 2022 too, because the years share one sequence.
    exec("INSERT INTO ALVARAOUTROS (IDALVARA, ANO) VALUES ('999999', '2020')");
    messages.clear();
    form.Botao_NovoClick();
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kCancelado + "O próximo número, 1000000, não cabe nas 6 posições"));
    // The refusal comes before an insert is begun: the dataset stays in Browse, so there is
    // nothing to cancel.
    EXPECT_EQ(form.cdsDados()->state(), State::Browse);
    // The four rows are 000123, 000124, 000125 and 999999; the refused attempt added none.
    EXPECT_EQ(count("ALVARAOUTROS"), 4);
}

TEST_F(Alvaras, FinalAmountAndTheSaveChecks)
{
    TFrm_AlvaraLoteamento form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    row["N_VALOR"] = dinheiro("100.00");
    row["N_DESCONTO"] = dinheiro("10.00");
    // 100.00 plus the default fee of 5.00 less 10.00 gives 95.00. The total follows each
    // assignment, with no save needed.
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("95.00"));
    form.Botao_CancelarClick();

    // The default fee of 5.00 counts in each case: 0 + 5 - 5 = 0 tests the limit itself, 10 + 5 -
    // 20 = -5 tests below it, and 10 + 5 - 0 = 15 is a good amount that fails for its missing due
    // date alone.
    const struct {
        const char* valor;
        const char* desconto;
        QDate vencimento;
        QString mensagem;
    } recusas[] = {
        {"0.00", "5.00", QDate(2022, 5, 2), kCancelado + "Valor final igual ou inferior a zero."},
        {"10.00", "20.00", QDate(2022, 5, 2), kCancelado + "Valor final igual ou inferior a zero."},
        {"10.00", "0.00", QDate(), kCancelado + "Data de Vencimento inválida!"},
    };
    for (const auto& r : recusas) {
        messages.clear();
        // The reference row stays usable through New and Cancel, since it names the form's one
        // dataset and not a single record.
        form.Botao_NovoClick();
        row["I_IDCONTRIBUINTE"] = 1;
        row["IDIMOVEL"] = "01.01.001.0001.001";
        row["N_VALOR"] = dinheiro(r.valor);
        row["N_DESCONTO"] = dinheiro(r.desconto);
        // An invalid QDate is turned into an empty QVariant, so the field becomes null as it would
        // when the user clears it.
        row["D_VENCIMENTO"] = r.vencimento.isValid() ? QVariant(r.vencimento) : QVariant();
        form.Botao_SalvarClick();
        // Comparing the whole list also proves that a refused save gives one message and not a
        // chain of them.
        EXPECT_EQ(messages.texts(), QStringList{r.mensagem});
        // A refused save leaves the row in Insert with what was typed, so it can be corrected. The
        // test has to cancel it before the next New.
        EXPECT_EQ(row.state(), State::Insert);
        form.Botao_CancelarClick();
    }
    EXPECT_EQ(count("ALVARALOTEAMENTO"), 0);

    // A blank issue date passes and is stored as no date; the fee 0 with a value still gives a final amount.
    form.Botao_NovoClick();
    // D_VENCIMENTO is not assigned in this part. The save passes although a null due date was
    // refused above, so a new row must already carry one. The total is 10 + 0 = 10.
    row["D_EMISSAO"] = QVariant();
    row["N_TEXPEDIENTE"] = dinheiro("0.00");
    row["I_IDCONTRIBUINTE"] = 1;
    row["IDIMOVEL"] = "01.01.001.0001.001";
    row["N_VALOR"] = dinheiro("10.00");
    messages.clear();
    form.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("ALVARALOTEAMENTO", "D_EMISSAO IS NULL AND N_VALORFINAL = 10"), 1);
}

TEST_F(Alvaras, ADueDateChangeRewritesTheBankColumnsAndTheRequest)
{
    // With this bank and agreement, saving fills the document number and the bar code columns and
    // also writes the payment request that is read back further down.
    core::CodigoBanco = "104";
    core::ConvenioArrecadacao = "1234";
    TFrm_Habitese form;
    emite(form, "50.00", QDate(2022, 3, 15));
    // Reads the columns from the table, not from the form, so the comparison is between what two
    // saves stored. Index 0 is the document number; indexes 1 to 3 are the columns that must
    // change with the date.
    const auto colunas = [&] {
        return QStringList{coluna("HABITESE", "BB_NOSSONUM", "IDHABITESE").toString(),
                           coluna("HABITESE", "BB_CBARRAS", "IDHABITESE").toString(),
                           coluna("HABITESE", "BB_CBARRASN", "IDHABITESE").toString(),
                           coluna("HABITESE", "BB_ASC", "IDHABITESE").toString()};
    };
    const QStringList antes = colunas();
    // The first save has to leave a request behind; otherwise the later checks could not tell a
    // rewritten request from a first one.
    ASSERT_TRUE(core::testing::PastaPixDeTeste::requisicaoGravada());

    form.Botao_AlterarClick();
    form.cdsDados()->field("D_VENCIMENTO") = QDate(2022, 4, 20);
    form.Botao_SalvarClick();
    const QStringList depois = colunas();
    EXPECT_EQ(depois[0], antes[0]);  // the document number holds no date: written again, the same
    for (int i = 1; i < 4; ++i) EXPECT_NE(depois[i], antes[i]) << i;
    // Day first here: 20042022, code 09, number 000001, year 2022 and five zeros. Only the date
    // differs from what the first save stored.
    EXPECT_TRUE(depois[1].endsWith("2004202209000001202200000"));
    const QByteArray requisicao = core::testing::PastaPixDeTeste::requisicao();
    // Finding the new bar code in the request proves that it was written again after the columns
    // were recomputed, not left over from the first save.
    EXPECT_TRUE(requisicao.contains(depois[1].toLatin1()));
    EXPECT_TRUE(requisicao.contains("\"descricaoPagamento\": \"Habitese\""));
    EXPECT_TRUE(requisicao.contains("\"dataVencimento\": \"2022-04-20\""));
}

TEST_F(Alvaras, TaxpayerByCodeListOrRegister)
{
    TFrm_AlvaraDemolicao form;
    // The look-up runs when focus leaves the code, and focus moves reliably only in a shown,
    // active window.
    core::testing::showActive(form);
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // Typing 2 and moving on to C24 brings in the taxpayer's register number, selects the name in
    // the list and pads the code to 000002.
    core::testing::typeAndLeave(control(form, "C1J"), "2", control(form, "C24"));
    EXPECT_EQ(row.field("CNPJ").asString(), "12.345.678/0001-95");
    EXPECT_EQ(form.C90J->currentText(), "BETA");
    EXPECT_EQ(shown(form, "C1J"), "000002");

    core::testing::typeAndLeave(control(form, "C1J"), "", control(form, "C24"));  // emptied: no look-up, no error
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_TRUE(row.field("CNPJ").isNull());
    EXPECT_TRUE(row.field("CPF").isNull());

    form.C90J->setCurrentIndex(0);  // ordered by name: ANA
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand to run the form's handler.
    emit form.C90J->activated(0);
    EXPECT_EQ(row.field("I_IDCONTRIBUINTE").asInteger(), 1);
    EXPECT_EQ(row.field("CPF").asString(), "111.444.777-35");

    // Alt+1: the register, where a taxpayer is included; Yes copies its row, and the list offers it.
    QTimer::singleShot(0, &guard, [this] {
        auto* registro = qobject_cast<fw::forms::RecordForm*>(QApplication::activeModalWidget());
        ASSERT_NE(registro, nullptr);
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (3, 'CARLA')");
        // The register is placed on the new taxpayer and closed; the row it stands on at closing
        // is the one offered for copying.
        registro->module()->openRow({3});
        registro->Botao_Fechar->click();
    });
    // The reply is queued ahead, because the question is asked inside the click below.
    messages.answer(true);
    form.SpeedButton2->click();
    EXPECT_EQ(row.field("I_IDCONTRIBUINTE").asInteger(), 3);
    // The list had ANA and BETA; a count of three shows that it was read again after CARLA was
    // inserted.
    EXPECT_EQ(form.C90J->count(), 3);
    EXPECT_EQ(form.C90J->currentText(), "CARLA");
}

TEST_F(Alvaras, PropertyFromItsSearchOnlyWhileTyping)
{
    exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('01.02.003.0004.005', 1)");
    TFrm_AlvaraDemolicao form;
    // Arranges what will happen in the next search window: pick the current row or dismiss it. It
    // has to be called before each click, as the click blocks until the window closes. With one
    // property in the table, the current row is the one wanted.
    const auto escolhe = [this](bool escolher) {
        QTimer::singleShot(0, &guard, [escolher] {
            auto* dialogo = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            if (escolher) dialogo->DBGrid1DblClick();
            else dialogo->reject();
        });
    };
    form.Botao_NovoClick();
    form.cdsDados()->field("IDIMOVEL") = "99";
    // Dismissing the search must leave the typed 99 alone; picking a row then replaces it.
    escolhe(false);
    form.SpeedButton3->click();
    EXPECT_EQ(form.cdsDados()->field("IDIMOVEL").asString(), "99");
    escolhe(true);
    form.SpeedButton3->click();
    EXPECT_EQ(form.cdsDados()->field("IDIMOVEL").asString(), "01.02.003.0004.005");
}

TEST_F(Alvaras, FormOpensOnTheFirstChargeOfTheYearAndDeletesUnderAnAdvancedUser)
{
    // Both rows have number 000001 and differ in the year, so they test that the charge is
    // identified by number and year together.
    exec("INSERT INTO HABITESE (IDHABITESE, ANO, D_PAGAMENTO) VALUES ('000001', '2022', '2022-02-01')");
    exec("INSERT INTO HABITESE (IDHABITESE, ANO) VALUES ('000001', '2021')");
    user("0002", "AV", "AVANÇADO");
    TFrm_Habitese form;
    // One row is open, not two: the form starts within the working year, 2022.
    EXPECT_EQ(form.cdsDados()->recordCount(), 1);
    EXPECT_EQ(form.cdsDados()->field("ANO").asString(), "2022");
    // The authorisation and the answer to the confirmation are both prepared before the click that
    // asks for them.
    authoriseWith("0002", "AV");
    messages.answer(true);
    form.Botao_ExcluirClick();  // paid, and deleted all the same
    EXPECT_EQ(count("HABITESE"), 1);
    // The row of 2021 with the same number survives, so the deletion goes by the year as well as
    // the number.
    EXPECT_EQ(count("HABITESE", "ANO = '2021'"), 1);
}

TEST_F(Alvaras, SearchPagesOfEachKind)
{
    TFrm_Habitese habitese;
    TFrm_AlvaraOutros outros;
    EXPECT_EQ(habitese.TabPesquisaS->DBGrid1->columnTitle(0), "Habite-se");
    EXPECT_EQ(outros.TabPesquisaS->DBGrid1->columnTitle(0), "Registro");
    // Column 0 depends on the kind and was checked above. The empty first string keeps the list's
    // indexes equal to the column numbers.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(habitese.TabPesquisaS->DBGrid1->columnTitle(i),
                  (QStringList{"", "Ano", "Dt.Emissão", "Contribuinte", "CPF", "CNPJ"}[i]));
    EXPECT_EQ(outros.TabPesquisaC->DBGrid2->columnTitle(2), "Data de Emissão");
    // Key columns are padded to the stored width, since a search for 12 would otherwise not equal
    // 000012.
    EXPECT_EQ(habitese.TabPesquisaS->normalised("IDHABITESE", "12"), "000012");
    EXPECT_EQ(outros.TabPesquisaS->normalised("IDALVARA", "12"), "000012");
    EXPECT_EQ(outros.TabPesquisaS->normalised("CPF", "123"), "123");  // other columns as typed
    // Gives the next widget that Tab would stop at, passing over labels and other widgets without
    // tab focus. The chain is circular, so the loop ends as long as one widget in it accepts Tab.
    const auto seguinte = [](QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // The two kinds differ: the habite-se page goes from the grid to Procura, the other one from
    // Procura to the grid.
    EXPECT_EQ(seguinte(habitese.TabPesquisaS->DBGrid1), habitese.TabPesquisaS->Procura);
    EXPECT_EQ(seguinte(outros.TabPesquisaS->Procura), outros.TabPesquisaS->DBGrid1);
}

TEST_F(Alvaras, TabOrderAndTheLockedAmounts)
{
    TFrm_AlvaraDemolicao form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    QStringList ordem;
    // Walks the focus chain from the permit type up to the save button, keeping just the names
    // that accept Tab. The null check guards the walk if the chain breaks before the button is
    // reached.
    for (QWidget* w = control(form, "C21J"); w && w != form.Botao_Salvar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) ordem << w->objectName();
    // The property code, mandatory and typed or picked with Alt+2, is reached by Tab after the permit type.
    EXPECT_EQ(ordem, (QStringList{"C21J", "C1J", "C90J", "C24", "C300J", "C100J", "C100", "C50J"}));  // the locked amounts passed by
    // New puts the cursor on the permit type, the first stop of the order above.
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C21J"));
    // These amounts open read-only and are unlocked through the release items of the popup; C300J
    // can be typed in at once.
    for (const char* nome : {"C500J", "C600J", "C700J", "C800J"})
        EXPECT_TRUE(static_cast<QLineEdit*>(control(form, nome))->isReadOnly()) << nome;
    EXPECT_FALSE(static_cast<QLineEdit*>(control(form, "C300J"))->isReadOnly());

    auto* memo = static_cast<fw::ui::DBMemo*>(control(form, "C100J"));  // Enter adds a line there
    // Enter must not move the focus on from this control: it stays in the memo and a line break
    // appears in the text.
    memo->setFocus();
    core::testing::key(memo, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_TRUE(memo->toPlainText().contains('\n'));
}

TEST_F(Alvaras, PopupsInTheirOrderOnEachKind)
{
    // The seven items that follow the document's own caption, the same for each kind tested here.
    const QStringList depois{"Boleto", "Liberação - Taxa Expediente", "Liberação - Multa", "Liberação - Juros",
                             "Liberação - Desconto", "Baixa Manual", "Remover Baixa"};
    // std::pair takes the literals by value, so names of different lengths all become pairs of
    // const char* and fit in one list.
    for (const auto& [classe, documento] : {std::pair{"TFrm_AlvaraDemolicao", "Alvará de Demolição"},
                                            std::pair{"TFrm_AlvaraLoteamento", "Alvará de Loteamento"},
                                            std::pair{"TFrm_AlvaraOutros", "Alvará Outros"},
                                            std::pair{"TFrm_Habitese", "Habite-se"}}) {
        auto form = abre(classe);
        QStringList itens;
        // Separators are dropped and accelerator marks removed, so the captions compare as the
        // user reads them.
        for (QAction* a : form->Acoes->PopupMenu1->actions())
            if (!a->isSeparator()) itens << fw::ui::withoutAccelerator(a->text());
        EXPECT_EQ(itens, QStringList{QString::fromUtf8(documento)} + depois) << classe;
        itens.clear();
        // No separator is filtered out here, so one added to this menu would show up as an extra
        // item and fail the comparison.
        for (QAction* a : form->Acoes->PopupMenu2->actions()) itens << fw::ui::withoutAccelerator(a->text());
        EXPECT_EQ(itens, (QStringList{"Baixa Manual", "Remover Baixa"}));
        // With this policy Qt emits customContextMenuRequested instead of showing the line edit's
        // own cut and paste menu, which is what lets the form open its popup there.
        for (const char* campo : {"oiiiii3", "oiii4", "oiiiii5"})
            EXPECT_EQ(control(*form, campo)->contextMenuPolicy(), Qt::CustomContextMenu) << campo;
    }
}

TEST_F(Alvaras, ReleasesSettlementAndItsRemovalWaitForTheSave)
{
    user("0001", "CHEFE", "ADMINISTRADOR");
    user("0002", "PERITO", "AVANÇADO");
    // Fee, fine, interest and discount are all zero, so the total starts at 80 and each later
    // change can be read off it directly.
    exec("INSERT INTO ALVARAOUTROS (IDALVARA, ANO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, "
         "D_VENCIMENTO, I_IDCONTRIBUINTE, IDIMOVEL, ESPECIFICACOES, D_EMISSAO) "
         "VALUES ('000001', '2022', 80, 0, 0, 0, 0, 80, '2022-06-01', 1, '1', 'X', '2022-05-01')");
    TFrm_AlvaraOutros form;
    core::testing::showActive(form);
    // Triggers an item of the popup by its caption, as a click would, without opening the menu.
    const auto escolhe = [&](const char* legenda) { form.Acoes->item(QString::fromUtf8(legenda))->trigger(); };
    auto* multa = static_cast<QLineEdit*>(control(form, "C600J"));

    escolhe("Liberação - Multa");  // browsing
    EXPECT_EQ(messages.last(), "Atenção, primeiro clique em Alterar.");
    form.Botao_AlterarClick();
    // The authorisation is set again before each attempt. Releasing an amount takes the
    // administrator; the advanced user, refused here, is enough for settling and unsettling
    // further down.
    authoriseWith("0002", "PERITO");  // an advanced user may not release an amount
    escolhe("Liberação - Multa");
    EXPECT_EQ(messages.last(), "Atenção, procedimento não autorizado.");
    EXPECT_TRUE(multa->isReadOnly());
    authoriseWith("0001", "CHEFE");
    escolhe("Liberação - Multa");
    // Makes the form the active window again after the authorisation, so that focus can enter and
    // leave the fine.
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(multa->isReadOnly());
    // The amount is typed with a decimal comma. Leaving the field locks it again, so one release
    // serves one change, and the total becomes 80 + 4 = 84.
    core::testing::typeAndLeave(multa, "4,00", control(form, "C50J"));
    EXPECT_TRUE(multa->isReadOnly());
    EXPECT_EQ(form.cdsDados()->field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("84.00"));

    // Settled by hand with the dialog's defaults, then cancelled: the stored row is as it was.
    authoriseWith("0002", "PERITO");
    escolhe("Baixa Manual");
    // Settling fills the release date with today plus two days and the payment with the total of
    // the moment, fine included. All of it is still unsaved.
    EXPECT_EQ(form.cdsDados()->field("D_LIBERACAO").asDate(), QDate::currentDate().addDays(2));
    EXPECT_EQ(form.cdsDados()->field("N_PAGAMENTO").asDecimal(), fw::Decimal::fromString("84.00"));
    form.Botao_CancelarClick();
    // The cancel undoes the fine along with the settlement, so the total is back to 80.
    EXPECT_EQ(count("ALVARAOUTROS", "D_PAGAMENTO IS NULL AND N_MULTA = 0 AND N_VALORFINAL = 80"), 1);

    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    escolhe("Baixa Manual");
    form.Botao_SalvarClick();
    // The payment is 80 and not 84 because the fine was cancelled before. The bank column stays
    // null for a charge settled by hand.
    EXPECT_EQ(count("ALVARAOUTROS", "D_PAGAMENTO = CURRENT_DATE AND N_PAGAMENTO = 80 AND BB_BANCOBAIXA IS NULL"), 1);

    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    escolhe("Remover Baixa");
    form.Botao_SalvarClick();
    // Removal clears both dates to null but sets the payment to 0, and queries on unpaid rows have
    // to allow for that difference.
    EXPECT_EQ(count("ALVARAOUTROS", "D_PAGAMENTO IS NULL AND D_LIBERACAO IS NULL AND N_PAGAMENTO = 0"), 1);

    // The slip of a paid row is refused; any printout waits for the row to be saved.
    exec("UPDATE ALVARAOUTROS SET D_PAGAMENTO = '2022-05-20'");
    // The update went past the form, so the row is opened again by number and year to bring the
    // payment date into its dataset.
    form.module()->openRow({"000001", "2022"});
    messages.clear();
    escolhe("Boleto");
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
    form.Botao_AlterarClick();
    escolhe("Alvará Outros");
    EXPECT_EQ(messages.last(), "Atenção, primeiro conclua a digitação.");
}

TEST_F(Alvaras, TheFourFormsAreRegistered)
{
    // Goes through the whole of kEspecies, building permits included. The names are those abre
    // uses, so a kind missing from the registry is reported here by name.
    for (const Especie& e : kEspecies) EXPECT_TRUE(core::FeatureRegistry::has(e.classe)) << e.classe;
}

TEST_F(Alvaras, TheDocumentAndTheSlipOpenFromEachFormsPopupAndAPaidRowGetsOnlyItsDocument)
{
    QStringList vistos;
    // Receives each preview in place of a user and notes its title and page count. setInterceptor
    // returns the earlier handler, which is kept and put back at the end, since this one refers to
    // local variables.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& p) {
        vistos << p.report().title + QStringLiteral(" / ") + QString::number(p.pageCount());
    });
    // Parallel to kEspecies by index. The habite-se needs it most: its caption is Habite-se, while
    // its type text is spaced out in capitals.
    const char* documentos[] = {"Alvará de Demolição", "Alvará de Loteamento", "Alvará Outros", "Habite-se",
                                "Alvará de Construção", "Alvará de Reforma", "Alvará de Desmembramento"};
    for (int k = 0; k < 7; ++k) {
        const Especie& e = kEspecies[k];
        SCOPED_TRACE(e.classe);
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, I_IDCONTRIBUINTE, N_VALOR, N_VALORFINAL, D_EMISSAO, D_VENCIMENTO) "
                            "VALUES ('000001', '2022', 1, 80, 80, '2022-05-01', '2022-06-01')")
                 .arg(e.tabela, e.chave));
        auto form = abre(e.classe);
        core::testing::showActive(*form);
        for (const char* item : {documentos[k], "Boleto"}) EXPECT_TRUE(form->Acoes->item(QString::fromUtf8(item))->isEnabled()) << item;
        vistos.clear();
        form->Acoes->item(QString::fromUtf8(documentos[k]))->trigger();
        form->Acoes->item("Boleto")->trigger();
        // An unpaid row gives two previews in the order triggered, the document first and then the
        // slip, whose title starts with DAM.
        ASSERT_EQ(vistos.size(), 2);
        EXPECT_TRUE(vistos[1].startsWith("DAM ")) << vistos[1].toStdString();

        // Paid behind the form's back and reopened. The document still prints, while the slip is
        // refused, so one preview and one message remain.
        exec(QStringLiteral("UPDATE %1 SET D_PAGAMENTO = '2022-05-20'").arg(e.tabela));
        form->module()->openRow({"000001", "2022"});
        vistos.clear();
        messages.clear();
        form->Acoes->item(QString::fromUtf8(documentos[k]))->trigger();
        form->Acoes->item("Boleto")->trigger();
        EXPECT_EQ(vistos.size(), 1);
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, procedimento cancelado, documento já foi baixado."});
    }
    fw::report::ReportPreview::setInterceptor(anterior);
}

TEST_F(Alvaras, ConstructionRenovationAndSubdivisionKeys)
{
    const struct {
        const char* classe;
        const char* tabela;
        const char* codigo;
    } especies[] = {{"TFrm_AlvaraConstrucao", "ALVARACONSTRUCAO", "08"},
                    {"TFrm_AlvaraReforma", "ALVARAREFORMA", "26"},
                    {"TFrm_AlvaraDesmembramento", "ALVARADESMEMBRAMENTO", "23"}};
    for (const auto& e : especies) {
        const QString c = e.codigo;
        // Built inside the loop because each expected key contains the two digits of the kind.
        const struct {
            const char* banco;
            bool anoMesDia;
            const char* convenio;
            const char* coluna;
            int inicio;
            QString esperado;
        } casos[] = {
            {"001", true, "1234", "BB_CBARRAS", 19, "20240510" + c + "000123202400000"},
            {"001", false, "1234", "BB_CBARRAS", 19, "10052024" + c + "000123202400000"},
            {"104", false, "0000", "BB_NOSSONUM", 2, c + "0001232024000"},
            {"237", false, "0000", "BRADESCO_11", 0, c + "00012324" + "0"},
        };
        for (const auto& k : casos) {
            SCOPED_TRACE(std::string(e.classe) + " " + k.banco + (k.anoMesDia ? " ano/mês/dia" : ""));
            // Overrides the 2022 of SetUp. With 000122 of 2023 seeded, the charge is 000123 of
            // 2024, and 10/05/2024 reads 20240510 or 10052024 depending on the setting.
            core::AnoTrabalho = "2024";
            exec(QStringLiteral("DELETE FROM %1").arg(e.tabela));
            exec(QStringLiteral("INSERT INTO %1 (IDALVARA, ANO) VALUES ('000122', '2023')").arg(e.tabela));
            core::CodigoBanco = k.banco;
            core::VencimentoAnoMesDia = k.anoMesDia;
            core::ConvenioArrecadacao = k.convenio;
            auto form = abre(e.classe);
            messages.clear();
            emite(*form, "100.00", QDate(2024, 5, 10));
            EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
            const QString valor = coluna(e.tabela, k.coluna).toString().mid(k.inicio);
            EXPECT_TRUE(valor.startsWith(k.esperado)) << valor.toStdString() << " / " << k.esperado.toStdString();
        }
    }
}

// The number's label on the record page: "Registro" on the construction permit, "Código" on every other kind.
TEST_F(Alvaras, NumberLabelOfEachKind)
{
    const std::pair<const char*, const char*> especies[] = {
        {"TFrm_AlvaraConstrucao", "Registro"}, {"TFrm_AlvaraReforma", "Código"},
        {"TFrm_AlvaraDesmembramento", "Código"}, {"TFrm_AlvaraDemolicao", "Código"},
        {"TFrm_AlvaraLoteamento", "Código"},   {"TFrm_AlvaraOutros", "Código"},
        {"TFrm_Habitese", "Código"}};
    for (const auto& [classe, rotulo] : especies) {
        SCOPED_TRACE(classe);
        auto form = abre(classe);
        QWidget* numero = form->findChild<QWidget*>("DDD");
        ASSERT_NE(numero, nullptr);
        QStringList rotulos;
        // Finds the caption through the buddy link and not by position or object name. Collecting
        // all matches also shows that exactly one label belongs to the number.
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->buddy() == numero) rotulos << label->text();
        EXPECT_EQ(rotulos, QStringList{QString::fromUtf8(rotulo)});
    }
}

TEST_F(Alvaras, ValidityOfTheConstructionPermitOnly)
{
    EXPECT_EQ(core::SomaAnos(1, QDate(2024, 3, 15)), QDate(2025, 3, 15));
    EXPECT_EQ(core::SomaAnos(2, QDate(2024, 3, 15)), QDate(2026, 3, 15));
    // 29 February has no counterpart in 2025, so the date falls back to the 28th and does not run
    // over into March.
    EXPECT_EQ(core::SomaAnos(1, QDate(2024, 2, 29)), QDate(2025, 2, 28));
    const QDate hoje = QDate::currentDate();
    // The customer code decides the term: 10 gets two years, 0 gets one. It is set before the form
    // is created and the row begun, because New computes the date.
    for (int cliente : {0, 10}) {
        core::CodigoCliente = cliente;
        TFrm_AlvaraConstrucao construcao;
        construcao.Botao_NovoClick();
        EXPECT_EQ(construcao.cdsDados()->field("D_VALIDADE").asDate(), core::SomaAnos(cliente == 10 ? 2 : 1, hoje));
        EXPECT_EQ(construcao.cdsDados()->field("TIPOALVARA").asString(), "Alvará de Construção");
        // The construction form has controls the others lack, C22 among them, and in turn has no
        // C100. Object names are case-sensitive, so c77 has to stay in lower case.
        EXPECT_TRUE(construcao.findChild<QWidget*>("C22"));
        EXPECT_TRUE(construcao.findChild<QWidget*>("c77"));
        EXPECT_FALSE(construcao.findChild<QWidget*>("C100"));
        construcao.Botao_CancelarClick();
    }
    core::CodigoCliente = 0;
    TFrm_AlvaraReforma reforma;
    TFrm_AlvaraDesmembramento desmembramento;
    for (FormularioAlvara* f : {static_cast<FormularioAlvara*>(&reforma), static_cast<FormularioAlvara*>(&desmembramento)}) {
        f->Botao_NovoClick();
        // The other building permits leave the validity null instead of giving it a default.
        EXPECT_TRUE(f->cdsDados()->field("D_VALIDADE").isNull());
        EXPECT_FALSE(f->findChild<QWidget*>("C22"));
        EXPECT_TRUE(f->findChild<QWidget*>("C100"));
        EXPECT_EQ(f->TabPesquisaS->DBGrid1->columnTitle(0), "Código");
        f->Botao_CancelarClick();
    }
}

TEST_F(Alvaras, FinalAmountOfTheConstructionPermitMayBeZero)
{
    TFrm_AlvaraConstrucao construcao;
    construcao.Botao_NovoClick();
    ClientDataset& row = *construcao.cdsDados();
    row["N_VALOR"] = dinheiro("100.00");
    row["N_TEXPEDIENTE"] = dinheiro("5.00");
    row["N_MULTA"] = dinheiro("2.00");
    row["N_JUROS"] = dinheiro("1.00");
    row["N_DESCONTO"] = dinheiro("3.00");
    // 100 + 5 + 2 + 1 - 3 = 105; the discount is the one part subtracted. Taking the fine back to
    // zero then gives 103.
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("105.00"));
    row["N_MULTA"] = dinheiro("0.00");
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), fw::Decimal::fromString("103.00"));
    construcao.Botao_CancelarClick();

    // Issues one charge and returns the messages of its save. The fee is set to 0, as the default
    // 5.00 would lift a total meant to be zero. The messages are copied before the cancel, and a
    // refused row is cancelled so that the form is free for the next call.
    const auto salva = [&](FormularioAlvara& f, const char* valor, const char* desconto) {
        messages.clear();
        f.Botao_NovoClick();
        ClientDataset& r = *f.cdsDados();
        r["I_IDCONTRIBUINTE"] = 1;
        r["IDIMOVEL"] = "01.01.001.0001.001";
        r["N_TEXPEDIENTE"] = dinheiro("0.00");
        r["N_VALOR"] = dinheiro(valor);
        r["N_DESCONTO"] = dinheiro(desconto);
        r["D_VENCIMENTO"] = QDate(2022, 5, 2);
        f.Botao_SalvarClick();
        const QStringList t = messages.texts();
        if (r.state() != State::Browse) f.Botao_CancelarClick();
        return t;
    };
    // Zero is accepted for construction and stored; 0 - 1 = -1 is refused with a text that speaks
    // only of less than zero. Renovation refuses the same zero with the wording that includes it.
    EXPECT_EQ(salva(construcao, "0.00", "0.00"), QStringList{});
    EXPECT_EQ(count("ALVARACONSTRUCAO", "N_VALORFINAL = 0"), 1);
    EXPECT_EQ(salva(construcao, "0.00", "1.00"), QStringList{kCancelado + "Valor final inferior a zero."});
    TFrm_AlvaraReforma reforma;
    EXPECT_EQ(salva(reforma, "0.00", "0.00"), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
    EXPECT_EQ(count("ALVARAREFORMA"), 0);
}

TEST_F(Alvaras, SicapSlipForConstructionAndRenovationOnlyTitledForRowsOfAnotherYear)
{
    QStringList textos;  // every text laid out on the slip shown
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& p) {
        // Emptied at each preview, so the list holds the texts of the latest slip and not of those
        // before it.
        textos.clear();
        for (int i = 0; i < p.pageCount(); ++i)
            for (const auto& banda : p.page(i)->bands)
                for (const auto& item : banda.items) textos << item.text;
    });
    core::UsaBoletoSICAP = true;
    // Gives each table the same number in two years: one row of the working year and one of the
    // year before.
    for (const char* tabela : {"ALVARACONSTRUCAO", "ALVARAREFORMA", "ALVARADESMEMBRAMENTO"})
        for (const char* ano : {"2022", "2021"})
            exec(QStringLiteral("INSERT INTO %1 (IDALVARA, ANO, I_IDCONTRIBUINTE, N_VALOR, N_VALORFINAL, D_EMISSAO, "
                                "D_VENCIMENTO) VALUES ('000001', :ANO, 1, 80, 80, '2022-05-01', '2022-06-01')")
                     .arg(tabela),
                 {{"ANO", QString::fromLatin1(ano)}});
    const struct {
        const char* classe;
        const char* titulo;
        bool sicap;
    } casos[] = {{"TFrm_AlvaraConstrucao", "DAM Alvará de Construção", true},
                 {"TFrm_AlvaraReforma", "DAM Alvará de Reforma", true},
                 {"TFrm_AlvaraDesmembramento", "DAM Alvará de Desmembramento", false}};
    for (const auto& c : casos) {
        auto form = abre(c.classe);
        core::testing::showActive(*form);
        const QString titulo = QString::fromUtf8(c.titulo), divida = titulo + QStringLiteral(" - Dívida Ativa");
        for (const char* ano : {"2022", "2021"}) {
            SCOPED_TRACE(std::string(c.classe) + " " + ano);
            // Opening by number and year picks the row whose year decides the title.
            form->module()->openRow({"000001", ano});
            messages.clear();
            textos.clear();
            form->Acoes->item("Boleto")->trigger();
            EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
            // The subdivision permit keeps the ordinary slip even with the SICAP setting on.
            EXPECT_EQ(textos.contains("COMPROVANTE DO CONTRIBUINTE"), c.sicap);  // the SICAP layout's receipt
            const bool anterior = QLatin1String(ano) != core::AnoTrabalho;
            // count() compares whole strings, so the plain title is not found inside the longer
            // one and the two counts exclude each other. The title is printed three times on the
            // SICAP slip and twice on the ordinary one.
            EXPECT_EQ(textos.count(divida), anterior ? (c.sicap ? 3 : 2) : 0) << textos.join(" | ").toStdString();
            EXPECT_EQ(textos.count(titulo), anterior ? 0 : (c.sicap ? 3 : 2));
            EXPECT_TRUE(textos.contains("000001"));  // the permit's number as the document
        }
    }
    core::UsaBoletoSICAP = false;
    fw::report::ReportPreview::setInterceptor(anterior);
}

// What the three building permits share with the other kinds, checked on each: the specifications may not be
// left blank, Enter writes a new line in them, and the slip of a settled row is refused before the state is.
TEST_F(Alvaras, BuildingPermitsRefuseBlankSpecificationsAndTheSlipOfASettledRowEvenWhileEditing)
{
    user("0002", "PERITO", "AVANÇADO");
    for (const char* classe : {"TFrm_AlvaraConstrucao", "TFrm_AlvaraReforma", "TFrm_AlvaraDesmembramento"}) {
        SCOPED_TRACE(classe);
        auto form = abre(classe);
        core::testing::showActive(*form);
        form->Botao_NovoClick();
        ClientDataset& row = *form->cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        row["IDIMOVEL"] = "01.01.001.0001.001";
        row["N_VALOR"] = dinheiro("10.00");
        auto* memo = static_cast<fw::ui::DBMemo*>(control(*form, "C100J"));
        memo->setFocus();
        // Selecting all first makes the typed blanks replace the opening text of the
        // specifications; otherwise that text would remain and the save would pass.
        memo->selectAll();
        core::testing::type(memo, "  ");
        core::testing::key(memo, Qt::Key_Return, "\r");
        core::testing::type(memo, " ");
        core::testing::key(memo, Qt::Key_Return, "\r");
        EXPECT_EQ(QApplication::focusWidget(), memo);  // Enter stayed in the memo
        EXPECT_TRUE(memo->toPlainText().contains(QLatin1Char('\n')));
        messages.clear();
        form->Botao_SalvarClick();
        // The memo holds spaces and line breaks, so it is not empty, yet it counts as blank. The
        // row stays in Insert and needs only the text typed next to be saved.
        EXPECT_EQ(messages.texts(), QStringList{"Campo com preenchimento obrigatório!"});
        EXPECT_EQ(row.state(), State::Insert);
        core::testing::type(memo, "RECUO DE 3 M");
        form->Botao_SalvarClick();
        ASSERT_EQ(row.state(), State::Browse) << core::testing::joined(messages.texts());

        // Settled by hand, then changed again: the slip is refused as settled, the permit waits for the save.
        form->Botao_AlterarClick();
        authoriseWith("0002", "PERITO");
        form->Acoes->item("Baixa Manual")->trigger();
        form->Botao_SalvarClick();
        form->Botao_AlterarClick();
        messages.clear();
        // The two items are tried in the same state, settled and being edited. The slip looks at
        // the settlement first and the document at the editing, so each gives a different message,
        // in the order triggered.
        form->Acoes->item("Boleto")->trigger();
        // The caption is taken from the form's own kind, so the loop needs no list of document
        // names.
        form->Acoes->item(form->especie().LegendaDocumento)->trigger();
        EXPECT_EQ(messages.texts(), (QStringList{"Atenção, procedimento cancelado, documento já foi baixado.",
                                                 "Atenção, primeiro conclua a digitação."}));
        form->Botao_CancelarClick();
    }
}
