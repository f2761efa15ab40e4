/*
 * Runs the moves in and back against the fixture's database, for several families or for TLF
 * alone, and checks the rows, the counts and the clerk's messages. The helpers traz and devolve
 * each wrap one move in a BatchRun of its own, return whether it went through and leave its counts
 * in the fixture's members, so a test must read those before the next move. The agreement is
 * number 000001 of 2023 and the start year passed is 2018, which is what the debt years in the
 * tests are chosen around. Failures are provoked by triggers, foreign headers, instalments or rows
 * changed between two moves.
 */
#include "agreements/ModuloParcelamento.h"
#include "agreements/MovimentoDividas.h"
#include "core/runs/BatchRun.h"
#include "core/testing/RecordFormFixture.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

using namespace agreements;
using core::testing::joined;

namespace {

// A debtor of each family with the statement that gives it one debt of a year, paid or not.
struct Devedor {
    // Handed to NovoModuloParcelamento to get the family's module.
    QString familia;
    // A variant because the key is text in some families and a whole number in ISSQN and
    // OUTRASTAXAS.
    QVariant chave;
    QString divida;  // :C the debtor key, :ANO the year, :PAGO the payment date or null
};

// Tests pick entries by position (0 is TLF, 1 ISSQN, 4 IPTU), so a new family belongs at the end.
// Each statement fixes the rest of the debt's identity, which leaves the year to tell one debtor's
// debts apart.
const Devedor kDevedores[] = {
    {"TLF", "000045", "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, D_PAGAMENTO) VALUES (:C, '00', :ANO, 10, :PAGO)"},
    {"ISSQN", 7, "INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, N_VALOR, D_PAGAMENTO) VALUES ('000001', :ANO, :C, 10, :PAGO)"},
    {"OUTRASTAXAS", 7,
     "INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALOR, D_PAGAMENTO) VALUES ('000001', :ANO, :C, 10, :PAGO)"},
    {"TAXI", "000003", "INSERT INTO TAXI (IDPONTO, PARCELA, ANO, N_VALOR, D_PAGAMENTO) VALUES (:C, '00', :ANO, 10, :PAGO)"},
    {"IPTU", "1.001.001.0001.0001",
     "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, D_PAGAMENTO) VALUES (:C, '00', :ANO, 10, :PAGO)"},
};

// Holds the two debtors' registrations, the helpers that run a move, and the counts of the last
// one.
class DebtMoves : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The same year that acordo() gives the agreement; a test that changes this global sets it
        // back itself.
        core::AnoTrabalho = "2023";
        // The TLF and TAXI debtors of kDevedores, registered under the same keys.
        dm.KDConnection->execute("INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES ('000045')");
        dm.KDConnection->execute("INSERT INTO TAXI_PONTOS (IDPONTO) VALUES ('000003')");
    }
    void divida(const Devedor& d, const QString& ano, bool paga = false)
    {
        // An empty QVariant is stored as NULL, which is what the moves take as unpaid.
        dm.KDConnection->execute(d.divida, {{"C", d.chave}, {"ANO", ano}, {"PAGO", paga ? QVariant(QDate(2022, 6, 1)) : QVariant()}});
    }
    Acordo acordo(const Devedor& d) const { return {"000001", d.chave, "2023"}; }
    // The header of step 1 (unless `passo1` is false), then the move.
    bool traz(ModuloParcelamento& m, const Acordo& a, bool passo1 = true)
    {
        const FamiliaParcelamento& f = m.familia();
        // Matching on IDREGISTRO makes this repeatable: a second call with the same number updates
        // the header instead of colliding with it. With `passo1` false the header stays as the
        // test left it, present, foreign or absent.
        if (passo1)
            dm.KDConnection->execute(QStringLiteral("UPDATE OR INSERT INTO %1 (IDREGISTRO, %2) VALUES (:R, :C) MATCHING (IDREGISTRO)")
                                         .arg(f.TabelaCabecalho, f.ChaveDevedor),
                                     {{"R", a.IdRegistro}, {"C", a.ChaveDevedor}});
        // A new run for each call, so the counts start afresh and describe this move alone.
        core::BatchRun run(nullptr, nullptr, *dm.KDConnection);
        const bool ok = run.execute(10, [&](core::BatchRun& r) { TrazDividas(r, m, a, "2018", "123.456.789-09 - MARIA"); });
        // Read whether or not the run went through. Both helpers set `movidas`, but only this one
        // sets `jaEstavam`, so after a give-back that member still speaks of the last move in.
        movidas = run.counts().done;
        jaEstavam = run.counts().alreadyThere;
        return ok;
    }
    bool devolve(ModuloParcelamento& m, const Acordo& a)
    {
        core::BatchRun run(nullptr, nullptr, *dm.KDConnection);
        const bool ok = run.execute(10, [&](core::BatchRun& r) { DevolveDividas(r, m, a); });
        movidas = run.counts().done;
        return ok;
    }
    // Every column of the rows a query selects, keyed by column name.
    QList<QVariantMap> linhas(const QString& sql)
    {
        QSqlQuery q(dm.KDConnection->database());
        // A query that fails is reported here and yields an empty list, which the callers' check
        // for exactly one row then catches.
        EXPECT_TRUE(q.exec(sql));
        QList<QVariantMap> todas;
        while (q.next()) {
            QVariantMap linha;
            // Keyed by name, so rows of two tables can be compared even if their columns stand in
            // a different order.
            for (int i = 0; i < q.record().count(); ++i) linha[q.record().fieldName(i)] = q.value(i);
            todas << linha;
        }
        return todas;
    }
    int movidas = 0;
    int jaEstavam = 0;  // rows the last move found already there
};

}  // namespace

