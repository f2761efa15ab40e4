/*
 * Checks the agreement steps at two levels: the split, due date and percentage functions are
 * called directly, and the step buttons are clicked on a real form over a test database. The form
 * tests insert an agreement and its debts by SQL, queue the clerk's replies, click, and then
 * compare both the messages shown and the rows stored. Today is fixed before each of them, because
 * lateness, fees in force and first due dates depend on it. Replies must be queued, and callbacks
 * for modal dialogs scheduled, before the click that needs them, since the click does not return
 * until the step is over.
 */
#include "agreements/Frm_SUPER.h"
#include "agreements/PassosParcelamento.h"
#include "core/Relogio.h"
#include "core/debts/Frm_Super1.h"
#include "core/EdicaoDialogo.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include <QApplication>
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QProgressBar>
#include <QTest>
#include <QWindow>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace agreements;
using namespace core::testing;
using fw::Money;

namespace {

// Amounts are given as decimal text so that no binary floating point gets into an expected value.
Money dinheiro(const char* texto) { return Money::fromString(QString::fromLatin1(texto)); }

// The opening that the steps' refusals and failures share; each test adds the reason it expects.
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");

}  // namespace

TEST(AgreementSplit, TheCommonAmountGoesHalfToEvenAndTheFirstTakesTheRest)
{
    struct Caso {
        const char* total;
        int parcelas;
        const char* primeira;
        const char* demais;
    };
    // Exact halves show the even cent: 1.00 / 8 = 0.125 gives 0.12 and a first of 1.00 − 7 × 0.12
    // = 0.16, while 1.15 / 2 = 0.575 gives 0.58 and a first of 0.57. The first may be the larger
    // or the smaller one: 100.00 / 6 rounds up to 16.67, which leaves 100.00 − 5 × 16.67 = 16.65.
    // The last case is the largest count allowed, with one cent each.
    const Caso casos[] = {{"100.00", 4, "25.00", "25.00"}, {"100.00", 3, "33.34", "33.33"}, {"100.00", 6, "16.65", "16.67"},
                          {"1.00", 8, "0.16", "0.12"},     {"1.15", 2, "0.57", "0.58"},     {"1.09", 2, "0.55", "0.54"},
                          {"0.21", 6, "0.01", "0.04"},     {"5.00", 1, "5.00", "5.00"},     {"9.99", 999, "0.01", "0.01"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.parcelas));
        const auto divisao = DivideTotal(dinheiro(c.total), c.parcelas);
        ASSERT_TRUE(divisao);
        EXPECT_EQ(divisao->primeira, dinheiro(c.primeira));
        EXPECT_EQ(divisao->demais, dinheiro(c.demais));
        // The rule that matters most to the stored agreement: no cent is lost or added by the
        // split.
        EXPECT_EQ(divisao->primeira + divisao->demais * Money(c.parcelas - 1), dinheiro(c.total));
    }
    // Refused: a first instalment of −0.18 or of 0.00, more instalments than PARCELA holds, none.
    EXPECT_FALSE(DivideTotal(dinheiro("1.00"), 60));
    // 0.10 / 6 rounds up to 0.02, and five of those use up the whole total, leaving a first
    // instalment of 0.00.
    EXPECT_FALSE(DivideTotal(dinheiro("0.10"), 6));
    // 5000.00 in 1000 would be an even 5.00 each, so only the limit on the count can refuse it.
    EXPECT_FALSE(DivideTotal(dinheiro("5000.00"), 1000));
    EXPECT_FALSE(DivideTotal(dinheiro("5000.00"), 0));
}

TEST(AgreementSplit, DueDatesStepThirtyDaysAndKeepTheFirstDayWhereTheMonthHasIt)
{
    const auto vencimentos = [](const QDate& primeiro, int n) {
        QList<QDate> datas;
        for (int k = 1; k <= n; ++k) datas << VencimentoParcela(primeiro, k);
        return datas;
    };
    // Thirty-day steps fall behind the calendar, but from the 15th they stay in the right month
    // for two years: the 24th lands on 5 December 2024 and is moved to the 15th, the same as
    // adding 23 months.
    const QList<QDate> quinze = vencimentos(QDate(2023, 1, 15), 24);
    for (int k = 0; k < 24; ++k) EXPECT_EQ(quinze[k], QDate(2023, 1, 15).addMonths(k)) << k + 1;

    // 29 January 2023 plus 30 days is 28 February, the last day of that month. In the leap year
    // below the step also lands on 28 February, but the month has a 29th and the due date takes
    // it.
    EXPECT_EQ(vencimentos(QDate(2023, 1, 29), 3), (QList<QDate>{{2023, 1, 29}, {2023, 2, 28}, {2023, 3, 29}}));
    EXPECT_EQ(vencimentos(QDate(2024, 1, 29), 3), (QList<QDate>{{2024, 1, 29}, {2024, 2, 29}, {2024, 3, 29}}));
    // February is skipped because 30 days from 31 January reach 2 March. May comes twice: 90 days
    // reach 1 May and 120 days reach 31 May, and both become the 31st.
    EXPECT_EQ(vencimentos(QDate(2023, 1, 31), 6), (QList<QDate>{{2023, 1, 31}, {2023, 3, 31}, {2023, 4, 30},
                                                                {2023, 5, 31}, {2023, 5, 31}, {2023, 6, 30}}));
    // Days 30 and 60 are 1 March and 31 March, so two instalments fall due on 30 March and none in
    // February.
    EXPECT_EQ(vencimentos(QDate(2023, 1, 30), 4), (QList<QDate>{{2023, 1, 30}, {2023, 3, 30}, {2023, 3, 30}, {2023, 4, 30}}));

    const QList<QDate> cinco = vencimentos(QDate(2023, 1, 5), 13);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(cinco[k], QDate(2023, k + 1, 5));
    // The 13th step is 360 days, which from 5 January ends on 31 December of the same year; the
    // due date therefore repeats 5 December instead of moving to January.
    EXPECT_EQ(cinco[12], QDate(2023, 12, 5));

    const QList<QDate> dez = vencimentos(QDate(2023, 1, 10), 60);
    // 630 days reach 1 October 2024 and 660 days reach 31 October, so instalments 22 and 23 share
    // a due date. By the 60th, 1770 days reach 15 November 2027, one month short of a monthly
    // count.
    EXPECT_EQ(dez[21], QDate(2024, 10, 10));
    EXPECT_EQ(dez[22], QDate(2024, 10, 10));
    EXPECT_EQ(dez[59], QDate(2027, 11, 10));
}

