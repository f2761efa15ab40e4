/*
 * Runs the client dataset against a temporary database and compares what it holds in memory with
 * what a direct query on the connection returns. The fixture gives each test a fresh table with
 * two rows, read through a query, a provider and a dataset chained on one connection. A typical
 * path is open, append or edit, set fields, post, then applyUpdates, with the row count or the
 * pending count checked along the way. A second connection plays another user who changes or
 * deletes a row between the read and the write. The tests of a save tried again loop over cases
 * and reset the table and the dataset at the start of each one.
 */
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/Error.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

using namespace fw::data;
using fw::Decimal;

namespace {

// The order of the members matters: each one takes the address of the one before it. C++ builds
// them in this order and destroys them in reverse, so the dataset goes before its provider, the
// provider before its query and the query before the connection.
struct Streets : ::testing::Test {
    fw::testing::TempDatabase db;
    Query sql{&db.connection()};
    Provider dsp{&sql};
    ClientDataset cds{&dsp};

    void SetUp() override
    {
        // Both rows leave N_VALOR, D_DATA, DIGITADO and ALTERADO as NULL. Later tests rely on it:
        // a NULL amount is the old value an update compares, and DIGITADO is free to hold values
        // computed in memory.
        db.run({"CREATE TABLE LOGRADOUROS (I_IDLOGRADOURO INTEGER NOT NULL PRIMARY KEY, LOGRADOURO VARCHAR(50),"
                " BAIRRO VARCHAR(50), N_VALOR NUMERIC(15,2), D_DATA DATE, DIGITADO VARCHAR(100), ALTERADO VARCHAR(100))",
                "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (1, 'RUA A', 'CENTRO')",
                "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (2, 'RUA B', 'CENTRO')"});
        sql.setSql("SELECT A.I_IDLOGRADOURO, A.LOGRADOURO, A.BAIRRO, A.N_VALOR, A.D_DATA, A.DIGITADO, A.ALTERADO\n"
                   "FROM LOGRADOUROS A\nWHERE A.I_IDLOGRADOURO >= :UM\n");
        // Zero lets through both keys, 1 and 2, and the positive keys the tests add. A test that
        // wants only its own rows raises the bound before it opens again.
        sql.setParam("UM", 0);
    }
};

}  // namespace

// The key and required flags and the width of 50 come from the table, as nothing is declared here
// before open().
TEST_F(Streets, OpensWithTypedFieldsFromPrefixesAndKeys)
{
    cds.open();
    EXPECT_EQ(cds.state(), ClientDataset::State::Browse);
    EXPECT_EQ(cds.recordCount(), 2);
    EXPECT_EQ(cds.field("I_IDLOGRADOURO").type(), FieldType::Integer);
    EXPECT_TRUE(cds.field("I_IDLOGRADOURO").isKey());
    EXPECT_TRUE(cds.field("I_IDLOGRADOURO").isRequired());
    EXPECT_EQ(cds.field("LOGRADOURO").type(), FieldType::String);
    EXPECT_EQ(cds.field("LOGRADOURO").size(), 50);
    EXPECT_EQ(cds.field("N_VALOR").type(), FieldType::Decimal);
    EXPECT_EQ(cds.field("N_VALOR").scale(), 2);
    EXPECT_EQ(cds.field("D_DATA").type(), FieldType::Date);
    EXPECT_EQ(cds.field("LOGRADOURO").asString(), "RUA A");
    cds.next();
    EXPECT_EQ(cds.recNo(), 2);
    // Standing on the last row is not yet the end: eof() turns true only when next() finds no row
    // to move to. With two rows, the first next() reaches row 2 and the second one sets it.
    EXPECT_FALSE(cds.eof());
    cds.next();
    EXPECT_TRUE(cds.eof());
}

