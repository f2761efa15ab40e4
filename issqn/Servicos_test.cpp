// The ISSQN launches and the income-tax charges: numbering, default rate and rate list, the two taxes, the bank
// columns, the forms' checks, fee and popups.
#include "core/Relogio.h"
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/Valores.h"
#include "framework/forms/SearchPages.h"
#include "framework/report/Preview.h"
#include "issqn/Frm_IRenda.h"
#include "issqn/Frm_ISSQN.h"
#include "framework/ui/Accelerators.h"
#include <QAction>
#include <QMenu>

using fw::data::ClientDataset;
using fw::Decimal;
using State = ClientDataset::State;
using core::testing::dinheiro;

namespace {

// The ISSQN form's refusals start with this text and its line break; the reason follows, so the
// tests compare prefix and reason as one string.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");
// Parses the text into a Decimal, so expected amounts such as 0.63 are exact and can be compared
// with plain equality.
Decimal d(const char* valor) { return Decimal::fromString(valor); }

// Every test starts in working year 2022, on 10 June 2022, with taxpayer 1 and an office fee in
// place. A test that needs another year, bank or client changes the globals itself.
class Servicos : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2022";
        core::ReceitaISSQN = "1.1.1.3.05.00.00";
        core::ReceitaIRenda = "1.1.1.3.04.00.00";
        // The pinned day decides which rate rows are in force: one dated 2022-01-01 counts, one
        // dated 2022-06-11 is still in the future.
        core::DefineHoje(QDate(2022, 6, 10));
        exec("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.1.3.05.00.00', 'ISSQN')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (1, 'ANA')");
        // The expected final amounts below include this fee of 5,00 unless a test sets
        // N_TEXPEDIENTE to 0 or runs as client 10.
        officeFee();
    }
    void TearDown() override
    {
        // The pinned day is global, so it is cleared here; otherwise it would carry over into
        // other tests of the same program.
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    // An ISSQN rate row: the sixteen rates (the rest 0) and the flagged slot (1-based, 0 none).
    void aliquotas(int id, const QDate& data, const QList<const char*>& taxas, int padrao)
    {
        QString colunas = "I_D, D_DATA", valores = ":ID, :DATA";
        fw::data::Params p{{"ID", id}, {"DATA", data}};
        // Builds the column list, the placeholders and the parameters together, so the three stay
        // in step. With {"5", "2"}, A1 is 5, A2 is 2 and A3 to A16 are 0.
        for (int n = 1; n <= 16; ++n) {
            colunas += QStringLiteral(", N_ALIQUOTA%1, PALIQUOTA%1").arg(n);
            valores += QStringLiteral(", :A%1, :P%1").arg(n);
            p.insert(QStringLiteral("A%1").arg(n), QVariant::fromValue(n <= taxas.size() ? d(taxas[n - 1]) : Decimal()));
            // Slots are counted from 1, so a padrao of 0 matches none and all sixteen flags become
            // "N".
            p.insert(QStringLiteral("P%1").arg(n), QString(n == padrao ? "S" : "N"));
        }
        exec("INSERT INTO ALIQUOTAISSQN (" + colunas + ") VALUES (" + valores + ")", p);
    }
    // The bracket row of the income tax: bracket 2 from 1.903,98 to 2.826,65 at 7,50 less 142,80, the others empty
    // around it, a deduction of 189,59 a dependant and 1,50 for companies.
    void faixasIRRF(const char* id, const QDate& data, const char* juridica = "1.50")
    {
        // Neighbouring brackets share a bound, and bracket 3 is filled too. A base of 2.826,65
        // gives 69,20 in bracket 2 (211,99875 less 142,80) and also in bracket 3 (423,9975 less
        // 354,80), so only the rate tells which bracket was taken.
        exec("INSERT INTO IRRF (IDIRRF, D_DATA, N_INICIAL1, N_FINAL1, N_ALIQUOTA1, N_ADEDUZIR1, N_INICIAL2, N_FINAL2, "
             "N_ALIQUOTA2, N_ADEDUZIR2, N_INICIAL3, N_FINAL3, N_ALIQUOTA3, N_ADEDUZIR3, N_DEDUCAODEPENDENTE, N_ALIQUOTAJURIDICA) "
             "VALUES (:ID, :DATA, 0, 1903.98, 0, 0, 1903.98, 2826.65, 7.50, 142.80, 2826.65, 3751.05, 15, 354.80, 189.59, :PJ)",
             {{"ID", id}, {"DATA", data}, {"PJ", QVariant::fromValue(d(juridica))}});
    }
    // Issues a launch the way a user does: new, fill in, save. It checks nothing itself, so a
    // refused save shows only in the caller's look at the messages or the table.
    template <class Form>
    void emite(Form& form, const char* servicos, const QDate& vencimento)
    {
        form.Botao_NovoClick();
        ClientDataset& row = *form.cdsDados();
        row["I_IDCONTRIBUINTE"] = 1;
        // The slip test searches the printed text for this word to tell whether the launch's row
        // was printed.
        row["REFERENTE"] = "SERVICOS";
        row["N_VSERVICOS"] = dinheiro(servicos);
        row["D_VENCIMENTO"] = vencimento;
        form.Botao_SalvarClick();
    }

    // Both helpers are members, so they are built before SetUp and destroyed after TearDown, and
    // cover each test from end to end.
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(Servicos, ISSQNTaxAndFinalAmount)
{
    // No slot is flagged, so the rates used here are the ones the loop writes into the row.
    aliquotas(1, QDate(2020, 1, 1), {"5", "2"}, 0);
    TFrm_ISSQN form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    // 12,50 at 5 % is 0,625 and becomes 0,63, so a half cent goes up; rounding to the even cent
    // would give 0,62. Negative services give a tax of 0, not -0,50.
    const struct {
        const char *servicos, *aliquota, *valor;
    } casos[] = {{"12.50", "5", "0.63"}, {"1000.00", "2", "20.00"}, {"4.30", "5", "0.22"},
                 {"0", "5", "0"},        {"-10.00", "5", "0"}};
    // The same unsaved row serves all the cases; tax and final amount must follow each write
    // without a save.
    for (const auto& c : casos) {
        row["N_ALIQUOTA"] = dinheiro(c.aliquota);
        row["N_VSERVICOS"] = dinheiro(c.servicos);
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), d(c.valor)) << c.servicos << " a " << c.aliquota;
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), d(c.valor) + d("5.00")) << c.servicos;  // the fee in force
    }

    // A discount above the rest: a negative final amount, refused by the save.
    row["I_IDCONTRIBUINTE"] = 1;
    row["REFERENTE"] = "X";
    // The rate is still 5 from the last case: tax 0,50 plus fee 5,00 less discount 6,00 makes
    // -0,50.
    row["N_VSERVICOS"] = dinheiro("10.00");
    row["N_DESCONTO"] = dinheiro("6.00");
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), d("-0.50"));
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Valor final igual ou inferior a zero."});
    // A refused save leaves the row in insertion, so the user can correct it and save again, as
    // the next lines do.
    EXPECT_EQ(row.state(), State::Insert);
    messages.clear();
    // Without the discount the final amount is 5,50 and passes, which leaves the missing due date
    // as the reason for the second refusal.
    row["N_DESCONTO"] = dinheiro("0");
    row["D_VENCIMENTO"] = QVariant();
    form.Botao_SalvarClick();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Data de Vencimento inválida!"});
    EXPECT_EQ(count("ISSQN"), 0);
}