TEST(AgreementSplit, TheFinePercentageIsAWholeNumber)
{
    for (const auto& [texto, valor] : std::initializer_list<std::pair<const char*, int>>{{"2", 2}, {"0", 0}, {"-2", -2}, {"+10", 10}, {" 3 ", 3}})
        EXPECT_EQ(LePercentualMulta(QString::fromLatin1(texto)), valor) << texto;
    // A comma, a point, a percent sign, a word and blank text fail the pattern. The last text is
    // all digits and passes it, but is too large for an int.
    for (const char* texto : {"2,5", "2.5", "", " ", "dois", "2%", "99999999999"})
        EXPECT_FALSE(LePercentualMulta(QString::fromLatin1(texto))) << texto;
}

namespace {

// One agreement of each family: number 000001 of 2023 for its debtor, with its totals row.
struct Devedor {
    QString familia;
    // A QVariant because the debtor keys differ in type: text codes for some families, integers
    // for others.
    QVariant chave;
};
// The tests pick entries by position: 0 is TLF, the default of the helpers, 3 is TAXI and 4 is
// IPTU. A new entry therefore belongs at the end.
const Devedor kDevedores[] = {{"TLF", "000045"}, {"ISSQN", 7}, {"OUTRASTAXAS", 7}, {"TAXI", "000003"}, {"IPTU", "1.001.001.0001.0001"}};

// Gives the form tests an agreement, its parked debts, a form opened on the third page and readers
// for what was stored. Each helper takes its table and column names from the family, so one test
// can run over several families.
class AgreementSteps : public RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = "2023";
        core::AnoDivida1 = "2018";
        // Every lateness and due date expected in these tests counts from this day, so the results
        // do not depend on the day the tests are run.
        core::DefineHoje(kHoje);
    }
    void TearDown() override
    {
        // Hands over an empty date so that the fixed day does not carry over into tests that run
        // afterwards.
        core::DefineHoje({});
        RecordFormFixture::TearDown();
    }
    const FamiliaParcelamento& familia(const Devedor& d) { return Familia(d.familia); }
    // The header and its totals row (amounts as given, or empty).
    void acordo(const Devedor& d = kDevedores[0], const QString& totais = {})
    {
        // The agreement is always 000001 of 2023, so a second call for the same family needs the
        // earlier rows deleted first.
        const FamiliaParcelamento& f = familia(d);
        exec(QStringLiteral("INSERT INTO %1 (IDREGISTRO, %2) VALUES ('000001', :C)").arg(f.TabelaCabecalho, f.ChaveDevedor),
             {{"C", d.chave}});
        exec(QStringLiteral("INSERT INTO %1 (IDREGISTRO, %2, ANO, D_EMISSAO) VALUES ('000001', :C, '2023', '2023-06-01')")
                 .arg(f.TabelaTotais, f.ChaveDevedor),
             {{"C", d.chave}});
        // The text is a ready SET list and the update has no WHERE: it reaches every row of the
        // table, which suits a test with a single totals row.
        if (!totais.isEmpty()) exec(QStringLiteral("UPDATE %1 SET %2").arg(f.TabelaTotais, totais));
    }
    // A TLF debt parked in agreement 000001/2023.
    void parcelada(const char* valor, const QDate& vencimento, int parcela = 1)
    {
        // The debt number is padded to two digits, so several debts of one agreement differ only
        // in PARCELA. An invalid QDate stands for a debt without due date.
        exec("INSERT INTO TLF_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDINSCRICAO, PARCELA, ANO, N_VALOR, D_VENCIMENTO) "
             "VALUES ('000001', '2023', '000045', :P, '2021', :V, :D)",
             {{"P", QStringLiteral("%1").arg(parcela, 2, 10, QLatin1Char('0'))}, {"V", QString::fromLatin1(valor)}, {"D", vencimento}});
    }
    // The totals row's columns as the database holds them, amounts as "0.00" texts (empty when null).
    QMap<QString, QString> totais(const Devedor& d = kDevedores[0])
    {
        // Reads by a query of its own rather than through the form's datasets, so a value that
        // only the form holds cannot pass for a stored one.
        QSqlQuery q(dm.KDConnection->database());
        EXPECT_TRUE(q.exec("SELECT N_VALOR, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, N_TEXPEDIENTE, I_PARCELAS, "
                           "D_VENCIMENTO1, D_EMISSAO FROM " + familia(d).TabelaTotais));
        QMap<QString, QString> linha;
        // Without a totals row the map stays empty, which compares unequal to any stored row.
        if (!q.next()) return linha;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            const QString nome = q.record().fieldName(i);
            // Null becomes an empty text while zero becomes 0.00, so the tests can tell a cleared
            // column from one set to zero.
            linha[nome] = v.isNull() ? QString()
                          : nome.startsWith("N_") ? Money::fromVariant(v).toString(2)
                          : nome.startsWith("D_") ? v.toDate().toString("dd/MM/yyyy")
                                                  : v.toString();
        }
        return linha;
    }
    // Opens the family's form by its registered name, as the application's registry creates it,
    // and goes straight to the page with the step buttons. The caller owns the form.
    std::unique_ptr<FormularioParcelamento> assistente(const Devedor& d = kDevedores[0])
    {
        std::unique_ptr<QDialog> janela(core::FeatureRegistry::create(familia(d).Formulario, nullptr));
        // Ownership passes from the QDialog pointer to the one returned, which has the concrete
        // type and so gives the tests the buttons and the module.
        auto* f = qobject_cast<FormularioParcelamento*>(janela.release());
        f->show();
        f->PageControl1->setCurrentWidget(f->TabPasso3);
        return std::unique_ptr<FormularioParcelamento>(f);
    }
    // Step 1 confirmed, with these replies to the percentage questions.
    void passo1(FormularioParcelamento& f, const QList<std::optional<QString>>& respostas)
    {
        // Clearing first makes the later counts cover this run alone. The confirmation is queued
        // before the percentages because the step asks in that order; an empty optional stands for
        // a prompt the clerk cancels.
        messages.clear();
        messages.answer(true);
        for (const auto& r : respostas) messages.answerText(r);
        f.SpeedButton2->click();
    }
    int perguntasPercentual() const
    {
        int n = 0;
        // Caption and text are compared as well as the kind, so a prompt with another wording is
        // not counted.
        for (const fw::Message& m : messages.messages())
            if (m.kind == fw::Message::Kind::AskText && m.caption == "Atenção" && m.text == "Informe percentual da multa") ++n;
        return n;
    }

    static inline const QDate kHoje{2023, 6, 15};
    // As a member it is built before SetUp runs and destroyed after TearDown, so it is there
    // whenever a form generates instalments.
    ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