TEST_F(Streets, InsertEditDeleteApplyAndCancel)
{
    cds.open();
    int afterInsert = 0, afterEdit = 0, beforePost = 0;
    // The handler gives the new row its key inside append(), so the required key is already filled
    // when post() checks it.
    cds.onAfterInsert = [&](ClientDataset& d) { ++afterInsert; d["I_IDLOGRADOURO"] = 3; };
    cds.onAfterEdit = [&](ClientDataset&) { ++afterEdit; };
    cds.onBeforePost = [&](ClientDataset&) { ++beforePost; };
    cds.append();
    EXPECT_EQ(cds.state(), ClientDataset::State::Insert);
    cds["LOGRADOURO"] = QString("RUA C");
    cds["N_VALOR"] = QVariant::fromValue(Decimal::fromString("19.99"));
    cds.post();
    EXPECT_EQ(cds.changeCount(), 1);
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS").toInt(), 2);  // nothing written before apply
    EXPECT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(cds.changeCount(), 0);
    EXPECT_EQ(db.connection().scalar("SELECT N_VALOR FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 3").value<Decimal>(),
              Decimal::fromString("19.99"));

    cds.first();
    cds.edit();
    cds["BAIRRO"] = QString("NOVO");
    cds.post();
    cds.first();
    // The first row now carries both an edit and a deletion, neither applied. cancelUpdates() has
    // to undo the two together: the count goes from 2 back to 3 and BAIRRO from NOVO back to
    // CENTRO. Row 3 stays, because its insert was applied earlier and is no longer pending.
    cds.remove();
    EXPECT_EQ(cds.recordCount(), 2);
    cds.cancelUpdates();
    EXPECT_EQ(cds.recordCount(), 3);
    cds.first();
    EXPECT_EQ(cds["BAIRRO"].asString(), "CENTRO");
    EXPECT_EQ(afterInsert, 1);
    EXPECT_EQ(afterEdit, 1);
    // One call for the posted insert and one for the posted edit; remove() runs no onBeforePost.
    EXPECT_EQ(beforePost, 2);
}

TEST_F(Streets, AComputedColumnFilledAtOnceIsNoPendingChange)
{
    cds.open();
    // One value for each of the two rows, in browse order. The null leaves row 2 without a value,
    // which displays as empty text.
    cds.fillField(cds.field("DIGITADO"), {QString("primeira"), QVariant()});
    EXPECT_EQ(cds.field("DIGITADO").asString(), "primeira");
    EXPECT_EQ(cds.displayTextAt(2, cds.field("DIGITADO").index()), "");
    EXPECT_FALSE(cds.hasPendingChanges());
    // One value for two rows is refused instead of filling only the first. The second refusal
    // below has the right count but comes in Edit, where filling is not allowed.
    EXPECT_THROW(cds.fillField(cds.field("DIGITADO"), {QString("uma só")}), fw::Error);
    cds.edit();
    EXPECT_THROW(cds.fillField(cds.field("DIGITADO"), {QString("a"), QString("b")}), fw::Error);
}

TEST_F(Streets, StatesFollowTheOperations)
{
    EXPECT_EQ(cds.state(), ClientDataset::State::Inactive);
    cds.open();
    EXPECT_EQ(cds.state(), ClientDataset::State::Browse);
    EXPECT_THROW(cds["BAIRRO"] = QString("X"), fw::Error);  // typing while browsing
    cds.append();
    EXPECT_EQ(cds.state(), ClientDataset::State::Insert);
    EXPECT_EQ(cds.recordCount(), 3);
    // Cancelling an insert removes the row itself, so the count falls from 3 to 2. Cancelling an
    // edit, further down, keeps the row and restores its values.
    cds.cancel();
    EXPECT_EQ(cds.state(), ClientDataset::State::Browse);
    EXPECT_EQ(cds.recordCount(), 2);
    cds.edit();
    EXPECT_EQ(cds.state(), ClientDataset::State::Edit);
    cds["BAIRRO"] = QString("X");
    cds.cancel();
    EXPECT_EQ(cds["BAIRRO"].asString(), "CENTRO");
    EXPECT_EQ(cds.changeCount(), 0);
    cds.append();
    EXPECT_THROW(cds.post(), fw::Error);  // the key is required
    // A post() that fails its checks leaves the row open in Insert, so the user can fill in the
    // key and post again. close() is accepted from that state too and drops the unfinished row.
    EXPECT_EQ(cds.state(), ClientDataset::State::Insert);
    cds.close();
    EXPECT_EQ(cds.state(), ClientDataset::State::Inactive);
}

TEST_F(Streets, UpdateWritesOnlyChangedColumnsOfTheRowFoundByItsOldKey)
{
    cds.open();
    // Another workstation changes the district meanwhile.
    auto other = db.connect();
    // This change comes after the read, so the dataset still holds CENTRO. BAIRRO is neither
    // edited nor a guard, so the update must neither compare it nor write the old value over
    // OUTRO.
    other->execute("UPDATE LOGRADOUROS SET BAIRRO = 'OUTRO' WHERE I_IDLOGRADOURO = 1");
    cds.edit();
    cds["LOGRADOURO"] = QString("RUA NOVA");
    // The row is looked up by the key it had when read, 1, while 10 is only a value to write. A
    // search by the new key would find no row. Afterwards key 10 exists and key 1 is gone.
    cds["I_IDLOGRADOURO"] = 10;
    cds.post();
    ASSERT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(db.connection().scalar("SELECT LOGRADOURO || '/' || BAIRRO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 10").toString(),
              "RUA NOVA/OUTRO");
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1").toInt(), 0);
}