// Each family starts with five debts: four unpaid (2016, 2018, 2022, 2023) and one paid (2020).
// With a start year of 2018, 2018 and 2022 move and three stay; without one 2016 moves as well and
// two stay.
TEST_F(DebtMoves, EachFamilyMovesTheUnpaidDebtsOfItsYearsInAndBack)
{
    for (const Devedor& d : kDevedores) {
        SCOPED_TRACE(d.familia.toStdString());
        for (const char* ano : {"2016", "2018", "2022", "2023"}) divida(d, ano);
        // Its year lies inside the range that moves, so only the payment date can keep it back.
        divida(d, "2020", true);
        const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento(d.familia));
        const FamiliaParcelamento& f = m->familia();
        ASSERT_TRUE(traz(*m, acordo(d))) << joined(messages.texts());
        const QStringList anosMovidos = f.UsaAnoInicial ? QStringList{"2018", "2022"} : QStringList{"2016", "2018", "2022"};
        EXPECT_EQ(movidas, anosMovidos.size());
        // Counting by the agreement's two columns checks at once that the debts arrived and that
        // they carry its number and year.
        EXPECT_EQ(count(f.TabelaAParcelar, "PARCELAMENTO = '000001' AND PARCELAMENTOANO = '2023'"), anosMovidos.size());
        for (const QString& ano : anosMovidos) EXPECT_EQ(count(f.TabelaOrigem, "ANO = :A", {{"A", ano}}), 0) << ano.toStdString();
        EXPECT_EQ(count(f.TabelaOrigem), 5 - anosMovidos.size());  // paid, current-year and (TLF, IPTU) older debts stay
        const auto totais = linhas(QStringLiteral("SELECT ANO, DIGITADO, D_EMISSAO, N_VALOR FROM %1").arg(f.TabelaTotais));
        ASSERT_EQ(totais.size(), 1);
        EXPECT_EQ(totais[0]["ANO"].toString(), "2023");
        EXPECT_EQ(totais[0]["DIGITADO"].toString(), "123.456.789-09 - MARIA");
        EXPECT_EQ(totais[0]["D_EMISSAO"].toDate(), QDate::currentDate());
        // The move's INSERT names no N_VALOR, so the totals row starts without an amount.
        EXPECT_TRUE(totais[0]["N_VALOR"].isNull());

        // Uses the same module object, so this also covers a give-back that directly follows a
        // move in.
        ASSERT_TRUE(devolve(*m, acordo(d))) << joined(messages.texts());
        EXPECT_EQ(movidas, anosMovidos.size());
        // Five again: the debts that moved plus those that never left.
        EXPECT_EQ(count(f.TabelaOrigem), 5);
        EXPECT_EQ(count(f.TabelaAParcelar), 0);
        EXPECT_EQ(count(f.TabelaTotais), 0);
    }
    // Outside the loop, so it covers both moves of every family.
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
}

