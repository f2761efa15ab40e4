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

// A long run keeps only a hash of each code it has written: a code that meets one is looked up in the table, so a
// twin of a written row is refused and named after it, and a code whose hash merely meets another's is not. The
// same facts hold when every hash meets every other.
TEST(GuardaCodigosGemeos, ARowWrittenIsAnsweredForByTheTableEvenWhenHashesMeet)
{
    for (const bool colidem : {false, true}) {
        SCOPED_TRACE(colidem ? "every code with the same hash" : "the guard's own hash");
        core::GuardaCodigosGemeos::setMarcaDeTeste(colidem ? +[](const QString&, const QString&) { return quint64(42); } : nullptr);
        fw::testing::TempDatabase db;
        db.run({"CREATE TABLE C (ID VARCHAR(6) NOT NULL PRIMARY KEY, BB_CBARRAS VARCHAR(44), BB_NOSSONUM VARCHAR(20), "
                "D_PAGAMENTO DATE)",
                "INSERT INTO C VALUES ('000001', '81600000001', NULL, NULL)"});
        core::DescritorCobranca descritor;
        descritor.Tabela = "C";
        descritor.ColunasChave = {"ID"};
        core::GuardaCodigosGemeos guarda(db.connection(), descritor);
        guarda.carregaAbertos();

        const auto titular = [&](const char* chave, const char* barras) {
            core::DocumentoGerado documento;
            documento.CodigoBarras = QString::fromLatin1(barras);
            try {
                guarda.confere({QString::fromLatin1(chave)}, documento);
            } catch (const fw::forms::SaveRefused& recusa) {
                return recusa.message().section('\n', 1);
            }
            return QString();
        };
        // The rows a run passes, writes, and tells the guard of, one by one in the order they passed.
        const auto passa = [&](const char* chave, const char* barras) { ASSERT_EQ(titular(chave, barras), ""); };
        const auto grava = [&](const char* chave, const char* barras) {
            db.connection().execute("INSERT INTO C (ID, BB_CBARRAS) VALUES (:I, :B)", {{"I", chave}, {"B", barras}});
        };
        passa("000010", "81600000010");
        passa("000011", "81600000011");
        passa("000012", "81600000012");
        passa("000013", "81600000013");
        grava("000010", "81600000010");
        guarda.escrita();
        grava("000011", "81600000011");
        guarda.escrita();
        guarda.escrita(false);  // 000012: its key was already there, nothing written
        db.connection().execute("UPDATE C SET D_PAGAMENTO = '2024-02-01' WHERE ID = '000011'");
        // 000013 passed, not yet written nor told of.

        const struct {
            const char *chave, *barras, *titular;
        } casos[] = {
            {"000020", "81600000010", "O código de barras é o mesmo do documento em aberto 000010."},
            {"000021", "81600000001", "O código de barras é o mesmo do documento em aberto 000001."},
            {"000022", "81600000012", "O código de barras é o mesmo do documento em aberto 000012."},
            {"000023", "81600000013", "O código de barras é o mesmo do documento em aberto 000013."},
            {"000010", "81600000010", ""},  // its own code
            {"000024", "81600000011", ""},  // paid since it was written
            {"000025", "81600000099", ""},  // held by no row: in the second round its hash meets every other
        };
        for (const auto& c : casos) EXPECT_EQ(titular(c.chave, c.barras), QString::fromUtf8(c.titular)) << c.chave;
    }
    core::GuardaCodigosGemeos::setMarcaDeTeste(nullptr);
}