// One form serves all cases while the debt is replaced by SQL beneath it, so step 1 must read the
// parked debts again at each click.
TEST_F(AgreementSteps, StepOneAddsFineInterestAndCorrectionOfEachDebtAsOfToday)
{
    acordo();
    auto f = assistente();
    struct Caso {
        const char* valor;
        int diasAtraso;  // due today minus this; INT_MIN: no due date
        const char* percentual;
        const char* multa;
        const char* juros;
    };
    // The fine falls due from the first day late, but not on the due date itself. Interest is 1%
    // for each whole 30 days: 29 days give none, 30 and 59 give 1.00, 60 give 2.00. The percentage
    // may be zero or negative, so −2 on 250.00 lowers the debt by 5.00. No price index is inserted
    // here, so juros is interest alone.
    const Caso casos[] = {
        {"100.00", 29, "2", "2.00", "0.00"},  {"100.00", 30, "2", "2.00", "1.00"}, {"100.00", 59, "2", "2.00", "1.00"},
        {"100.00", 60, "2", "2.00", "2.00"},  {"100.00", 0, "2", "0.00", "0.00"},  {"100.00", 1, "2", "2.00", "0.00"},
        {"250.00", 1, "0", "0.00", "0.00"},   {"250.00", 1, "10", "25.00", "0.00"}, {"250.00", 1, "-2", "-5.00", "0.00"},
        {"100.00", -40, "2", "0.00", "0.00"},  // due in the future
        {"100.00", INT_MIN, "2", "2.00", "0.00"},  // no due date: the fine, no interest
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " " + std::to_string(c.diasAtraso) + " " + c.percentual);
        exec("DELETE FROM TLF_APARCELAR");
        // The marker is tested before the sign is turned, because negating INT_MIN overflows.
        parcelada(c.valor, c.diasAtraso == INT_MIN ? QDate() : kHoje.addDays(-c.diasAtraso));
        passo1(*f, {QString::fromLatin1(c.percentual)});
        EXPECT_EQ(messages.texts().first(), "Confirma procedimento (1 - Apura valor a parcelar, multa e juros) ?");
        // The question starts on No, so an accidental Enter does not run the step.
        EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
        EXPECT_EQ(perguntasPercentual(), 1);
        // The confirmation and one prompt are the whole dialogue; a successful step 1 shows no
        // closing message.
        EXPECT_EQ(messages.messages().size(), 2u) << joined(messages.texts());
        const auto t = totais();
        EXPECT_EQ(t["N_VALOR"], c.valor);
        EXPECT_EQ(t["N_MULTA"], c.multa);
        EXPECT_EQ(t["N_JUROS"], c.juros);
        EXPECT_EQ(t["N_VALORFINAL"], (dinheiro(c.valor) + dinheiro(c.multa) + dinheiro(c.juros)).toString(2));
        // Discount, fee, number of instalments and first due date belong to later steps, and step
        // 1 clears them because its new total makes them stale. The issue date below is left
        // alone.
        EXPECT_EQ(t["N_DESCONTO"], "0.00");
        EXPECT_EQ(t["N_TEXPEDIENTE"], "0.00");
        EXPECT_EQ(t["I_PARCELAS"], "0");
        EXPECT_EQ(t["D_VENCIMENTO1"], "");
        EXPECT_EQ(t["D_EMISSAO"], "01/06/2023");
        // The form must show the new fine without being opened again, with a decimal comma.
        EXPECT_EQ(shown(*f, "DBEditMulta"), QString(c.multa).replace('.', ','));
    }
}

TEST_F(AgreementSteps, StepOneSumsExactlyAndRoundsEachStoredTotalOnce)
{
    // Two debts of 0.25 thirty days late: fines of 0.005 and interest of 0.0025 each. Rounded per debt they would
    // make 0.02 and 0.02; summed first, 0.01 and 0.01; the final amount adds the rounded parts.
    acordo(kDevedores[0], "N_DESCONTO = 3, I_PARCELAS = 4, D_VENCIMENTO1 = '2023-07-01'");
    // The two debts need different numbers; value and due date are the same, so each contributes
    // the same fractions of a cent.
    parcelada("0.25", kHoje.addDays(-30), 1);
    parcelada("0.25", kHoje.addDays(-30), 2);
    auto f = assistente();
    passo1(*f, {"2", "2"});
    EXPECT_EQ(perguntasPercentual(), 2);
    const auto t = totais();
    EXPECT_EQ(t["N_VALOR"], "0.50");
    EXPECT_EQ(t["N_MULTA"], "0.01");
    EXPECT_EQ(t["N_JUROS"], "0.01");
    EXPECT_EQ(t["N_VALORFINAL"], "0.52");
    EXPECT_EQ(t["N_DESCONTO"], "0.00");  // step 2's values are reset
    EXPECT_EQ(t["I_PARCELAS"], "0");
    EXPECT_EQ(t["D_VENCIMENTO1"], "");

    // Without parked debts nothing is asked and every amount is 0.
    exec("DELETE FROM TLF_APARCELAR");
    passo1(*f, {});
    EXPECT_EQ(perguntasPercentual(), 0);
    for (const char* coluna : {"N_VALOR", "N_MULTA", "N_JUROS", "N_VALORFINAL"}) EXPECT_EQ(totais()[coluna], "0.00") << coluna;
}