TEST_F(Streets, AGuardingColumnChangedElsewhereStopsAnUpdateOfOtherColumns)
{
    // Declared before open() so that the guard is in place when the columns arrive; open() keeps
    // the settings of a field it finds by name.
    cds.declareField("BAIRRO").setGuardsUpdates(true);
    cds.open();
    db.connect()->execute("UPDATE LOGRADOUROS SET BAIRRO = 'OUTRO' WHERE I_IDLOGRADOURO = 1");
    cds.edit();
    cds["LOGRADOURO"] = QString("RUA NOVA");
    cds.post();
    // The update looks for key 1 with BAIRRO still CENTRO, finds OUTRO there and so matches no
    // row. That counts as a rejection and does not throw.
    EXPECT_EQ(cds.applyUpdates().rejected, 1);
    EXPECT_EQ(db.connection().scalar("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1").toString(), "RUA A");
    // Unchanged elsewhere, the guard lets the update through; a column that is not a guard does not stop it.
    cds.cancelUpdates();
    cds.close();
    // Reading again makes OUTRO the value the guard expects, so the next update matches. Without
    // the new read the guard would go on comparing with CENTRO.
    cds.open();
    db.connect()->execute("UPDATE LOGRADOUROS SET ALTERADO = 'X' WHERE I_IDLOGRADOURO = 1");
    cds.edit();
    cds["LOGRADOURO"] = QString("RUA NOVA");
    cds.post();
    EXPECT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(db.connection().scalar("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1").toString(), "RUA NOVA");
}

