#include "framework/data/SqlKinds.h"
#include <gtest/gtest.h>

// What the connection reads from a statement's text: whether the driver counts its rows, whether it only reads, and
// whether it may be kept prepared for its transaction (nothing that may change the schema).
TEST(SqlKinds, AStatementsTextSaysWhatItDoes)
{
    const struct {
        const char* sql;
        bool countsRows, onlyReads, keptForItsTransaction;
    } rows[] = {
        {"SELECT NOME FROM T", false, true, true},
        {"  select nome from t", false, true, true},
        {"WITH X AS (SELECT 1 AS N FROM RDB$DATABASE) SELECT N FROM X", false, true, true},
        {"INSERT INTO T VALUES (1)", true, false, true},
        {"update T set NOME = 'A'", true, false, true},
        {"\n\tDELETE FROM T", true, false, true},
        {"MERGE INTO T USING S ON T.ID = S.ID WHEN MATCHED THEN DELETE", true, false, true},
        {"UPDATE OR INSERT INTO T (ID) VALUES (1)", true, false, true},
        {"EXECUTE PROCEDURE SP_GERA(1)", false, false, true},
        {"EXECUTE BLOCK AS BEGIN END", false, false, false},
        {"CREATE TABLE T (ID INTEGER)", false, false, false},
        {"ALTER TABLE T ADD NOME VARCHAR(30)", false, false, false},
        {"SELECTED", false, false, false},
        {"INSERTS", false, false, false},
        {"", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sql);
        EXPECT_EQ(fw::data::countsRows(row.sql), row.countsRows);
        EXPECT_EQ(fw::data::onlyReads(row.sql), row.onlyReads);
        EXPECT_EQ(fw::data::readsOrWritesRows(row.sql), row.keptForItsTransaction);
    }
}