// Today moves to 10 June 2021, so March, April and May count for a debt due on 15 March. The IGPM
// row for June is there to show that the current month stays out.
TEST_F(AgreementSteps, StepOneCorrectsByBothIndexesOfEveryMonthFromTheDueMonthToLastMonth)
{
    core::DefineHoje(QDate(2021, 6, 10));
    // The months that count add up to 0.50 + 0.40 + 0.30 from one index and three times 0.10 from
    // the other, 1.50% in all.
    const char* const indices[] = {"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('03', '2021', 0.50)",
                                   "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('04', '2021', 0.40)",
                                   "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('05', '2021', 0.30)",
                                   "INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('06', '2021', 0.20)",
                                   "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('03', '2021', 0.10)",
                                   "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('04', '2021', 0.10)",
                                   "INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('05', '2021', 0.10)"};
    for (const char* sql : indices) exec(sql);
    acordo();
    parcelada("200.00", QDate(2021, 3, 15));
    auto f = assistente();
    passo1(*f, {"2"});
    // 87 days late: interest 2 × 2.00; correction 1.50% of 200.00 = 3.00; fine 4.00.
    EXPECT_EQ(totais()["N_MULTA"], "4.00");
    EXPECT_EQ(totais()["N_JUROS"], "7.00");

    // The project's rule where the old switch answered otherwise: a due month without rows still takes the
    // later months, equal rows of both indexes both count, and a month stored as "4" is April.
    exec("DELETE FROM IGPM WHERE MES = '03'");
    exec("DELETE FROM IPCA WHERE MES = '03'");
    // Stores the month without its leading zero and sets both indexes to 0.10, so a lookup by
    // "04", or one that drops equal rows, would give less than 4.80.
    exec("UPDATE IGPM SET MES = '4', N_PERCENTUAL = 0.10 WHERE MES = '04'");
    exec("UPDATE IGPM SET N_PERCENTUAL = 0.10 WHERE MES = '05'");
    passo1(*f, {"2"});
    EXPECT_EQ(totais()["N_JUROS"], "4.80");  // 4.00 + (0.10 + 0.10 + 0.10 + 0.10)% of 200.00
}

TEST_F(AgreementSteps, StepOneRefusalsAndCancelLeaveTheTotalsAsTheyWere)
{
    const QString antes = "N_VALOR = 1, N_MULTA = 2, N_JUROS = 3, N_DESCONTO = 1, N_VALORFINAL = 5, I_PARCELAS = 2, "
                          "D_VENCIMENTO1 = '2023-07-01'";
    acordo(kDevedores[0], antes);
    // Five debts, so that the third reply falls in the middle of the walk: two are already summed
    // and two would still be asked.
    for (int i = 1; i <= 5; ++i) parcelada("100.00", kHoje.addDays(-100), i);
    auto f = assistente();
    const auto guardado = totais();

    for (const char* invalido : {"2,5", ""}) {
        passo1(*f, {"2", "3", QString::fromLatin1(invalido)});
        // The walk ends at the refused reply: debts four and five are not asked about, and the
        // sums of the first two are not stored.
        EXPECT_EQ(perguntasPercentual(), 3);
        EXPECT_EQ(messages.last(), "Percentual inválido.");
        EXPECT_EQ(totais(), guardado);
    }
    passo1(*f, {"2", "2", std::nullopt});
    EXPECT_EQ(perguntasPercentual(), 3);
    EXPECT_EQ(messages.messages().size(), 4u);  // the question, three prompts and no message
    EXPECT_EQ(totais(), guardado);

    messages.clear();
    // No reply is queued after the clear, which counts as a No: no percentage is asked and nothing
    // is written.
    f->SpeedButton2->click();  // not confirmed
    EXPECT_EQ(perguntasPercentual(), 0);
    EXPECT_EQ(totais(), guardado);
}

// The base is 80 + 15 + 5 for the first debt and 50 for the second, whose two null fees count as
// 0. Both are one day late, so 2% gives 2.00 + 1.00.
TEST_F(AgreementSteps, StepOneOfTheIPTUWizardTakesTheCleaningAndImprovementFeesIntoTheBase)
{
    const Devedor& iptu = kDevedores[4];
    acordo(iptu);
    exec("INSERT INTO IPTU_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDIMOVEL, PARCELA, ANO, N_VALOR, N_TLIMPEZA, "
         "N_TMELHORIA, D_VENCIMENTO) VALUES ('000001', '2023', :C, '00', '2021', 80, 15, 5, :D)",
         {{"C", iptu.chave}, {"D", kHoje.addDays(-1)}});
    exec("INSERT INTO IPTU_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDIMOVEL, PARCELA, ANO, N_VALOR, N_TLIMPEZA, "
         "N_TMELHORIA, D_VENCIMENTO) VALUES ('000001', '2023', :C, '01', '2021', 50, NULL, NULL, :D)",
         {{"C", iptu.chave}, {"D", kHoje.addDays(-1)}});
    auto f = assistente(iptu);
    passo1(*f, {"2", "2"});
    EXPECT_EQ(totais(iptu)["N_VALOR"], "150.00");
    EXPECT_EQ(totais(iptu)["N_MULTA"], "3.00");
}