// An update whose row is found changed elsewhere is written over nothing. Tried again after its commit's answer
// was lost, it is applied when the row already holds every value it writes (its own earlier save); when any
// differs, or a guard was changed, it is another user's change. Any other update is rejected all the same.
TEST_F(Streets, AnUpdateTriedAgainThatFindsItselfWrittenIsNoOtherUsersChange)
{
    cds.declareField("BAIRRO").setGuardsUpdates(true);
    const struct {
        const char* name;
        const char* elsewhere;  // what the row became after it was read
        bool rejected;
    } cases[] = {
        {"the same values", "UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA NOVA', N_VALOR = 10.5 WHERE I_IDLOGRADOURO = 1", false},
        {"the same values and a column not saved", "UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA NOVA', N_VALOR = 10.5, "
                                                   "ALTERADO = 'X' WHERE I_IDLOGRADOURO = 1", false},
        {"another value", "UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA OUTRA', N_VALOR = 10.5 WHERE I_IDLOGRADOURO = 1", true},
        {"only some of the values", "UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA NOVA' WHERE I_IDLOGRADOURO = 1", true},
        {"the guard changed", "UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA NOVA', N_VALOR = 10.5, BAIRRO = 'OUTRO' "
                              "WHERE I_IDLOGRADOURO = 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the row changed or saved. It is reset before the dataset
        // reads it, so the old values in every case are RUA A, CENTRO and a NULL amount.
        db.run({"UPDATE LOGRADOUROS SET LOGRADOURO = 'RUA A', BAIRRO = 'CENTRO', N_VALOR = NULL, ALTERADO = NULL "
                "WHERE I_IDLOGRADOURO = 1"});
        cds.close();
        cds.open();
        db.connect()->execute(c.elsewhere);
        cds.edit();
        cds["LOGRADOURO"] = QString("RUA NOVA");
        cds["N_VALOR"] = QVariant::fromValue(Decimal::fromString("10.5"));
        cds.post();
        // A rejected apply rolls back and keeps the change pending, which is why the same change
        // can be applied again on the next line without editing anew.
        EXPECT_EQ(cds.applyUpdates().rejected, 1);  // found changed, whatever into
        // With "only some of the values" the row holds RUA NOVA but a NULL amount where the update
        // writes 10.5, so it stays rejected. With "the guard changed" both written values match,
        // but BAIRRO is OUTRO instead of CENTRO, which is enough to reject it.
        EXPECT_EQ(cds.applyUpdates(FoundWritten::Applied).rejected, c.rejected ? 1 : 0);
        EXPECT_EQ(cds.changeCount(), c.rejected ? 1 : 0);
        cds.cancelUpdates();
    }
}

// An insert whose key is taken is a duplicate. Tried again after its commit's answer was lost, it is applied when
// the row under its key holds every value it inserts (its own earlier save, columns it left empty aside); any other
// row there stays a duplicate, and nothing is written.
TEST_F(Streets, AnInsertTriedAgainThatFindsItselfWrittenIsNoDuplicate)
{
    // Only the columns the insert fills are compared. ALTERADO holding X is accepted because the
    // insert left it empty, while a NULL N_VALOR is not, because the insert has 10.5 there.
    const struct {
        const char* name;
        const char* elsewhere;  // the row found under the key
        bool duplicate;
    } cases[] = {
        {"as inserted", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA NOVA', 10.5)", false},
        {"as inserted and a column filled later",
         "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR, ALTERADO) VALUES (5, 'RUA NOVA', 10.5, 'X')", false},
        {"another value", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA OUTRA', 10.5)", true},
        {"a value left out", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (5, 'RUA NOVA')", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.run({"DELETE FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 5", c.elsewhere});
        cds.close();
        // The row under key 5 is already in the table and is read here. The append below then puts
        // a second row with key 5 in memory: post() accepts it, and the clash shows only when the
        // database is asked to insert.
        cds.open();
        cds.append();
        cds["I_IDLOGRADOURO"] = 5;
        cds["LOGRADOURO"] = QString("RUA NOVA");
        cds["N_VALOR"] = QVariant::fromValue(Decimal::fromString("10.5"));
        cds.post();
        // The error is caught by hand because its kind is checked as well as its type. ADD_FAILURE
        // lets the remaining cases run, whereas FAIL would leave the test.
        try {
            cds.applyUpdates();
            ADD_FAILURE() << "inserted over a row";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.isDuplicateKey());
        }
        if (c.duplicate) {
            EXPECT_THROW(cds.applyUpdates(FoundWritten::Applied), DatabaseError);
        } else {
            EXPECT_TRUE(cds.applyUpdates(FoundWritten::Applied).ok());
        }
        EXPECT_EQ(cds.changeCount(), c.duplicate ? 1 : 0);
        // One row in either outcome: the accepted retry writes nothing new, and the refused one
        // leaves the row that was there.
        EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 5").toInt(), 1);
        cds.cancelUpdates();
    }
}

TEST_F(Streets, RejectedRowsAreCountedAndNothingIsWritten)
{
    cds.open();
    cds.append();
    cds["I_IDLOGRADOURO"] = 5;
    cds.post();
    cds.first();
    cds.edit();
    cds["LOGRADOURO"] = QString("RUA X");
    cds.post();
    // The edited row disappears after it was read, so its update finds nothing to change. The
    // insert of key 5 would succeed alone, but both share one transaction, so the single rejection
    // takes it back as well and two changes stay pending.
    db.connect()->execute("DELETE FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 1");
    const ApplyResult result = cds.applyUpdates();
    EXPECT_EQ(result.rejected, 1);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(cds.changeCount(), 2);  // still pending
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 5").toInt(), 0);
}

TEST_F(Streets, ARaisedApplyLeavesNothingWrittenAndTheChangesPending)
{
    cds.open();
    // Keys 7 and 8 are free, so a failure at the third row shows whether the first two are rolled
    // back with it. The table must still count 2 rows afterwards.
    for (int key : {7, 8, 1}) {  // the third collides with a row already there
        cds.append();
        cds["I_IDLOGRADOURO"] = key;
        cds["LOGRADOURO"] = QString("RUA %1").arg(key);
        cds.post();
    }
    try {
        cds.applyUpdates();
        FAIL() << "applied";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.message().toStdString();
    }
    EXPECT_EQ(cds.changeCount(), 3);
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS").toInt(), 2);
    // Fixed and applied again, all three rows go in.
    cds.last();
    // Appended rows go to the end, so last() lands on the one with the colliding key 1. An insert
    // still pending can be edited and stays one insert: keys 7, 8 and 9 join the two original
    // rows, which makes 5.
    cds.edit();
    cds["I_IDLOGRADOURO"] = 9;
    cds.post();
    EXPECT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS").toInt(), 5);
}

TEST_F(Streets, TwoWorkstationsWithTheSameNewKeyGiveADuplicateKeyError)
{
    // The query receives a bare pointer, so the connection is made its child on the next line and
    // is deleted along with it. The query is declared before its provider and dataset and so
    // outlives both.
    Query sql2(db.connect().release());
    sql2.connection()->setParent(&sql2);
    sql2.setSql(sql.sql());
    sql2.setParam("UM", 0);
    Provider dsp2(&sql2);
    ClientDataset cds2(&dsp2);
    auto newKey = [](ClientDataset& d) {
        Provider* p = d.provider();
        return p->query()->connection()->scalar("SELECT COALESCE(MAX(I_IDLOGRADOURO), 0) FROM LOGRADOUROS").toInt() + 1;
    };
    cds.open();
    cds2.open();
    cds.append();
    cds2.append();
    // Both sides read a maximum of 2 and take key 3, since posting writes nothing the other could
    // see. The first apply stores key 3 and the second must fail on it, keeping its row pending so
    // that it can be given another key.
    cds["I_IDLOGRADOURO"] = newKey(cds);
    cds2["I_IDLOGRADOURO"] = newKey(cds2);
    cds.post();
    cds2.post();
    EXPECT_TRUE(cds.applyUpdates().ok());
    try {
        cds2.applyUpdates();
        FAIL() << "second insert accepted";
    } catch (const fw::Error& e) {
        EXPECT_TRUE(isDuplicateKey(e)) << e.message().toStdString();
    }
    EXPECT_EQ(cds2.changeCount(), 1);
}

TEST_F(Streets, NewKeyThroughReplaceableCommandText)
{
    Query busca(&db.connection());
    Provider dspBusca(&busca);
    ClientDataset cdsBusca(&dspBusca);
    EXPECT_THROW(cds.setCommandText("SELECT 1 FROM RDB$DATABASE"), fw::Error);  // the provider does not allow it
    dspBusca.setAllowCommandText(true);
    cdsBusca.setCommandText("SELECT COALESCE(MAX(I_IDLOGRADOURO),'0') FROM LOGRADOUROS");
    cdsBusca.open();
    // The highest key is 2, so the next one is 3. asInteger() gives a number whichever type the
    // expression has, which matters here because the fallback is the text '0'.
    EXPECT_EQ(cdsBusca.field(0).asInteger() + 1, 3);
    cdsBusca.close();
    cdsBusca.setCommandText("SELECT LOGRADOURO FROM LOGRADOUROS WHERE BAIRRO = :B ORDER BY 1");
    cdsBusca.setParam("B", "CENTRO");
    cdsBusca.open();
    EXPECT_EQ(cdsBusca.recordCount(), 2);
}

TEST_F(Streets, NearestKeyAndLocateOnAnInMemoryIndex)
{
    db.run({"INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (3, 'AVENIDA BRASIL', 'SUL')",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (4, 'TRAVESSA Z', 'NORTE')",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (20, 'RUA 7', 'NORTE')"});
    cds.open();
    cds.setIndexFieldName("LOGRADOURO");
    cds.first();
    EXPECT_EQ(cds["LOGRADOURO"].asString(), "AVENIDA BRASIL");
    struct Case { QString typed, found; };
    // The index order is AVENIDA BRASIL, RUA 7, RUA A, RUA B, TRAVESSA Z. "RUA" stops at the first
    // row beginning with it, RUA 7. "RUA AB" lies between RUA A and RUA B and takes the later one.
    // "B" falls after AVENIDA BRASIL, so it also gives RUA 7. "ZZZ" is beyond the end and stays on
    // the last row, and empty text matches the first.
    const Case cases[] = {{"RUA", "RUA 7"}, {"RUA A", "RUA A"}, {"RUA AB", "RUA B"}, {"B", "RUA 7"}, {"ZZZ", "TRAVESSA Z"}, {"", "AVENIDA BRASIL"}};
    for (const Case& c : cases) {
        cds.findNearest(c.typed);
        EXPECT_EQ(cds["LOGRADOURO"].asString(), c.found) << c.typed.toStdString();
    }
    cds.setIndexFieldName("I_IDLOGRADOURO");
    // On a number index the typed text is converted first: among 1, 2, 3, 4 and 20 the first value
    // not below 5 is 20. Compared as text, "20" would sort before "5".
    cds.findNearest("5");
    EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), 20);
    EXPECT_THROW(cds.findNearest("abc"), fw::Error);
    // BAIRRO is not the index field here, so the rows are scanned in index order and key 4 is met
    // before key 20, though both are in NORTE.
    EXPECT_TRUE(cds.locate("BAIRRO", "norte"  , ClientDataset::CaseInsensitive));
    EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), 4);
    EXPECT_FALSE(cds.locate("BAIRRO", "LESTE"));
    EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), 4);
    cds.setIndexFieldName("");
    cds.first();
    EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), 1);
}