// The number goes on from the highest one stored in any year and does not restart with the working
// year; ANO still takes the working year. Each tax has its own sequence.
TEST_F(Servicos, NumbersRunOverTheYears)
{
    TFrm_ISSQN issqn;
    TFrm_IRenda ir;
    issqn.Botao_NovoClick();
    ir.Botao_NovoClick();
    EXPECT_EQ(issqn.cdsDados()->field("IDISSQN").asString(), "000001");
    EXPECT_EQ(ir.cdsDados()->field("IDIR").asString(), "000001");
    // Nothing was stored, so the cancelled 000001 is not used up, and the next launch reads the
    // table again.
    issqn.Botao_CancelarClick();
    ir.Botao_CancelarClick();
    exec("INSERT INTO ISSQN (IDISSQN, ANO) VALUES ('000123', '2021')");
    exec("INSERT INTO IR (IDIR, ANO) VALUES ('000041', '2021')");
    issqn.Botao_NovoClick();
    ir.Botao_NovoClick();
    EXPECT_EQ(issqn.cdsDados()->field("IDISSQN").asString(), "000124");
    EXPECT_EQ(issqn.cdsDados()->field("ANO").asString(), "2022");
    EXPECT_EQ(ir.cdsDados()->field("IDIR").asString(), "000042");
    exec("INSERT INTO ISSQN (IDISSQN, ANO) VALUES ('000124', '2020')");  // another workstation meanwhile
    ClientDataset& row = *issqn.cdsDados();
    row["I_IDCONTRIBUINTE"] = 1;
    row["REFERENTE"] = "X";
    row["N_VSERVICOS"] = dinheiro("100");
    // The form still holds 000124, which the other row has taken meanwhile. The save moves on to
    // 000125 without a message, although the other row belongs to 2020.
    issqn.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    EXPECT_EQ(count("ISSQN", "IDISSQN = '000125' AND ANO = '2022'"), 1);
}