// The totals row does not depend on there being debts: the loop runs zero times and the move still
// succeeds.
TEST_F(DebtMoves, ADebtorWithoutDebtsGetsTheTotalsRowAloneAndLosesItOnGivingBack)
{
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    ASSERT_TRUE(traz(*m, acordo(kDevedores[0])));
    EXPECT_EQ(movidas, 0);
    EXPECT_EQ(count("SUPER_TLF2"), 1);
    // Another station made the move meanwhile: a second move in finds it made and changes nothing.
    EXPECT_TRUE(traz(*m, acordo(kDevedores[0])));
    // The one row found is the totals row itself, whose key the second INSERT met.
    EXPECT_EQ(jaEstavam, 1);
    EXPECT_EQ(count("SUPER_TLF2"), 1);
    // With nothing parked, the give-back has only the totals row to delete.
    ASSERT_TRUE(devolve(*m, acordo(kDevedores[0])));
    EXPECT_EQ(count("SUPER_TLF2"), 0);
}

// Without its header, or with the number taken by another debtor, nothing moves.
TEST_F(DebtMoves, MovingInNeedsItsHeaderOfTheSameDebtorOrMovesNothing)
{
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    divida(kDevedores[0], "2020");
    const Acordo a = acordo(kDevedores[0]);
    // No header exists, so the UPDATE touches zero rows and the move stops with code 1 before
    // anything is written.
    EXPECT_FALSE(traz(*m, a, false));
    EXPECT_TRUE(messages.last().contains("Cód.(1)")) << messages.last().toStdString();
    // The right number under the wrong debtor, 000046 instead of 000045: the UPDATE's second
    // condition must turn it down.
    exec("INSERT INTO SUPER_TLF (IDREGISTRO, IDINSCRICAO) VALUES ('000001', '000046')");
    EXPECT_FALSE(traz(*m, a, false));
    // Counts cannot be negative, so a sum of zero shows that both tables are empty.
    EXPECT_EQ(count("SUPER_TLF2") + count("TLF_APARCELAR"), 0);
    EXPECT_EQ(count("TLF"), 1);
    // Takes the foreign header away; the next traz writes one for 000045.
    exec("DELETE FROM SUPER_TLF");

    ASSERT_TRUE(traz(*m, a));
    EXPECT_EQ(movidas, 1);
    // The move in only locks the header, so it is still there and still the debtor's.
    EXPECT_EQ(count("SUPER_TLF", "IDREGISTRO = '000001' AND IDINSCRICAO = '000045'"), 1);
}