TEST_F(Streets, ExactNumericsThroughTheDataset)
{
    // Values such as 0.29 and 1.15 have no exact binary form, so a passage through a double could
    // show up in the comparison. The last one uses all 15 digits of NUMERIC(15,2).
    const char* values[] = {"0.29", "1.15", "19.99", "1234567.89", "9999999999999.99"};
    cds.open();
    int key = 100;
    for (const char* text : values) {
        cds.append();
        cds["I_IDLOGRADOURO"] = ++key;
        cds["N_VALOR"] = QString(text);
        cds.post();
    }
    ASSERT_TRUE(cds.applyUpdates().ok());
    cds.close();
    // The new rows took keys 101 to 105, so this bound leaves out rows 1 and 2 and the loop below
    // can walk the values from the first record.
    cds.setParam("UM", 101);
    cds.open();
    for (const char* text : values) {
        EXPECT_EQ(cds["N_VALOR"].asDecimal(), Decimal::fromString(text)) << text;
        EXPECT_EQ(cds["N_VALOR"].asString(), QString(text)) << text;
        cds.next();
    }
    cds.first();
    cds["N_VALOR"].setDisplayFormat("#,##0.00");
    cds["I_IDLOGRADOURO"].setDisplayFormat("0000");
    cds.last();
    // The mask is written with a comma for thousands and a point for decimals, but the output uses
    // the pt-BR signs, the other way round.
    EXPECT_EQ(cds["N_VALOR"].displayText(), "9.999.999.999.999,99");
    EXPECT_EQ(cds["I_IDLOGRADOURO"].displayText(), "0105");
}