TEST_F(Servicos, DefaultRateAndTheRateList)
{
    TFrm_ISSQN vazio;  // no row in force: empty list, rate 0
    EXPECT_EQ(vazio.C300->count(), 0);
    vazio.Botao_NovoClick();
    EXPECT_EQ(vazio.cdsDados()->field("N_ALIQUOTA").asDecimal(), Decimal());
    vazio.Botao_CancelarClick();

    // Newest row in force flags slot 2 at 3,00; an older one slot 5 at 5,00; one of tomorrow flags slot 1.
    aliquotas(1, QDate(2021, 1, 1), {"1", "2", "3", "4", "5"}, 5);
    // Three dates around the pinned day: the row of 2021 is superseded, this one is in force, and
    // the next starts only tomorrow.
    aliquotas(2, QDate(2022, 1, 1), {"5", "3", "2.5"}, 2);
    aliquotas(3, QDate(2022, 6, 11), {"9"}, 1);
    {
        // Built only after the rows are stored, because the list is already expected to be full
        // before any launch is begun.
        TFrm_ISSQN form;
        QStringList itens;
        for (int i = 0; i < form.C300->count(); ++i) itens << form.C300->itemText(i);
        // Thirteen of the sixteen slots are 0 and are left out of the list; the rest show with a
        // comma and two decimals.
        EXPECT_EQ(itens, (QStringList{"5,00", "3,00", "2,50"}));
        form.Botao_NovoClick();
        EXPECT_EQ(form.cdsDados()->field("N_ALIQUOTA").asDecimal(), d("3"));
        EXPECT_EQ(form.C300->currentText(), "3,00");
        form.cdsDados()->field("N_VSERVICOS") = dinheiro("100");
        form.C300->setCurrentIndex(2);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it to make the form take the rate over.
        emit form.C300->activated(2);
        EXPECT_EQ(form.cdsDados()->field("N_ALIQUOTA").asDecimal(), d("2.5"));
        EXPECT_EQ(form.cdsDados()->field("N_VALOR").asDecimal(), d("2.50"));
    }
    // No flag gives 0, and so does a flag on a slot that holds 0. Flag 3 means the third of the
    // sixteen slots, although its 2,5 is only the second rate offered.
    const struct {
        QList<const char*> taxas;
        int padrao;
        const char* esperada;
    } casos[] = {{{"5", "0", "2.5"}, 0, "0"}, {{"5", "0", "2.5"}, 2, "0"}, {{"5", "0", "2.5"}, 3, "2.5"}};
    for (const auto& c : casos) {
        // The table is emptied on each pass, so the row with id 4 can be inserted again and is the
        // only one in force.
        exec("DELETE FROM ALIQUOTAISSQN");
        aliquotas(4, QDate(2022, 1, 1), c.taxas, c.padrao);
        const core::AliquotasISSQN vigentes = core::AliquotasISSQNVigentes(core::Hoje());
        EXPECT_EQ(vigentes.aliquotaPadrao(), d(c.esperada)) << c.padrao;
        EXPECT_EQ(vigentes.aliquotasOferecidas(), (QList<Decimal>{d("5"), d("2.5")}));
    }
    TFrm_ISSQN form;
    EXPECT_EQ(form.C300->itemText(0), "5,00");
    // List positions are not slot numbers: the empty slot 2 is skipped, so slot 3 appears at index
    // 1.
    EXPECT_EQ(form.C300->itemText(1), "2,50");
}