// A discount of −10,00 is typed in every family. Where the sign counts it becomes a surcharge, 100
// + 2 + 1 + 10 = 113.00; elsewhere it is taken as 10,00, which gives 93.00.
TEST_F(AgreementSteps, StepTwoTakesTheDiscountByFamilyAndOffersTodayAsFirstDueDate)
{
    for (const Devedor& d : kDevedores) {
        SCOPED_TRACE(d.familia.toStdString());
        acordo(d, "N_VALOR = 100, N_MULTA = 2, N_JUROS = 1, N_DESCONTO = 4, N_VALORFINAL = 99, I_PARCELAS = 7, "
                  "D_VENCIMENTO1 = '2023-01-10'");
        auto f = assistente(d);
        // The ASSERT in the callback leaves only the callback, so this flag is what proves to the
        // test itself that the dialog came up.
        bool mostrado = false;
        // Scheduled before the click because the dialog is modal: the click returns only when the
        // dialog closes, and the callback runs inside the dialog's own event loop.
        QTimer::singleShot(0, &guard, [&] {
            auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            mostrado = true;
            EXPECT_EQ(dialogo->desconto(), dinheiro("4.00"));
            EXPECT_EQ(dialogo->parcelas(), 7);
            EXPECT_EQ(dialogo->vencimento(), kHoje);  // not the stored first due date
            EXPECT_EQ(dialogo->emissao(), QDate(2023, 6, 1));
            // Focus can only move inside the active window, so the dialog is made active before
            // fields are focused.
            QApplication::setActiveWindow(dialogo);
            dialogo->E_Desconto->setFocus();
            dialogo->E_Desconto->setText("-10,00");
            dialogo->E_Parcelas->setFocus();
            dialogo->E_Parcelas->setText("3");
            dialogo->Botao_Lancar->click();
        });
        messages.clear();
        f->SpeedButton3->click();
        EXPECT_TRUE(mostrado);
        EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
        const auto t = totais(d);
        const bool comSinal = d.familia == "OUTRASTAXAS" || d.familia == "TAXI";
        EXPECT_EQ(t["N_DESCONTO"], comSinal ? "-10.00" : "10.00");
        EXPECT_EQ(t["N_VALORFINAL"], comSinal ? "113.00" : "93.00");
        EXPECT_EQ(t["N_VALOR"], "100.00");
        EXPECT_EQ(t["I_PARCELAS"], "3");
        // The date offered was left as it stood, so today replaces the stored 10 January.
        EXPECT_EQ(t["D_VENCIMENTO1"], "15/06/2023");
        EXPECT_EQ(t["D_EMISSAO"], "01/06/2023");
        EXPECT_EQ(t["N_TEXPEDIENTE"], "0.00");
    }
}

// On the "3º Passo" page each step done hands the keyboard on to the next: after step 1 the focus stands on
// step 2, after step 2's "Lançar" on step 3, so the clerk goes on with Space. Keys reach the window as the window
// system hands them over.
TEST_F(AgreementSteps, EachStepDoneHandsTheFocusToTheNextStep)
{
    acordo(kDevedores[0], "N_VALOR = 100, N_VALORFINAL = 100");
    auto f = assistente();
    showActive(*f);
    QWindow* janela = f->windowHandle();
    f->SpeedButton2->setFocus();
    messages.answer(true);
    messages.answerText(QStringLiteral("2"));
    // A QPushButton acts when Space is released, so a whole key stroke is needed to run step 1
    // here.
    fw::testing::typeAsTheWindowSystem(janela, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(QApplication::focusWidget(), f->SpeedButton3) << joined(messages.texts());

    // The key's release opens the dialog, which "Lançar" answers by its letter.
    bool lancado = false;
    // A repeating timer instead of a single shot, since the moment the dialog becomes visible is
    // not known. Ticks before that return without doing anything.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &guard, [&] {
        auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
        if (!dialogo || !dialogo->isVisible()) return;
        // Stopped before typing, because the wait below runs the event loop and another tick would
        // enter this callback again.
        vigia.stop();
        QApplication::setActiveWindow(dialogo);
        dialogo->E_Parcelas->setFocus();
        dialogo->E_Parcelas->setText("2");
        // Alt+L presses the button through the letter marked in its caption, so the dialog is
        // answered from the keyboard too.
        fw::testing::typeAsTheWindowSystem(dialogo->windowHandle(), Qt::Key_L, Qt::AltModifier, QStringLiteral("l"));
        lancado = QTest::qWaitFor([dialogo] { return !dialogo->isVisible(); }, 2000);
    });
    vigia.start(10);
    fw::testing::typeAsTheWindowSystem(janela, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // The flag is set only once the dialog has closed; without this wait the totals could be read
    // before step 2 has stored them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lancado; }, 5000));
    EXPECT_EQ(totais()["I_PARCELAS"], "2");
    showActive(*f);  // the window manager gives the window back its focus
    EXPECT_EQ(QApplication::focusWidget(), f->SpeedButton4);
}