TEST_F(Streets, TextRoundTripsAndForeignCharactersAreRefusedAtTheField)
{
    cds.open();
    cds.append();
    cds["I_IDLOGRADOURO"] = 30;
    cds["LOGRADOURO"] = QStringLiteral("PRAÇA SÃO JOSÉ Nº 1º €");
    // Č has no place in WIN1252, while the euro sign and the ordinal signs of the other text do.
    // The refusal comes at the assignment, not at the save, and leaves BAIRRO empty and the row
    // still fit to post.
    EXPECT_THROW(cds["BAIRRO"] = QStringLiteral("ČESKÝ"), fw::Error);
    cds.post();
    ASSERT_TRUE(cds.applyUpdates().ok());
    EXPECT_EQ(db.connection().scalar("SELECT LOGRADOURO FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 30").toString(),
              QStringLiteral("PRAÇA SÃO JOSÉ Nº 1º €"));
}

TEST_F(Streets, FieldChangeHandlersRunOnEveryChange)
{
    cds.open();
    QStringList seen;
    cds["LOGRADOURO"].onChange = [&](Field& f) {
        seen << f.asString();
        // A handler may write another field of the same row. ALTERADO has no handler of its own,
        // so the chain ends there; writing back to LOGRADOURO would call this handler again.
        f.dataset()["ALTERADO"] = f.asString().toLower();
    };
    cds.edit();
    cds["LOGRADOURO"] = QString("A");
    cds["LOGRADOURO"] = QString("AB");
    EXPECT_EQ(seen, QStringList({"A", "AB"}));
    EXPECT_EQ(cds["ALTERADO"].asString(), "ab");
    // The old value is the one read from the database, not the one before the latest assignment,
    // which was "A".
    EXPECT_EQ(cds["LOGRADOURO"].oldValue().toString(), "RUA A");
}

TEST_F(Streets, DeclaredFieldSettingsSurviveReopening)
{
    cds.declareField("I_IDLOGRADOURO").setDisplayFormat("0000");
    cds.declareField("LOGRADOURO").setRequired(true);
    cds.open();
    EXPECT_EQ(cds["I_IDLOGRADOURO"].displayText(), "0001");
    cds.close();
    cds.open();
    EXPECT_EQ(cds["I_IDLOGRADOURO"].displayText(), "0001");
    EXPECT_TRUE(cds["LOGRADOURO"].isRequired());
    // The field was declared without a width, so the 50 comes from the column, while the required
    // flag from the declaration is kept through both opens.
    EXPECT_EQ(cds["LOGRADOURO"].size(), 50);
}