TEST_F(Servicos, BankColumnsOfTheExamples)
{
    exec("INSERT INTO IRRF (IDIRRF, D_DATA, N_ALIQUOTAJURIDICA) VALUES ('0001', '2020-01-01', 1.5)");
    aliquotas(1, QDate(2020, 1, 1), {"5"}, 1);
    // Under "001" the 25 digits are due date 20220315, 04 for the ISSQN, number 000123, year 2022
    // and five zeros. Under "237" they are 04, 000123, the short year 22 and a 0. The income tax
    // has 27 in place of 04.
    const struct {
        const char *banco, *coluna;
        bool anoMesDia;
        int inicio;
        const char *issqn, *ir;
    } casos[] = {{"001", "BB_CBARRAS", true, 19, "2022031504000123202200000", "2023030527000042202300000"},
                 {"237", "BRADESCO_11", false, 0, "04000123220", "27000042230"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        core::CodigoBanco = c.banco;
        core::VencimentoAnoMesDia = c.anoMesDia;
        // Clears the launches of the previous bank and stores a last number again, so both passes
        // issue 000123 and 000042.
        exec("DELETE FROM ISSQN");
        exec("DELETE FROM IR");
        exec("INSERT INTO ISSQN (IDISSQN, ANO) VALUES ('000122', '2021')");
        exec("INSERT INTO IR (IDIR, ANO) VALUES ('000041', '2021')");
        {
            TFrm_ISSQN form;
            emite(form, "100.00", QDate(2022, 3, 15));
        }
        // The income tax is issued in another working year than the ISSQN, so a year taken from
        // the wrong place would show in the digits.
        core::AnoTrabalho = "2023";
        {
            TFrm_IRenda form;
            emite(form, "1000.00", QDate(2023, 3, 5));
        }
        // Set back before the next pass, whose ISSQN launch is expected to carry 2022 again.
        core::AnoTrabalho = "2022";
        EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
        // mid returns what there is when fewer than 25 characters follow, so the eleven digits
        // expected under "237" must be the whole column.
        EXPECT_EQ(scalar("SELECT " + QString(c.coluna) + " FROM ISSQN WHERE IDISSQN = '000123'").toString().mid(c.inicio, 25),
                  c.issqn);
        EXPECT_EQ(scalar("SELECT " + QString(c.coluna) + " FROM IR WHERE IDIR = '000042'").toString().mid(c.inicio, 25), c.ir);
    }
    // The rows of the last pass, bank "237", are still stored; the income tax was the last launch
    // saved, hence the description looked for next.
    EXPECT_FALSE(scalar("SELECT BRADESCO_06 FROM IR WHERE IDIR = '000042'").toString().isEmpty());
    EXPECT_TRUE(core::testing::PastaPixDeTeste::requisicao().contains("\"descricaoPagamento\": \"IR\""));

    // The income tax under "104": always the collection code with its document number, even with a beneficiary code.
    core::CodigoBanco = "104";
    core::ConvenioArrecadacao = "0000";
    exec("DELETE FROM IR");
    TFrm_IRenda form;
    emite(form, "1000.00", QDate(2022, 3, 5));
    // The table was emptied above, so this launch is its only row and the query needs no
    // condition.
    EXPECT_EQ(scalar("SELECT BB_NOSSONUM FROM IR").toString().size(), 17);
}

TEST_F(Servicos, IncomeTaxByPersonKind)
{
    // The ids run against the dates: 0001 starts in 2021, 0002 in 2019. Taking the highest id
    // instead of the newest date would give 3 and not 1,50.
    faixasIRRF("0001", QDate(2021, 1, 1));
    exec("INSERT INTO IRRF (IDIRRF, D_DATA, N_ALIQUOTAJURIDICA) VALUES ('0002', '2019-01-01', 3)");
    TFrm_IRenda form;
    form.Botao_NovoClick();
    ClientDataset& row = *form.cdsDados();
    EXPECT_EQ(row.field("PESSOA").asString(), "J");
    EXPECT_EQ(row.field("I_DEPENDENTES").asInteger(), 0);
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("1.50"));  // the companies' rate in force today
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), d("5.00"));  // the fee
    // With the fee at 0 and no discount, the final amount must equal the tax in every case below.
    row["N_TEXPEDIENTE"] = dinheiro("0");

    // Worked case: 3.000,00 less two deductions of 189,59 leaves 2.620,82; 7,50 % of it is
    // 196,5615, less 142,80 is 53,7615, so 53,76. A base on a shared bound belongs to the lower
    // bracket, and one above 3.751,05 belongs to none.
    const struct {
        const char* pessoa;
        const char* servicos;
        int dependentes;
        const char *aliquota, *imposto;
    } casos[] = {
        {"J", "1000.00", 0, "1.50", "15.00"},
        {"J", "33.33", 0, "1.50", "0.50"},         // 0,49995 to the cent
        {"F", "3000.00", 2, "7.50", "53.76"},      // base 2.620,82
        {"F", "3205.83", 2, "7.50", "69.20"},      // base 2.826,65 = N_FINAL2: bracket 2
        {"F", "2093.57", 1, "0", "0"},             // base 1.903,98 = N_INICIAL2: bracket 1 at 0 %: tax 0, rate 0
        {"F", "5000.00", 0, "0", "0"},             // no bracket holds 5.000,00
        {"F", "300.00", 2, "0", "0"},              // deductions above the services: base 0, no bracket
        {"", "3000.00", 2, "7.50", "53.76"},       // no person kind: the brackets
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pessoa) + " " + c.servicos);
        // The wrong rate shows that the calculation replaces it, also with 0 when no bracket holds
        // the base.
        row["N_ALIQUOTA"] = dinheiro("99");  // a stale rate
        row["PESSOA"] = c.pessoa;
        row["I_DEPENDENTES"] = c.dependentes;
        row["N_VSERVICOS"] = dinheiro(c.servicos);
        EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d(c.aliquota));
        EXPECT_EQ(row.field("N_VALOR").asDecimal(), d(c.imposto));
        EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), row.field("N_VALOR").asDecimal());
    }

    // Services of 0: tax 0; a natural person keeps the rate, a company's rate is read again.
    row["PESSOA"] = "F";
    row["N_VSERVICOS"] = dinheiro("3000.00");
    row["I_DEPENDENTES"] = 2;
    row["N_VSERVICOS"] = dinheiro("0");
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("7.50"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), Decimal());
    // Choosing the person kind is enough to read the companies' rate, even while the services are
    // 0.
    form.DBRadioPessoa->choose(1);
    EXPECT_EQ(row.field("PESSOA").asString(), "J");
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("1.50"));

    // Only the date changed: rate, tax and final amount follow the row in force then.
    row["N_VSERVICOS"] = dinheiro("1000.00");
    // This date lies between the rows of 2019 and 2021, so the older one applies: 3 % of 1.000,00
    // is 30,00.
    row["D_EMISSAO"] = QDate(2020, 5, 1);
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), d("3"));
    EXPECT_EQ(row.field("N_VALOR").asDecimal(), d("30.00"));
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), d("30.00"));
    row["D_EMISSAO"] = QDate(2018, 5, 1);  // no row in force
    EXPECT_EQ(row.field("N_ALIQUOTA").asDecimal(), Decimal());
    EXPECT_EQ(row.field("N_VALORFINAL").asDecimal(), Decimal());
    form.DBRadioPessoa->choose(0);
    EXPECT_EQ(row.field("PESSOA").asString(), "F");
}

