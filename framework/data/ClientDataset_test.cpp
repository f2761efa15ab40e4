#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

using namespace fw::data;
using fw::Decimal;

namespace {

struct Streets : ::testing::Test {
    fw::testing::TempDatabase db;
    Query sql{&db.connection()};
    Provider dsp{&sql};
    ClientDataset cds{&dsp};

    void SetUp() override
    {
        db.run({"CREATE TABLE LOGRADOUROS (I_IDLOGRADOURO INTEGER NOT NULL PRIMARY KEY, LOGRADOURO VARCHAR(50),"
                " BAIRRO VARCHAR(50), N_VALOR NUMERIC(15,2), D_DATA DATE, DIGITADO VARCHAR(100), ALTERADO VARCHAR(100))",
                "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (1, 'RUA A', 'CENTRO')",
                "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (2, 'RUA B', 'CENTRO')"});
        sql.setSql("SELECT A.I_IDLOGRADOURO, A.LOGRADOURO, A.BAIRRO, A.N_VALOR, A.D_DATA, A.DIGITADO, A.ALTERADO\n"
                   "FROM LOGRADOUROS A\nWHERE A.I_IDLOGRADOURO >= :UM\n");
        sql.setParam("UM", 0);
    }
};

}  // namespace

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
    EXPECT_FALSE(cds.eof());
    cds.next();
    EXPECT_TRUE(cds.eof());
}

TEST_F(Streets, InsertEditDeleteApplyAndCancel)
{
    cds.open();
    int afterInsert = 0, afterEdit = 0, beforePost = 0;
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
    cds.remove();
    EXPECT_EQ(cds.recordCount(), 2);
    cds.cancelUpdates();
    EXPECT_EQ(cds.recordCount(), 3);
    cds.first();
    EXPECT_EQ(cds["BAIRRO"].asString(), "CENTRO");
    EXPECT_EQ(afterInsert, 1);
    EXPECT_EQ(afterEdit, 1);
    EXPECT_EQ(beforePost, 2);
}