TEST_F(Streets, LocateOnTheIndexFieldFindsTheFirstMatchInIndexOrder)
{
    db.run({"INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (3, 'AVENIDA BRASIL', 'SUL')",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (4, 'TRAVESSA Z', 'NORTE')",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (20, 'RUA 7', 'NORTE')",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (5, 'RUA C', NULL)",
            "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (6, 'RUA D', 'centro')"});
    cds.open();
    cds.setIndexFieldName("BAIRRO");  // NULL (5), CENTRO (1, 2), NORTE (4, 20), SUL (3), centro (6)
    struct Case { QVariant value; int options; qint64 found; };  // 0: not found
    // Without PartialKey the whole text must match, so "CEN" fails although CENTRO exists. With
    // it, case still counts: "CEN" finds key 1 and "cen" finds key 6. A null value finds the row
    // whose BAIRRO is NULL, and of two equal rows the first in index order wins.
    const Case cases[] = {
        {"CENTRO", 0, 1}, {"NORTE", 0, 4}, {"SUL", 0, 3}, {"centro", 0, 6}, {QVariant(), 0, 5},
        {"CEN", ClientDataset::PartialKey, 1}, {"cen", ClientDataset::PartialKey, 6}, {"norte", ClientDataset::CaseInsensitive, 4},
        {"CEN", 0, 0}, {"LESTE", 0, 0}, {"ZZZ", 0, 0}, {"ZZZ", ClientDataset::PartialKey, 0}, {"A", 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the fourth record, key 4, so that a failed locate can be seen to
        // leave the position alone.
        cds.setRecNo(4);
        const qint64 before = cds["I_IDLOGRADOURO"].asInteger();
        EXPECT_EQ(cds.locate("BAIRRO", c.value, c.options), c.found != 0) << c.value.toString().toStdString();
        EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), c.found ? c.found : before) << c.value.toString().toStdString();
    }
    cds.setIndexFieldName("I_IDLOGRADOURO");
    EXPECT_TRUE(cds.locate("I_IDLOGRADOURO", 20));
    EXPECT_EQ(cds.recNo(), 7);
    EXPECT_FALSE(cds.locate("I_IDLOGRADOURO", 7));
    // Text that is no number simply matches nothing in locate(), whereas findNearest() throws for
    // it.
    EXPECT_FALSE(cds.locate("I_IDLOGRADOURO", "abc"));
}

TEST_F(Streets, RepeatedLocatesFollowEveryChangeOfTheRows)
{
    cds.open();
    cds.setIndexFieldName("I_IDLOGRADOURO");
    const auto locatesOf = [&](qint64 key) {  // enough locates in a row for the hash to answer the last ones
        bool found = false;
        for (int i = 0; i < 12; ++i) found = cds.locate("I_IDLOGRADOURO", key);
        return found;
    };
    EXPECT_TRUE(locatesOf(2));
    EXPECT_FALSE(locatesOf(9));

    cds.append();
    cds["I_IDLOGRADOURO"] = 9;
    cds.post();
    EXPECT_TRUE(locatesOf(9));
    EXPECT_EQ(cds["I_IDLOGRADOURO"].asInteger(), 9);

    ASSERT_TRUE(cds.locate("I_IDLOGRADOURO", 1));
    cds.edit();
    cds["I_IDLOGRADOURO"] = 7;
    cds.post();
    EXPECT_FALSE(locatesOf(1));
    EXPECT_TRUE(locatesOf(7));
    // The posted edit moves the row to its new place in the index: 1, 2, 9 becomes 2, 7, 9. The
    // last locate left the dataset on key 7, which is therefore the row remove() takes below.
    EXPECT_EQ(cds.recNo(), 2);  // 2, 7, 9

    cds.remove();
    EXPECT_FALSE(locatesOf(7));
    EXPECT_TRUE(locatesOf(9));
    EXPECT_EQ(cds.recNo(), 2);

    // Nothing was applied in this test, so dropping the changes restores the two rows as read: key
    // 1 returns and the inserted key 9 goes.
    cds.cancelUpdates();
    EXPECT_TRUE(locatesOf(1));
    EXPECT_FALSE(locatesOf(9));
}