TEST_F(Servicos, FeeOfClientTenAndTheIncomeTaxRefusal)
{
    core::CodigoCliente = 10;
    for (auto* form : std::initializer_list<issqn::FormularioServicos*>{new TFrm_ISSQN, new TFrm_IRenda}) {
        // Both forms already exist when the loop starts; each is owned from here on and deleted at
        // the end of its pass.
        std::unique_ptr<issqn::FormularioServicos> dono(form);
        form->Botao_NovoClick();
        EXPECT_EQ(form->cdsDados()->field("N_TEXPEDIENTE").asDecimal(), Decimal());
        for (const char* nome : {"C500J", "C600J", "C700J", "C800J"})
            EXPECT_TRUE(static_cast<QLineEdit*>(control(*form, nome))->isReadOnly()) << nome;
    }
    // Back to an ordinary client before the next form is built, because the discounts below count
    // on the fee of 5,00.
    core::CodigoCliente = 1;

    // The income tax refuses a final amount of 0 or below before the mandatory-field test, with focus on C20.
    exec("INSERT INTO IRRF (IDIRRF, D_DATA, N_ALIQUOTAJURIDICA) VALUES ('0001', '2020-01-01', 1.5)");
    TFrm_IRenda form;
    // Qt reports a focus widget only for the active window, so the focus check below needs the
    // form shown and active.
    core::testing::showActive(form);
    // 1,50 % of 10,00 is 0,15, and the fee makes it 5,15. The first discount brings that to
    // exactly 0, the second to -14,85.
    for (const char* desconto : {"5.15", "20.00"}) {  // final 0, then below 0
        messages.clear();
        form.Botao_NovoClick();
        form.cdsDados()->field("N_VSERVICOS") = dinheiro("10.00");
        form.cdsDados()->field("N_DESCONTO") = dinheiro(desconto);
        form.Botao_SalvarClick();
        EXPECT_EQ(messages.texts(), QStringList{"Atenção, valor inválido!"}) << desconto;
        EXPECT_EQ(QApplication::focusWidget(), control(form, "C20"));
        // Drops the refused row, so the next pass begins with a new launch and no earlier
        // discount.
        form.Botao_CancelarClick();
    }
    messages.clear();
    form.Botao_NovoClick();
    // Without a discount the final amount is 5,15, so the amount check passes and the missing
    // taxpayer is reported.
    form.cdsDados()->field("N_VSERVICOS") = dinheiro("10.00");
    form.Botao_SalvarClick();  // no taxpayer: the mandatory-field test
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().contains("Campo com preenchimento obrigatório")) << messages.last().toStdString();
    EXPECT_EQ(count("IR"), 0);
}

