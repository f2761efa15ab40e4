// What keeps each register row from being deleted, read against a database built from the schema.
#include "core/charges/VinculosRegistro.h"
#include "core/testing/RecordFormFixture.h"

using namespace core;

namespace {

class VinculosRegistro : public core::testing::RecordFormFixture {};

TEST_F(VinculosRegistro, EveryListNamesRealTablesAndColumnsAndCountsNothingOnAnEmptyDatabase)
{
    const struct {
        const char* registro;
        const QList<Vinculo>& vinculos;
        QVariant chave;
    } listas[] = {{"imóvel", VinculosImovel(), "1.001.001.0001.0001"},
                  {"contribuinte", VinculosContribuinte(), 7},
                  {"inscrição TLF", VinculosInscricaoTLF(), "000001"},
                  {"ponto de táxi", VinculosPontoTaxi(), "000001"},
                  {"lote", VinculosLote(), "01.001.0001"}};
    for (const auto& l : listas) {
        SCOPED_TRACE(l.registro);
        EXPECT_EQ(scalar(GuardaVinculos(l.vinculos, "CHAVE"), {{"CHAVE", l.chave}}).toInt(), 0);
        EXPECT_TRUE(VinculosExistentes(*dm.KDConnection, l.vinculos, l.chave).isEmpty());
    }
}

TEST_F(VinculosRegistro, ARowWithDebtsIsRefusedNamingEachAndTheGuardCountsThem)
{
    const QString imovel = QStringLiteral("1.001.001.0001.0001");
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_PAGAMENTO) VALUES (:I, '01', '2024', 10, '2024-02-01')", {{"I", imovel}});
    exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL) VALUES (:I, '02', '2024', 10)", {{"I", imovel}});
    exec("INSERT INTO SUPER_IPTU2 (IDREGISTRO, ANO, IDIMOVEL) VALUES ('000001', '2024', :I)", {{"I", imovel}});
    EXPECT_EQ(scalar(GuardaVinculos(VinculosImovel(), "CHAVE"), {{"CHAVE", imovel}}).toInt(), 3);
    EXPECT_EQ(VinculosExistentes(*dm.KDConnection, VinculosImovel(), imovel),
              (QStringList{"2 lançamento(s) de IPTU", "1 total(is) de parcelamento de IPTU"}));
    EXPECT_FALSE(PermiteExclusaoSemVinculos(*dm.KDConnection, VinculosImovel(), imovel, "O imóvel"));
    EXPECT_EQ(messages.texts(), QStringList{"Atenção, exclusão cancelada!\r\rO imóvel tem:\r- 2 lançamento(s) de IPTU\r"
                                            "- 1 total(is) de parcelamento de IPTU\r\rA exclusão deixaria esses débitos e "
                                            "registros sem cadastro."});
    messages.clear();
    EXPECT_TRUE(PermiteExclusaoSemVinculos(*dm.KDConnection, VinculosImovel(), "1.001.001.0001.0002", "O imóvel"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

}  // namespace