TEST_F(AgreementSteps, StepTwoStoresTheDatesTypedAfterTab)
{
    const struct {
        const char *vencimento, *emissao;  // keys typed into each field
        const char *gravado1, *gravado2;   // D_VENCIMENTO1 and D_EMISSAO after "Lançar"; empty: as they were
    } casos[] = {
        {"10072023", "15062023", "10/07/2023", "15/06/2023"},
        {"05/08/2023", "16/06/2023", "05/08/2023", "16/06/2023"},
        {"31062023", nullptr, "", "01/06/2023"},  // refused, keeping the focus: the dialog stays, its close box hands back nothing
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vencimento);
        // acordo inserts the same agreement number in every case, so the rows of the case before
        // have to go first.
        exec("DELETE FROM " + familia(kDevedores[0]).TabelaTotais);
        exec("DELETE FROM " + familia(kDevedores[0]).TabelaCabecalho);
        acordo(kDevedores[0], "N_VALOR = 100, N_VALORFINAL = 100, I_PARCELAS = 2");
        auto f = assistente();
        QTimer::singleShot(0, &guard, [&] {
            auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            QApplication::setActiveWindow(dialogo);
            EXPECT_TRUE(fw::testing::typeInto(dialogo->E_Vencimento, QString::fromLatin1(c.vencimento)));
            if (c.emissao) EXPECT_TRUE(fw::testing::typeInto(dialogo->E_Emissao, QString::fromLatin1(c.emissao)));
            dialogo->Botao_Lancar->click();
            // After a refused date the dialog is still open. Closing it ends its event loop;
            // otherwise the click on step 2 would not return.
            if (dialogo->isVisible()) dialogo->close();
        });
        f->SpeedButton3->click();
        const auto t = totais();
        EXPECT_EQ(t["D_VENCIMENTO1"], QString::fromLatin1(c.gravado1));
        EXPECT_EQ(t["D_EMISSAO"], QString::fromLatin1(c.gravado2));
    }
}

// With two commas the discount is not a number. The step must report it, keep the stored row and
// end its edit.
TEST_F(AgreementSteps, StepTwoClosedWithAnUnreadableFigureChangesNothing)
{
    acordo(kDevedores[0], "N_VALOR = 100, N_DESCONTO = 4, N_VALORFINAL = 96, I_PARCELAS = 7");
    auto f = assistente();
    const auto guardado = totais();
    QTimer::singleShot(0, &guard, [&] {
        auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        QApplication::setActiveWindow(dialogo);
        dialogo->E_Desconto->setFocus();
        dialogo->E_Desconto->setText("10,0,0");
        dialogo->close();  // the close box: the step goes on with what the fields hold
    });
    f->SpeedButton3->click();
    EXPECT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(totais(), guardado);
    // A dataset left editing would carry the half-done change into the next step.
    EXPECT_EQ(f->modulo()->cdsDados2->state(), fw::data::ClientDataset::State::Browse);
}

TEST_F(AgreementSteps, TheTotalsShowTheBrazilianWayBeforeAndAfterStepTwoAndAfterTheAgreementIsOpenedAgain)
{
    acordo(kDevedores[0], "N_VALOR = 1176.78, N_VALORFINAL = 1176.78, I_PARCELAS = 3, D_VENCIMENTO1 = '2023-07-10'");
    const auto mostrados = [](FormularioParcelamento& f) {
        return QStringList{f.findChild<QLineEdit*>("DBEditValorFinal")->text(), f.findChild<QLineEdit*>("CampoQuantidade")->text()};
    };
    // The amount takes a point for thousands and a comma for cents, and the count is padded to
    // three digits like PARCELA.
    const QStringList esperados{"1.176,78", "003"};
    auto f = assistente();
    EXPECT_EQ(mostrados(*f), esperados);
    QTimer::singleShot(0, &guard, [&] {
        auto* dialogo = qobject_cast<core::TFrm_Super1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        // Nothing is typed: storing the dialog's own figures must give back the same total and the
        // same display.
        dialogo->Botao_Lancar->click();
    });
    f->SpeedButton3->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(totais()["N_VALORFINAL"], "1176.78");
    EXPECT_EQ(mostrados(*f), esperados);
    // The first form is destroyed before the second is built, so the second can only show what it
    // loads from the database.
    f.reset();
    f = assistente();
    EXPECT_EQ(mostrados(*f), esperados);
}

namespace {

// The instalments of a table, one text line each: PARCELA, value, fee, final value, due date, and whether the
// bank columns are filled.
QStringList parcelasGravadas(fw::data::Connection& conexao, const QString& tabela = "TLF_PARCELAS",
                             const QString& onde = "PARCELAMENTO = '000001' AND ANO = '2023'")
{
    // Each row becomes one line of text, so a whole generation is compared in a single check. A
    // mark is added only where something is wrong, which keeps the expected lines short and puts
    // any deviation into the failure message.
    QSqlQuery q(conexao.database());
    EXPECT_TRUE(q.exec("SELECT PARCELA, N_VALOR, N_TEXPEDIENTE, N_VALORFINAL, D_VENCIMENTO, N_MULTA, N_JUROS, N_DESCONTO, "
                       "N_PAGAMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC, D_PAGAMENTO FROM " + tabela + " WHERE " +
                       onde + " ORDER BY PARCELA"));
    QStringList linhas;
    while (q.next()) {
        const auto m = [&](int i) { return Money::fromVariant(q.value(i)).toString(2); };
        // Fine, interest, discount and payment must be 0.00 and the payment date null, as a new
        // instalment has not been settled.
        const bool zerados = m(5) == "0.00" && m(6) == "0.00" && m(7) == "0.00" && m(8) == "0.00" && q.value(13).isNull();
        // The collection layout of the test's bank has no nosso número.
        const bool banco = q.value(10).toString().size() == 44 && !q.value(11).toString().isEmpty() &&
                           !q.value(12).toString().isEmpty();
        linhas << QStringLiteral("%1 %2 %3 %4 %5%6%7")
                      .arg(q.value(0).toString(), m(1), m(2), m(3), q.value(4).toDate().toString("dd/MM/yyyy"),
                           zerados ? "" : " encargos?", banco ? "" : " sem banco");
    }
    return linhas;
}

}  // namespace