TEST_F(Servicos, PopupsPagesAndRegistration)
{
    TFrm_ISSQN issqn;
    TFrm_IRenda ir;
    // Leaves out separators and accelerator marks, so the lists below compare the captions and
    // their order.
    const auto itens = [](QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) t << fw::ui::withoutAccelerator(a->text());
        return t;
    };
    const QStringList comuns{"Boleto", "Liberação - Taxa Expediente", "Liberação - Multa", "Liberação - Juros",
                             "Liberação - Desconto"};
    const QStringList baixa{"Baixa Manual", "Remover Baixa"};
    // The ISSQN has two entries of its own between the common ones and the settlement; the income
    // tax goes straight from one group to the other.
    EXPECT_EQ(itens(issqn.Acoes->PopupMenu1),
              comuns + QStringList({"Calcular Multa e Juros", "Remessa Banco Bradesco"}) + baixa);
    EXPECT_EQ(itens(ir.Acoes->PopupMenu1), comuns + baixa);
    EXPECT_EQ(itens(ir.Acoes->PopupMenu2), (QStringList{"Baixa Manual", "Remover Baixa"}));
    EXPECT_EQ(issqn.windowTitle(), "Imposto Sobre Serviços de Qualquer Natureza");
    EXPECT_EQ(ir.windowTitle(), "IR - Imposto de Renda");
    EXPECT_NE(issqn.TabPesquisaC, nullptr);
    EXPECT_EQ(ir.TabPesquisaC, nullptr);
    EXPECT_EQ(issqn.PageControl1->tabText(issqn.PageControl1->indexOf(issqn.TabSheet1)), "Inscrição de Dívida Ativa");
    // Typed numbers are filled with zeros to six digits, the form in which the launches are
    // stored, so a short number finds its row.
    EXPECT_EQ(issqn.TabPesquisaS->normalised("IDISSQN", "123"), "000123");
    EXPECT_EQ(ir.TabPesquisaS->normalised("IDIR", "42"), "000042");
    for (const char* classe : {"TFrm_ISSQN", "TFrm_IRenda"}) EXPECT_TRUE(core::FeatureRegistry::has(classe)) << classe;
    for (const char* classe : {"TFrm_Boleto2", "TFrm_Boleto17"}) EXPECT_TRUE(core::FeatureRegistry::hasReport(classe)) << classe;
    // "Boleto" is enabled although no launch has been opened yet.
    EXPECT_TRUE(issqn.Acoes->item("Boleto")->isEnabled());

    // The revenue account and its name; a blank entry date of the debt register stored as no date.
    aliquotas(1, QDate(2020, 1, 1), {"5"}, 1);
    // The form was built before the rate row existed, and the tax of 5 checked below shows that
    // the rate is read when a launch begins.
    issqn.Botao_NovoClick();
    EXPECT_EQ(issqn.cdsDados()->field("RECEITA").asString(), "ISSQN");
    EXPECT_EQ(issqn.cdsDados()->field("D_EMISSAO").asDate(), QDate(2022, 6, 10));
    issqn.cdsDados()->field("I_IDCONTRIBUINTE") = 1;
    issqn.cdsDados()->field("REFERENTE") = "X";
    issqn.cdsDados()->field("N_VSERVICOS") = dinheiro("100");
    issqn.cdsDados()->field("DIVIDAATIVA_LIVRO") = "L1";
    issqn.Botao_SalvarClick();
    EXPECT_TRUE(messages.texts().isEmpty()) << core::testing::joined(messages.texts());
    // 5 % of 100 is 5, and the fee makes it 10. The book was filled in without its entry date,
    // which must be stored as NULL.
    EXPECT_EQ(count("ISSQN", "N_VALOR = 5 AND N_VALORFINAL = 10 AND D_DIVIDAATIVA_DATAINSC IS NULL AND DIVIDAATIVA_LIVRO = 'L1'"), 1);
}