// Compares whole rows before the move, while parked and after the return, for three families with
// differently shaped tables.
TEST_F(DebtMoves, ARoundTripLeavesEveryColumnAsItWasButTheAgreementsTrace)
{
    // An apostrophe, an accent and backticks would break or change if values were spliced into the
    // SQL text; they survive because the database copies the column itself.
    const QString texto = QStringLiteral("D'ÁVILA `````````");
    // N_MULTA is NULL and IDRECEITA is an empty text, so the trip covers both kinds of blank.
    dm.KDConnection->execute("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_MULTA, D_VENCIMENTO, BRADESCO_11, "
                             "BB_BANCOBAIXA, BB_CEDENTE, DIGITADO, IDRECEITA) VALUES ('000045', '01', '2021', 12.34, NULL, "
                             "'2021-03-05', '05000045011', '00237', 'X', :T, '')",
                             {{"T", texto}});
    dm.KDConnection->execute("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORVENAL, N_DIVIDAATIVA, D_EMISSAO, "
                             "BRADESCO_11, ALTERADO) VALUES ('1.001.001.0001.0001', '00', '2020', 99.99, 150000.00, 1, "
                             "'2020-01-10', '01000101001', :T)",
                             {{"T", texto}});
    dm.KDConnection->execute("INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, REFERENTE, DIVIDAATIVA_LIVRO, "
                             "DIVIDAATIVA_FOLHA, D_DIVIDAATIVA_DATAINSC, N_ALIQUOTA) VALUES ('000009', '2019', 7, :T, '12', "
                             "'34', '2020-02-02', 5)",
                             {{"T", texto}});
    // TLF, ISSQN and IPTU, the families given a debt above. Their years 2021, 2019 and 2020 all
    // lie between the start year 2018 and the agreement's 2023.
    for (int i : {0, 1, 4}) {
        const Devedor& d = kDevedores[i];
        SCOPED_TRACE(d.familia.toStdString());
        const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento(d.familia));
        const FamiliaParcelamento& f = m->familia();
        const auto antes = linhas("SELECT * FROM " + f.TabelaOrigem);
        ASSERT_EQ(antes.size(), 1);
        ASSERT_TRUE(traz(*m, acordo(d))) << joined(messages.texts());
        const auto parcelada = linhas("SELECT * FROM " + f.TabelaAParcelar);
        ASSERT_EQ(parcelada.size(), 1);
        // Walks the columns the table really has, not the family's list, so a column that holds a
        // value but is missing from that list is noticed. The prefix skips both PARCELAMENTO and
        // PARCELAMENTOANO, which the move fills in.
        for (auto it = antes[0].begin(); it != antes[0].end(); ++it)
            if (!it.key().startsWith("PARCELAMENTO"))
                EXPECT_EQ(parcelada[0].value(it.key()), it.value()) << it.key().toStdString();
        core::AnoTrabalho = "2024";  // the give-back keeps the agreement's year whoever gives back
        ASSERT_TRUE(devolve(*m, acordo(d))) << joined(messages.texts());
        // Back to 2023 before the next family's turn.
        core::AnoTrabalho = "2023";
        const auto depois = linhas("SELECT * FROM " + f.TabelaOrigem);
        ASSERT_EQ(depois.size(), 1);
        for (auto it = antes[0].begin(); it != antes[0].end(); ++it) {
            // These two columns are meant to differ from before: the give-back copies them along
            // with the rest, so the debt keeps the number and year of the agreement that parked
            // it.
            if (it.key() == "PARCELAMENTO") EXPECT_EQ(depois[0][it.key()].toString(), "000001");
            else if (it.key() == "PARCELAMENTOANO") EXPECT_EQ(depois[0][it.key()].toString(), "2023");
            else EXPECT_EQ(depois[0][it.key()], it.value()) << it.key().toStdString();
        }
    }
    // TLF holds a single row in this test, so the query needs no WHERE.
    EXPECT_EQ(dm.KDConnection->scalar("SELECT DIGITADO FROM TLF").toString(), texto);
    EXPECT_TRUE(dm.KDConnection->scalar("SELECT N_MULTA FROM TLF").isNull());
    EXPECT_EQ(dm.KDConnection->scalar("SELECT IDRECEITA FROM TLF").toString(), "");
}

// Breaks first the move in and then the give-back on one debt out of three, and expects the
// rollback to cover the debts already handled and the totals row.
TEST_F(DebtMoves, AFailureMidwayLeavesTheThreeTablesAsTheyWere)
{
    const Devedor& d = kDevedores[0];
    for (const char* ano : {"2018", "2019", "2022"}) divida(d, ano);
    // The triggers below raise this for the 2019 debt alone, so the 2018 and 2022 debts would go
    // through by themselves.
    dm.KDConnection->execute("CREATE EXCEPTION E_RECUSA 'recusada pelo teste'");
    dm.KDConnection->execute("CREATE TRIGGER T_RECUSA_PARCELADA FOR TLF_APARCELAR BEFORE INSERT AS BEGIN "
                             "IF (NEW.ANO = '2019') THEN EXCEPTION E_RECUSA; END");
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    EXPECT_FALSE(traz(*m, acordo(d)));
    // The trigger's exception reaches umaLinha as a database error on the copy, hence code 3 and
    // not the code 5 of a wrong row count.
    EXPECT_TRUE(messages.last().contains("Cód.(3)")) << messages.last().toStdString();
    EXPECT_EQ(count("TLF"), 3);
    EXPECT_EQ(count("TLF_APARCELAR"), 0);
    // The totals row must be rolled back too: were it left behind, the next attempt would take the
    // move as made and leave the debts where they are.
    EXPECT_EQ(count("SUPER_TLF2"), 0);

    dm.KDConnection->execute("DROP TRIGGER T_RECUSA_PARCELADA");
    ASSERT_TRUE(traz(*m, acordo(d)));
    dm.KDConnection->execute("CREATE TRIGGER T_RECUSA_DEVOLVIDA FOR TLF BEFORE INSERT AS BEGIN "
                             "IF (NEW.ANO = '2019') THEN EXCEPTION E_RECUSA; END");
    EXPECT_FALSE(devolve(*m, acordo(d)));
    // Two dots, the wording that the TLF family has on giving back.
    EXPECT_TRUE(messages.last().contains("Cód..(3)")) << messages.last().toStdString();
    EXPECT_EQ(count("TLF"), 0);
    // All three debts stay parked and the totals row stays with them, so the give-back can be
    // tried again.
    EXPECT_EQ(count("TLF_APARCELAR"), 3);
    EXPECT_EQ(count("SUPER_TLF2"), 1);

    // A debt whose key is back in its tribute table already stops the give-back as well.
    dm.KDConnection->execute("DROP TRIGGER T_RECUSA_DEVOLVIDA");
    // Writes a new debt with the key of a parked one, 000045/00/2022. The give-back's copy treats
    // a duplicate key as a failure, so neither row overwrites the other.
    divida(d, "2022");
    EXPECT_FALSE(devolve(*m, acordo(d)));
    // The one row is the debt just written; nothing else came back.
    EXPECT_EQ(count("TLF"), 1);
    EXPECT_EQ(count("TLF_APARCELAR"), 3);
}