// Of the three fees, the one from January 2023 is the latest not after today, so 5.00 goes on each
// instalment: 33.34 + 5.00 = 38.34. The first due date is today itself, the earliest the step
// accepts.
TEST_F(AgreementSteps, GenerationWritesEveryInstalmentWithTheFeeInForceAndItsBankColumns)
{
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 3.00, '2022-01-01')");
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (2, 5.00, '2023-01-01')");
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (3, 9.00, '2023-06-16')");  // after today
    acordo(kDevedores[0], "N_VALOR = 100, N_MULTA = 0, N_JUROS = 0, N_DESCONTO = 0, N_VALORFINAL = 100, I_PARCELAS = 3, "
                          "D_VENCIMENTO1 = '2023-06-15'");
    auto f = assistente();
    messages.answer(true);
    f->SpeedButton4->click();
    EXPECT_EQ(messages.texts(), (QStringList{"Confirma procedimento (3 - Gera Parcelamento) ?",
                                             "Procedimento concluído.\r\rParcelas geradas: 3"}));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    EXPECT_EQ(parcelasGravadas(*dm.KDConnection), (QStringList{"001 33.34 5.00 38.34 15/06/2023",
                                                              "002 33.33 5.00 38.33 15/07/2023",
                                                              "003 33.33 5.00 38.33 15/08/2023"}));
    EXPECT_EQ(f->modulo()->cdsParcelas->recordCount(), 3);
    // The gauge must end full, which holds only when the steps reported match the number
    // announced.
    EXPECT_EQ(f->Gauge2->value(), f->Gauge2->maximum());
    EXPECT_EQ(totais()["I_PARCELAS"], "3");  // the totals row is not touched

    // Now every earlier step and generation itself refuse.
    messages.clear();
    for (QPushButton* b : {f->SpeedButton2, f->SpeedButton3, f->SpeedButton4}) b->click();
    // Three refusals and no question: the check for existing instalments comes before the clerk is
    // asked to confirm.
    EXPECT_EQ(messages.texts(), QStringList(3, kCancelado + "3º passo já efetuado."));
}

// The only fee starts tomorrow, so none is charged. From 31 July the dates take the end of each
// shorter month: the eighth step, 210 days, reaches 26 February 2024 and becomes the 29th.
TEST_F(AgreementSteps, GenerationWithoutAFeeInForceChargesNone)
{
    exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (1, 9.00, '2023-06-16')");
    acordo(kDevedores[3], "N_VALORFINAL = 1.00, I_PARCELAS = 8, D_VENCIMENTO1 = '2023-07-31'");
    auto f = assistente(kDevedores[3]);
    messages.answer(true);
    f->SpeedButton4->click();
    const QStringList linhas = parcelasGravadas(*dm.KDConnection, "TAXI_PARCELAS");
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_EQ(linhas[0], "001 0.16 0.00 0.16 31/07/2023");
    EXPECT_EQ(linhas[1], "002 0.12 0.00 0.12 31/08/2023");
    EXPECT_EQ(linhas[7], "008 0.12 0.00 0.12 29/02/2024");
}

TEST_F(AgreementSteps, GenerationRefusesInTheOrderOfItsChecks)
{
    acordo();
    auto f = assistente();
    struct Caso {
        const char* totais;
        const char* recusa;
    };
    // Cases with several faults fix the order: total first, then the number of instalments, then
    // the first due date. With all three null only the total is named, and with 0 instalments and
    // no date only the count. The last case is one day before today.
    const Caso casos[] = {
        {"N_VALORFINAL = NULL, I_PARCELAS = NULL, D_VENCIMENTO1 = NULL", "Não existe valor total a parcelar."},
        {"N_VALORFINAL = -1, I_PARCELAS = 2, D_VENCIMENTO1 = '2023-06-15'", "Não existe valor total a parcelar."},
        {"N_VALORFINAL = 100, I_PARCELAS = 0, D_VENCIMENTO1 = NULL", "Quantidade de parcelas inválida."},
        {"N_VALORFINAL = 1, I_PARCELAS = 60, D_VENCIMENTO1 = '2023-06-15'", "Quantidade de parcelas inválida."},
        {"N_VALORFINAL = 5000, I_PARCELAS = 1000, D_VENCIMENTO1 = '2023-06-15'", "Quantidade de parcelas inválida."},
        {"N_VALORFINAL = 100, I_PARCELAS = 2, D_VENCIMENTO1 = NULL", "Data do 1º Vencimento menor que a data atual."},
        {"N_VALORFINAL = 100, I_PARCELAS = 2, D_VENCIMENTO1 = '2023-06-14'", "Data do 1º Vencimento menor que a data atual."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.totais);
        exec(QStringLiteral("UPDATE SUPER_TLF2 SET ") + c.totais);
        messages.clear();
        // The queued Yes is not used up: the refusal is the only message, so the checks run before
        // the question.
        messages.answer(true);
        f->SpeedButton4->click();
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + QString::fromUtf8(c.recusa)});
        EXPECT_EQ(count("TLF_PARCELAS"), 0);
    }
    // Without the header's totals row: the second step is missing.
    exec("DELETE FROM SUPER_TLF2");
    messages.clear();
    f->SpeedButton4->click();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "2º passo não efetuado."});
}