// "Boleto" prints the launch as stored, in any state: the title says " - Dívida Ativa" for another year, and a
// settled launch gives a slip without data. Settlement by hand and its removal wait for the save.
TEST_F(Servicos, SlipFromTheFormAndSettlementByHand)
{
    core::CNPJPrefeitura = "12.345.678/0001-90";
    orgao();  // the slip prints under the organisation's row
    // The user whose name and password the authorisations below give for the settlement and for
    // its removal.
    user("0002", "PERITO", "AVANÇADO");
    aliquotas(1, QDate(2020, 1, 1), {"5"}, 1);
    QStringList textos;
    // Collects the text of each slip, emptying the list first so that only the latest one counts.
    // The lambda refers to the local list, so the earlier interceptor must be put back before the
    // test ends.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        textos.clear();
        for (int i = 0; i < preview.pageCount(); ++i)
            for (const auto& banda : preview.page(i)->bands)
                for (const auto& item : banda.items) textos << item.text;
    });
    TFrm_ISSQN form;
    emite(form, "100.00", QDate(2022, 7, 1));
    // Reads the text straight after the trigger, so it relies on the slip being complete when
    // trigger returns.
    const auto boleto = [&] {
        form.Acoes->item("Boleto")->trigger();
        return textos.join('|');
    };
    // The bar is the separator added by join; finding it right after the title proves that nothing
    // follows the title.
    EXPECT_TRUE(boleto().contains("DAM ISSQN - Imposto sobre serviços de qualquer natureza|")) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains("SERVICOS"));
    // Only the working year changes; the launch stays one of 2022, which is what makes it an
    // active debt on the slip.
    core::AnoTrabalho = "2023";
    EXPECT_TRUE(boleto().contains("DAM ISSQN - Imposto sobre serviços de qualquer natureza - Dívida Ativa"));
    core::AnoTrabalho = "2022";

    form.Botao_AlterarClick();
    // The credentials are prepared before the trigger, since the action asks for them while it
    // runs.
    authoriseWith("0002", "PERITO");
    form.Acoes->item("Baixa Manual")->trigger();
    form.Botao_SalvarClick();
    // The amount paid is the whole final amount: tax 5 plus fee 5.
    EXPECT_EQ(count("ISSQN", "D_PAGAMENTO IS NOT NULL AND N_PAGAMENTO = 10"), 1);
    EXPECT_FALSE(boleto().contains("SERVICOS"));  // paid: no row on the slip
    // Looks at the slip printed by the line above, without printing again. A slip without data has
    // the debt title even though launch and working year are both 2022.
    EXPECT_TRUE(textos.join('|').contains("Dívida Ativa"));

    exec("UPDATE ISSQN SET BB_BANCOBAIXA = '237'");
    // The bank was written straight to the table, so the launch is opened again by number and year
    // to bring it into the form before the change.
    form.module()->openRow({"000001", "2022"});
    form.Botao_AlterarClick();
    authoriseWith("0002", "PERITO");
    form.Acoes->item("Remover Baixa")->trigger();
    form.Botao_SalvarClick();
    // Removal empties the date and the bank but sets the amount paid to 0, not to NULL.
    EXPECT_EQ(count("ISSQN", "D_PAGAMENTO IS NULL AND N_PAGAMENTO = 0 AND BB_BANCOBAIXA IS NULL"), 1);
    fw::report::ReportPreview::setInterceptor(anterior);
}

