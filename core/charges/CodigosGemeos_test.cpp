#include "core/charges/CodigosGemeos.h"
#include "framework/forms/RecordModule.h"
#include "framework/testing/DatabaseFixtures.h"
#include <gtest/gtest.h>

namespace {

// A batch checks its rows against the open rows read once; a code met there is named after the row that holds it
// now, and a row paid since (or the row itself) holds none.
TEST(GuardaCodigosGemeos, ACodeOfAnOpenRowReadBeforeTheBatchIsATwinOfThatRowOnly)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE C (ID VARCHAR(6) NOT NULL PRIMARY KEY, BB_CBARRAS VARCHAR(44), BB_NOSSONUM VARCHAR(20), "
            "D_PAGAMENTO DATE)",
            "INSERT INTO C VALUES ('000001', '81600000001', NULL, NULL)",
            "INSERT INTO C VALUES ('000002', '81600000002', '2400000000000000002', NULL)",
            "INSERT INTO C VALUES ('000003', '81600000003', NULL, '2024-01-10')"});
    core::DescritorCobranca descritor;
    descritor.Tabela = "C";
    descritor.ColunasChave = {"ID"};
    core::GuardaCodigosGemeos guarda(db.connection(), descritor);
    guarda.carregaAbertos();
    db.connection().execute("UPDATE C SET D_PAGAMENTO = '2024-02-01' WHERE ID = '000001'");  // paid since it was read

    const auto titular = [&](const char* chave, const char* barras, const char* nosso = "") {
        core::DocumentoGerado documento;
        documento.CodigoBarras = QString::fromLatin1(barras);
        documento.NossoNumero = QString::fromLatin1(nosso);
        try {
            guarda.confere({QString::fromLatin1(chave)}, documento);
        } catch (const fw::forms::SaveRefused& recusa) {
            return recusa.message();
        }
        return QString();
    };
    EXPECT_EQ(titular("000009", "81600000002"),
              "Atenção, procedimento cancelado!\nO código de barras é o mesmo do documento em aberto 000002.");
    EXPECT_EQ(titular("000008", "81600000009", "2400000000000000002"),
              "Atenção, procedimento cancelado!\nO nosso número é o mesmo do documento em aberto 000002.");
    EXPECT_EQ(titular("000002", "81600000002"), "");  // its own codes
    EXPECT_EQ(titular("000010", "81600000001"), "");  // paid since
    EXPECT_EQ(titular("000011", "81600000003"), "");  // paid before
    EXPECT_EQ(titular("000012", "81600000010"), "");
    // A row of the batch holds its codes against the next ones.
    EXPECT_EQ(titular("000013", "81600000010"),
              "Atenção, procedimento cancelado!\nO código de barras é o mesmo do documento em aberto 000012.");
}

}  // namespace
