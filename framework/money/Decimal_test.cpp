#include "framework/money/Decimal.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"
#include "framework/Error.h"
#include <gtest/gtest.h>

using fw::Decimal;

TEST(Decimal, ParsesBothSeparatorsExactly)
{
    const struct { const char* text; const char* plain; } cases[] = {
        {"0.29", "0.29"}, {"1,15", "1.15"}, {"19.99", "19.99"}, {"1.234.567,89", "1234567.89"},
        {"9999999999999.99", "9999999999999.99"}, {"-0,5", "-0.50"}, {"1234", "1234.00"}};
    for (const auto& c : cases) EXPECT_EQ(Decimal::fromString(c.text).toString(2), c.plain) << c.text;
    EXPECT_FALSE(Decimal::parse("12a").has_value());
    EXPECT_FALSE(Decimal::parse("").has_value());
    EXPECT_THROW(Decimal::fromString("abc"), fw::Error);
}

TEST(Decimal, RoundsHalfAwayFromZeroOnExactValues)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"2.346", "2.35"}, {"-2.346", "-2.35"}, {"0.625", "0.63"}, {"1.005", "1.01"}, {"2.344", "2.34"}, {"-0.005", "-0.01"}};
    for (const auto& c : cases) EXPECT_EQ(Decimal::fromString(c.in).rounded(2).toString(2), c.out) << c.in;
    EXPECT_EQ(Decimal::fromString("2.349").truncated(2).toString(2), "2.34");
    EXPECT_EQ(Decimal::fromDouble(0.29, 2).toString(2), "0.29");
    EXPECT_EQ((Decimal::fromString("100") * Decimal::fromString("0.02")).toString(2), "2.00");
    EXPECT_EQ((Decimal::fromString("10") / Decimal(3)).toString(8), "3.33333333");
}

TEST(Decimal, RoundsHalfToEvenOnlyOnAnExactHalf)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"0.125", "0.12"}, {"0.135", "0.14"}, {"-0.125", "-0.12"}, {"-0.135", "-0.14"}, {"0.12500001", "0.13"},
        {"0.12499999", "0.12"}, {"0.005", "0.00"}, {"0.015", "0.02"}, {"7", "7.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(c.in).rounded(2, Decimal::Rounding::HalfEven).toString(2), c.out) << c.in;
    EXPECT_EQ(Decimal::fromString("2.5").rounded(0, Decimal::Rounding::HalfEven), Decimal(2));
    EXPECT_EQ(Decimal::fromString("3.5").rounded(0, Decimal::Rounding::HalfEven), Decimal(4));
}

TEST(Decimal, ProductIsRoundedOnceFromItsExactValue)
{
    // 0.00499999995 becomes 0.00500000 at eight places, and that 0.01.
    const Decimal a = Decimal::fromString("0.99999999"), b = Decimal::fromString("0.005");
    EXPECT_EQ(a.timesRounded(b, 2, Decimal::Rounding::HalfAwayFromZero), Decimal());
    EXPECT_EQ((a * b).rounded(2), Decimal::fromString("0.01"));
    const struct { const char* a; const char* b; Decimal::Rounding mode; const char* out; } cases[] = {
        {"12.50", "0.01", Decimal::Rounding::HalfEven, "0.12"},
        {"12.50", "0.01", Decimal::Rounding::HalfAwayFromZero, "0.13"},
        {"-12.50", "0.01", Decimal::Rounding::HalfAwayFromZero, "-0.13"},
        {"100.55", "1.23456", Decimal::Rounding::HalfAwayFromZero, "124.14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(c.a).timesRounded(Decimal::fromString(c.b), 2, c.mode), Decimal::fromString(c.out))
            << c.a << " x " << c.b;
}

TEST(PtBr, FormatsNumbersAndDates)
{
    EXPECT_EQ(fw::ptbr::formatMoney(Decimal::fromString("1234567.891")), "1.234.567,89");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal(42), "###,###,000"), "042");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal(12345), "###,###,000"), "12.345");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal(7), "0000"), "0007");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal::fromString("-3.5"), "#,##0.00"), "-3,50");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal::fromString("1.50"), "0.##"), "1,5");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal::fromString("2.00"), "0.##"), "2");
    EXPECT_EQ(fw::ptbr::formatMask(Decimal::fromString("0.25"), "0.##"), "0,25");
    EXPECT_EQ(fw::ptbr::formatDate(QDate(2022, 3, 7)), "07/03/2022");
    EXPECT_EQ(fw::ptbr::parseDate("31/12/2021"), QDate(2021, 12, 31));
    EXPECT_FALSE(fw::ptbr::parseDate("31/02/2021").isValid());
}

TEST(Win1252, RoundTripsAndRefusesOutsiders)
{
    const QString text = QString::fromUtf8("ção é º €");
    EXPECT_EQ(fw::win1252::decode(fw::win1252::encode(text)), text);
    EXPECT_EQ(fw::win1252::encode(QString::fromUtf8("€")).at(0), char(0x80));
    EXPECT_THROW(fw::win1252::encode(QString::fromUtf8("日")), fw::Error);
    EXPECT_EQ(fw::win1252::encodeLossy(QString::fromUtf8("a日")), QByteArray("a?"));
}