TEST_F(Servicos, TaxpayerByCodeOrListAndTheFormFitsTheScreen)
{
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (2, 'BETA')");
    TFrm_IRenda form;
    core::testing::showActive(form);
    form.Botao_NovoClick();
    EXPECT_EQ(QApplication::focusWidget(), control(form, "C21J"));
    // Typing a code and leaving the field must select the matching name in the list; choosing from
    // the list, further down, must write the code back.
    core::testing::typeAndLeave(control(form, "C1J"), "2", control(form, "C23"));
    EXPECT_EQ(form.C90J->currentText(), "BETA");
    form.C90J->setCurrentIndex(0);  // ordered by name: ANA
    // As with the rate list, setting the index does not count as a user's choice, so the signal is
    // sent by hand.
    emit form.C90J->activated(0);
    EXPECT_EQ(form.cdsDados()->field("I_IDCONTRIBUINTE").asInteger(), 1);
    for (QWidget* janela : {static_cast<QWidget*>(&form)}) {
        // sizeHint is the size the layout asks for, so a control that makes the form too large is
        // noticed whatever the screen of the test machine.
        EXPECT_LE(janela->sizeHint().width(), 1366);
        EXPECT_LE(janela->sizeHint().height(), 740);
    }
    TFrm_ISSQN issqn;
    EXPECT_LE(issqn.sizeHint().width(), 1366);
    EXPECT_LE(issqn.sizeHint().height(), 740);
}
