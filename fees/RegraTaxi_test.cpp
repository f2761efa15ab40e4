#include "fees/RegraTaxi.h"
#include <gtest/gtest.h>

namespace {

using fw::Decimal;

TEST(RegraTaxi, OccupationByYearPriceAndArea)
{
    struct Caso {
        const char* ano;
        const char* preco;
        const char* area;
        const char* ocupacao;
    };
    const Caso casos[] = {
        {"2017", "120.00", "0", "0.00"},      // up to 2017: per m², nothing without an area
        {"2017", "120.00", "8", "960.00"},
        {"2017", "1.333", "1.5", "2.00"},     // 1,9995 to the cent, the half away from zero
        {"2017", "0", "8", "0.00"},
        {"2018", "120.00", "0", "120.00"},    // after 2017: the price itself
        {"2018", "120.00", "8", "120.00"},
        {"2024", "120.00", "8", "120.00"},
        {"20170", "120.00", "8", "120.00"},   // compared as text
    };
    for (const Caso& c : casos)
        EXPECT_EQ(fees::OcupacaoTaxi(c.ano, Decimal::fromString(c.preco), Decimal::fromString(c.area)),
                  Decimal::fromString(c.ocupacao))
            << c.ano << " " << c.preco << " " << c.area;
}

}  // namespace