// The list of debts must be read anew inside the move, not taken from what the module had open
// before.
TEST_F(DebtMoves, ADebtSettledAfterTheListWasReadStaysWhereItIs)
{
    const Devedor& d = kDevedores[0];
    for (const char* ano : {"2018", "2022"}) divida(d, ano);
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    // Fills the module's dataset with both debts while both are unpaid.
    m->abreOrigem(d.chave, "2023", "2018");
    ASSERT_EQ(m->cdsOrigem->recordCount(), 2);
    {  // settled at another station
        // The inner block ends this second connection before the move begins.
        fw::data::Connection outraEstacao;
        db.openWith(outraEstacao);
        outraEstacao.execute("UPDATE TLF SET D_PAGAMENTO = '2023-02-01' WHERE ANO = '2018'");
    }
    // Succeeds because TrazDividas opens the list again. With the old one, the 2018 debt would
    // match no unpaid row and the whole move would fail.
    ASSERT_TRUE(traz(*m, acordo(d)));
    EXPECT_EQ(movidas, 1);
    EXPECT_EQ(count("TLF", "ANO = '2018' AND D_PAGAMENTO IS NOT NULL"), 1);
    EXPECT_EQ(count("TLF_APARCELAR", "ANO = '2022'"), 1);
}

TEST_F(DebtMoves, GivingBackIsRefusedWhileInstalmentsExistPaidOrNot)
{
    const Devedor& d = kDevedores[0];
    divida(d, "2022");
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    ASSERT_TRUE(traz(*m, acordo(d)));
    // First an unpaid instalment, then a paid one. Without a MATCHING clause Firebird goes by the
    // primary key, so the second turn changes the same instalment instead of adding another.
    for (const char* pagamento : {"NULL", "'2023-05-05'"}) {
        dm.KDConnection->execute(QStringLiteral("UPDATE OR INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, D_PAGAMENTO) "
                                                "VALUES ('000001', '2023', '001', %1)").arg(pagamento));
        EXPECT_FALSE(devolve(*m, acordo(d)));
        EXPECT_TRUE(messages.last().contains("3º passo efetuado.")) << messages.last().toStdString();
        // The refusal comes before the first write, so the parked debt and the totals row are
        // untouched.
        EXPECT_EQ(count("TLF_APARCELAR"), 1);
        EXPECT_EQ(count("SUPER_TLF2"), 1);
    }
}

// "Traz" again once the debts are in (the clerk tries again when the first one's commit answer was lost): the
// second finds the totals row there, counts it and changes nothing, with no failure to tell.
TEST_F(DebtMoves, MovingInAgainFindsTheDebtsAlreadyInTheAgreement)
{
    const Devedor& d = kDevedores[0];
    divida(d, "2022");
    const std::unique_ptr<ModuloParcelamento> m(NovoModuloParcelamento("TLF"));
    ASSERT_TRUE(traz(*m, acordo(d)));
    // Emptied so that the check for no messages speaks of the second move alone.
    messages.clear();
    // The header of the first call is still there, so the second passes the header step without
    // writing it again and stops at the totals row.
    EXPECT_TRUE(traz(*m, acordo(d), false));
    EXPECT_EQ(jaEstavam, 1);
    // The second run's own count, which replaced the 1 of the first.
    EXPECT_EQ(movidas, 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << joined(messages.texts());
    EXPECT_EQ(count("TLF_APARCELAR"), 1);
    EXPECT_EQ(count("SUPER_TLF2"), 1);
}
