/*
 * Checks both widening rules directly and through imports::chaveImovel, the wrapper that applies a
 * rule to a QVariant.
 */
#include "imports/ChaveImovel.h"
#include "imports/Mapeamento.h"
#include <gtest/gtest.h>

TEST(ChaveImovel, OldCodesWidenedToOurKey)
{
    // In the short code nothing follows position 8, so lot and unit consist of the inserted zeros
    // alone.
    const struct { QString (*regra)(const QString&); QString codigo, chave; } casos[] = {
        {imports::ChaveImovel15, "1.23.456.789.01", "1.023.456.0789.0001"},
        {imports::ChaveImovel15, "2.05.010.123.07", "2.005.010.0123.0007"},
        {imports::ChaveImovel15, "1.23.456", "1.023.456.0.00"},  // a short code keeps what it has
        {imports::ChaveImovel17, "1.01.001.0001.001", "1.001.001.0001.0001"},
        {imports::ChaveImovel17, "2.01.003.0004.005", "2.001.003.0004.0005"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.regra(c.codigo), c.chave) << c.codigo.toStdString();
        EXPECT_EQ(imports::chaveImovel(c.regra)(c.codigo).toString(), c.chave);
    }
    // A null must stay null rather than become a key made of separators and zeros.
    EXPECT_TRUE(imports::chaveImovel(imports::ChaveImovel15)(QVariant()).isNull());
}
