/*
 * Checks how doubles become the digits a person reads, and how rounding behaves once it starts
 * from those digits. A table of values goes through shownNumber, then rounding the stored binary
 * value is set against rounding the shown one.
 */
#include "framework/money/ShownNumber.h"
#include <gtest/gtest.h>
#include <cmath>

TEST(ShownNumber, FifteenSignificantDigitsWithoutExponentOrTrailingZeros)
{
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {12000, "12000"},          {1234.5, "1234.5"},         {0.1 + 0.2, "0.3"},
        {12.345, "12.345"},        {-0.5, "-0.5"},             {0, "0"},
        {0.00001, "0.00001"},      {1.0 / 3, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},          {99.995, "99.995"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::shownNumber(c.value), QString::fromLatin1(c.shown)) << c.value;
    EXPECT_TRUE(fw::shownNumber(std::nan("")).isEmpty());
}

TEST(ShownNumber, ADoubleJustBelowAHalfCentRoundsAsShown)
{
    // 1.005 is kept as 1.00499999…: read at two places it gives 1.00, as shown it gives 1.01
    EXPECT_EQ(fw::Decimal::fromDouble(1.005, 2).toString(2), "1.00");
    EXPECT_EQ(fw::shownDecimal(1.005)->rounded(2, fw::Decimal::Rounding::HalfAwayFromZero).toString(2), "1.01");
    EXPECT_EQ(fw::shownDecimal(12.345)->rounded(2, fw::Decimal::Rounding::HalfAwayFromZero).toString(2), "12.35");
    EXPECT_EQ(fw::shownDecimal(0.1 + 0.2)->toString(8), "0.30000000");
    // Infinity gives an empty result, so callers must test what they get before dereferencing it,
    // as the lines above do without a test for finite values.
    EXPECT_FALSE(fw::shownDecimal(INFINITY));
}