// An insert that a save whose commit's answer was lost may have written, changed and saved again: the row under its
// key holding what that save wrote is its own, and takes the change; a row there holding anything else is another
// record, and so is any row under another key the insert was given since: the insert is refused as a duplicate with
// nothing changed.
TEST_F(Streets, AnInsertThatMayHaveBeenWrittenTakesItsCorrectionOnItsOwnRow)
{
    const struct {
        const char* name;
        const char* found;       // the row under key 5, which the lost save wrote as 5, RUA NOVA, 10.5
        int key;                 // the insert's key as saved again
        const char* logradouro;  // and its name
        const char* valor;       // empty: NULL
        bool duplicate;
        const char* stays;       // row 5 afterwards
    } cases[] = {
        {"a name corrected", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA NOVA', 10.5)",
         5, "RUA NOVA II", "10.5", false, "RUA NOVA II/10.50"},
        {"an amount cleared", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA NOVA', 10.5)",
         5, "RUA NOVA", "", false, "RUA NOVA/-"},
        {"another record", "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA OUTRA', 10.5)",
         5, "RUA NOVA II", "10.5", true, "RUA OUTRA/10.50"},
        {"its key changed to another record's",
         "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, N_VALOR) VALUES (5, 'RUA NOVA', 10.5)", 1, "RUA NOVA II",
         "10.5", true, "RUA NOVA/10.50"},
    };
    const auto row = [&](int key) {
        // Joining text with NULL gives NULL in SQL, so an empty amount is turned into '-' to keep
        // the name visible. A filled amount shows the column's two decimals, as in 10.50.
        return db.connection().scalar("SELECT LOGRADOURO || '/' || COALESCE(CAST(N_VALOR AS VARCHAR(20)), '-') FROM LOGRADOUROS "
                                      "WHERE I_IDLOGRADOURO = :K", {{"K", key}}).toString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.run({"DELETE FROM LOGRADOUROS WHERE I_IDLOGRADOURO = 5", c.found});
        cds.close();
        cds.open();
        cds.append();
        cds["I_IDLOGRADOURO"] = 5;
        cds["LOGRADOURO"] = QString("RUA NOVA");
        cds["N_VALOR"] = QVariant::fromValue(Decimal::fromString("10.5"));
        // The values are taken between the first typing and the correction, one per field in field
        // order with nulls included. They stand for what the lost save wrote: 5, RUA NOVA, 10.5.
        QVariantList lost;
        for (int i = 0; i < cds.fieldCount(); ++i) lost << cds.field(i).value();
        cds["I_IDLOGRADOURO"] = c.key;
        cds["LOGRADOURO"] = QString(c.logradouro);
        cds["N_VALOR"] = *c.valor ? QVariant::fromValue(Decimal::fromString(c.valor)) : QVariant();
        cds.post();
        // This must follow the corrections and the post, while the insert is still the current
        // row. In "a name corrected" row 5 equals these values, so the insert takes it and writes
        // only RUA NOVA II. In "another record" the row holds RUA OUTRA, which differs, and the
        // insert stays a duplicate.
        cds.setMayHaveWritten(lost);
        if (c.duplicate) EXPECT_THROW(cds.applyUpdates(FoundWritten::Applied), DatabaseError);
        else EXPECT_TRUE(cds.applyUpdates(FoundWritten::Applied).ok());
        EXPECT_EQ(row(5), QString(c.stays));
        // In the last case the insert's key is now 1, and the row found there belongs to someone
        // else: it must keep its own values even though row 5 does hold what the lost save wrote.
        EXPECT_EQ(row(1), QString("RUA A/-"));
        EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM LOGRADOUROS").toInt(), 3);
        cds.cancelUpdates();
    }
}

// Values put back on a row are stored as they were: no change handler runs and nothing is sent to the database,
// not even the look-up of a numeric column's digits, so they come back whole on a connection that is gone.
TEST_F(Streets, ValuesPutBackAreStoredAsTheyWereWithoutHandlerOrRead)
{
    cds.open();
    cds.append();
    cds["I_IDLOGRADOURO"] = 9;
    cds["LOGRADOURO"] = QString("RUA NOVA");
    cds["N_VALOR"] = QVariant::fromValue(Decimal::fromString("1234.56"));
    cds["D_DATA"] = QDate(2024, 5, 10);
    QVariantList typed;
    for (int i = 0; i < cds.fieldCount(); ++i) typed << cds.field(i).value();
    cds.cancel();
    // With the connection closed, anything below that needed the database would fail. The values
    // survive the cancel because the list holds its own copies.
    db.connection().close();
    int changes = 0;
    // A counter goes on each field, so a handler run by any of the values put back would show. The
    // statement counts are read just after, before the append, to cover the whole of the
    // restoring.
    for (int i = 0; i < cds.fieldCount(); ++i) cds.field(i).onChange = [&](Field&) { ++changes; };
    const Connection::StatementCount before = db.connection().statementCount();
    cds.append();
    cds.putBack(typed);
    for (int i = 0; i < cds.fieldCount(); ++i) EXPECT_EQ(cds.field(i).value(), typed[i]) << cds.field(i).name().toStdString();
    EXPECT_EQ(cds["N_VALOR"].asDecimal(), Decimal::fromString("1234.56"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(db.connection().statementCount().prepared, before.prepared);
    EXPECT_EQ(db.connection().statementCount().executed, before.executed);
    cds.cancel();
    // After the cancel the dataset is back in Browse, where no row is open to receive the values.
    EXPECT_THROW(cds.putBack(typed), fw::Error);  // only on a row being inserted or edited
}
