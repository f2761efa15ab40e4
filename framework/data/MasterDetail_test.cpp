#include "framework/data/ClientDataset.h"
#include "framework/data/DatasetModel.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

using namespace fw::data;
using fw::Decimal;

namespace {

// A factor table with its dated values, as the factor forms keep them.
struct Factors : ::testing::Test {
    fw::testing::TempDatabase db;
    Query sqlDados{&db.connection()};
    Provider dspDados{&sqlDados};
    ClientDataset cdsDados{&dspDados};
    Query sqlValores{&db.connection()};
    Provider dspValores{&sqlValores};
    ClientDataset cdsValores{&dspValores};

    void SetUp() override
    {
        db.run({"CREATE TABLE FTOPOGRAFIA (IDTOPOGRAFIA VARCHAR(2) NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(50))",
                "CREATE TABLE VFTOPOGRAFIA (IDTOPOGRAFIA VARCHAR(2) NOT NULL, D_DATA DATE NOT NULL, N_FATOR NUMERIC(15,4),"
                " PRIMARY KEY (IDTOPOGRAFIA, D_DATA), FOREIGN KEY (IDTOPOGRAFIA) REFERENCES FTOPOGRAFIA (IDTOPOGRAFIA)"
                " ON DELETE CASCADE ON UPDATE CASCADE)",
                "INSERT INTO FTOPOGRAFIA VALUES ('01', 'PLANO')",
                "INSERT INTO FTOPOGRAFIA VALUES ('02', 'ACLIVE')",
                "INSERT INTO VFTOPOGRAFIA VALUES ('01', '2020-01-01', 1.0000)",
                "INSERT INTO VFTOPOGRAFIA VALUES ('01', '2021-01-01', 1.1000)",
                "INSERT INTO VFTOPOGRAFIA VALUES ('02', '2021-01-01', 0.9000)"});
        sqlDados.setSql("SELECT IDTOPOGRAFIA, DESCRICAO FROM FTOPOGRAFIA ORDER BY IDTOPOGRAFIA");
        sqlValores.setSql("SELECT IDTOPOGRAFIA, D_DATA, N_FATOR FROM VFTOPOGRAFIA WHERE IDTOPOGRAFIA = :IDTOPOGRAFIA ORDER BY D_DATA");
        cdsDados.addDetail(&cdsValores, "IDTOPOGRAFIA", "IDTOPOGRAFIA");
    }

    int count(const QString& sql) { return db.connection().scalar(sql).toInt(); }
};

}  // namespace

TEST_F(Factors, DetailFollowsTheMasterRow)
{
    cdsDados.open();
    EXPECT_EQ(cdsValores.state(), ClientDataset::State::Browse);
    EXPECT_EQ(cdsValores.recordCount(), 2);
    EXPECT_EQ(cdsValores["N_FATOR"].asDecimal(), Decimal::fromString("1"));
    cdsDados.next();
    EXPECT_EQ(cdsValores.recordCount(), 1);
    EXPECT_EQ(cdsValores["N_FATOR"].asDecimal(), Decimal::fromString("0.9"));
}

TEST_F(Factors, ADetailOpenedWithItsMasterRunsItsAfterOpenHandler)
{
    int opened = 0;
    cdsValores.onAfterOpen = [&](ClientDataset& ds) {
        ++opened;
        ds["N_FATOR"].setDisplayFormat("0.00");
    };
    cdsDados.open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(cdsValores["N_FATOR"].displayText(), "1,00");
    cdsDados.next();
    EXPECT_EQ(opened, 1);  // following the master row is no new opening
    EXPECT_EQ(cdsValores["N_FATOR"].displayText(), "0,90");
}

TEST_F(Factors, DetailChangesAreAppliedWithTheMasterInOneGo)
{
    cdsDados.open();
    cdsValores.append();
    EXPECT_EQ(cdsValores["IDTOPOGRAFIA"].asString(), "01");  // the link comes from the master
    cdsValores["D_DATA"] = QDate(2022, 1, 1);
    cdsValores["N_FATOR"] = QString("1,2500");
    cdsValores.post();
    cdsValores.first();
    cdsValores.remove();

    cdsDados.append();
    cdsDados["IDTOPOGRAFIA"] = QString("03");
    cdsDados["DESCRICAO"] = QString("DECLIVE");
    cdsDados.post();
    EXPECT_EQ(cdsValores.recordCount(), 0);
    cdsValores.append();
    cdsValores["D_DATA"] = QDate(2022, 6, 1);
    cdsValores["N_FATOR"] = QString("0,8");
    cdsValores.post();
    EXPECT_EQ(cdsDados.changeCount(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VFTOPOGRAFIA"), 3);  // nothing before the apply

    EXPECT_TRUE(cdsValores.applyUpdates().ok());  // a detail applies through its master
    EXPECT_EQ(cdsDados.changeCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VFTOPOGRAFIA WHERE IDTOPOGRAFIA = '01'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VFTOPOGRAFIA WHERE IDTOPOGRAFIA = '01' AND D_DATA = '2020-01-01'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VFTOPOGRAFIA WHERE IDTOPOGRAFIA = '03' AND N_FATOR = 0.8"), 1);
}

TEST_F(Factors, CancelUpdatesBringsMasterAndDetailsBack)
{
    cdsDados.open();
    cdsValores.edit();
    cdsValores["N_FATOR"] = QString("5");
    cdsValores.post();
    cdsDados.next();
    cdsDados.remove();
    EXPECT_EQ(cdsDados.changeCount(), 2);
    cdsDados.cancelUpdates();
    EXPECT_EQ(cdsDados.changeCount(), 0);
    EXPECT_EQ(cdsDados.recordCount(), 2);
    cdsDados.first();
    EXPECT_EQ(cdsValores["N_FATOR"].asDecimal(), Decimal::fromString("1"));
}

TEST_F(Factors, TableModelShowsTheRowsWithDisplayTextAndTitles)
{
    cdsDados.open();
    DatasetModel model(&cdsDados);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "IDTOPOGRAFIA");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "ACLIVE");
    model.setColumns({{"DESCRICAO", "Descrição"}});
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Descrição");
    DatasetModel values(&cdsValores);
    cdsValores["N_FATOR"].setDisplayFormat("0.0000");
    EXPECT_EQ(values.data(values.index(1, 2)).toString(), "1,1000");
    EXPECT_EQ(values.data(values.index(0, 1)).toString(), "01/01/2020");
    cdsDados.append();
    EXPECT_EQ(model.rowCount(), 3);
    cdsDados.cancel();
    EXPECT_EQ(model.rowCount(), 2);
}