TEST_F(AgreementSteps, AFailedInstalmentStoresNoneAndAnotherStationsInstalmentsStopTheSteps)
{
    acordo(kDevedores[0], "N_VALORFINAL = 240, I_PARCELAS = 24, D_VENCIMENTO1 = '2023-06-20'");
    exec("CREATE EXCEPTION E_PARCELA_RECUSADA 'parcela recusada'");
    // The database itself refuses the fifth insert, after four instalments of this run have been
    // applied, so the test shows that those four are taken back as well.
    exec("CREATE TRIGGER T_RECUSA_QUINTA FOR TLF_PARCELAS BEFORE INSERT AS BEGIN "
         "IF (NEW.PARCELA = '005') THEN EXCEPTION E_PARCELA_RECUSADA; END");
    auto f = assistente();
    messages.answer(true);
    f->SpeedButton4->click();
    ASSERT_EQ(messages.texts().size(), 2);
    const QString falha = messages.last();
    // The message names the instalment that failed, carries the code for a refused store rather
    // than a failed build, and ends by saying that none was kept.
    EXPECT_TRUE(falha.startsWith(kCancelado + "Parcela 005\r")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("problema no procedimento, contacte a manutenção. Cód.(1)")) << falha.toStdString();
    EXPECT_TRUE(falha.endsWith("Nenhuma parcela foi gravada.")) << falha.toStdString();
    EXPECT_EQ(count("TLF_PARCELAS"), 0);
    // The form's dataset has to be emptied as well; rows left in it would show instalments the
    // database does not hold.
    EXPECT_TRUE(f->modulo()->cdsParcelas->isEmpty());

    // Step 3 is not done: after the fault is mended generation runs again.
    exec("DROP TRIGGER T_RECUSA_QUINTA");
    messages.clear();
    messages.answer(true);
    f->SpeedButton4->click();
    EXPECT_EQ(messages.last(), "Procedimento concluído.\r\rParcelas geradas: 24");
    EXPECT_EQ(count("TLF_PARCELAS"), 24);

    // Instalments another workstation wrote, not yet in this grid, stop the earlier steps.
    exec("DELETE FROM TLF_PARCELAS");
    // The grid is reloaded while the table is empty and the row is inserted afterwards, so step 1
    // can only find it by asking the database.
    f->recarregaDependentes();
    exec("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000001', '2023', '001')");
    messages.clear();
    f->SpeedButton2->click();
    EXPECT_EQ(messages.texts(), QStringList{kCancelado + "3º passo já efetuado."});
}

TEST_F(AgreementSteps, CancellingChecksTheDatabaseForPaymentsAndDeletesOnlyThisAgreement)
{
    acordo(kDevedores[0], "N_VALORFINAL = 100, I_PARCELAS = 4, D_VENCIMENTO1 = '2023-06-30'");
    // Another agreement's instalments and this number in another year stay.
    exec("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000002', '2023', '001')");
    exec("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA) VALUES ('000001', '2022', '001')");
    auto f = assistente();
    messages.answer(true);
    f->SpeedButton4->click();
    // Kept to compare with the second generation at the end.
    const QStringList geradas = parcelasGravadas(*dm.KDConnection);
    ASSERT_EQ(geradas.size(), 4);

    struct Pagamento {
        const char* descricao;
        const char* atualizacao;
    };
    // The date or the amount alone is enough to block the cancelling. Each case is undone before
    // the next, so each is tested by itself.
    const Pagamento pagamentos[] = {{"a paid amount", "N_PAGAMENTO = 25.00"},
                                    {"a settlement of amount 0", "D_PAGAMENTO = '2023-06-10', N_PAGAMENTO = 0"},
                                    {"a settlement without amount", "D_PAGAMENTO = '2023-06-10', N_PAGAMENTO = NULL"}};
    for (const Pagamento& p : pagamentos) {
        SCOPED_TRACE(p.descricao);
        exec(QStringLiteral("UPDATE TLF_PARCELAS SET %1 WHERE PARCELAMENTO = '000001' AND ANO = '2023' AND PARCELA = '003'")
                 .arg(QLatin1String(p.atualizacao)));
        messages.clear();
        f->SpeedButton5->click();
        EXPECT_EQ(messages.texts(), QStringList{kCancelado + "Existe(m) parcela(s) paga(s)."});
        // Four generated instalments plus the two rows inserted above, all still there.
        EXPECT_EQ(count("TLF_PARCELAS"), 6);
        exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = NULL, N_PAGAMENTO = 0 WHERE PARCELAMENTO = '000001' AND ANO = '2023'");
    }

    // Settled at another station after the question was answered: the delete's own check refuses.
    {
        // A second connection plays the other workstation; the block ends its life before the
        // cancelling starts.
        fw::data::Connection outraEstacao;
        db.openWith(outraEstacao);
        outraEstacao.execute("UPDATE TLF_PARCELAS SET D_PAGAMENTO = '2023-06-12' WHERE PARCELAMENTO = '000001' AND PARCELA = '004'");
    }
    messages.clear();
    core::BatchRun run(nullptr, nullptr, *dm.KDConnection);
    // CancelaParcelas is called through a run of its own because the button makes its own check
    // first and would stop before the function under test. execute returns false when the work
    // throws.
    EXPECT_FALSE(run.execute(4, [&](core::BatchRun& r) { CancelaParcelas(r, Familia("TLF"), "000001", "2023"); }));
    EXPECT_TRUE(messages.last().contains("Existe(m) parcela(s) paga(s).")) << messages.last().toStdString();
    EXPECT_EQ(count("TLF_PARCELAS"), 6);
    exec("UPDATE TLF_PARCELAS SET D_PAGAMENTO = NULL");

    messages.clear();
    messages.answer(true);
    f->SpeedButton5->click();
    ASSERT_EQ(messages.last(), "Procedimento concluído.\r\rParcelas canceladas: 4");
    // The two rows left are agreement 000002 and the 2022 instalment, so both number and year
    // limit the delete.
    EXPECT_EQ(count("TLF_PARCELAS"), 2);
    EXPECT_TRUE(f->modulo()->cdsParcelas->isEmpty());
    // The totals row survives the cancelling, which is what allows generation to run again without
    // repeating steps 1 and 2.
    EXPECT_EQ(totais()["I_PARCELAS"], "4");
    EXPECT_EQ(totais()["N_VALORFINAL"], "100.00");

    // Generating again gives the same instalments.
    messages.clear();
    messages.answer(true);
    f->SpeedButton4->click();
    EXPECT_EQ(parcelasGravadas(*dm.KDConnection), geradas);

    messages.clear();
    messages.answer(false);
    f->SpeedButton5->click();
    EXPECT_EQ(messages.texts(), QStringList{"Confirma procedimento (4 - Cancela Parcelas Geradas) ?"});
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::No);
    // After a No the four new instalments and the two others are all still there.
    EXPECT_EQ(count("TLF_PARCELAS"), 6);
}
