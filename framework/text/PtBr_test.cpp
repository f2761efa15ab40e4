#include "framework/text/PtBr.h"
#include <gtest/gtest.h>

using fw::Decimal;

TEST(PtBr, ReadsTypedNumbersTheBrazilianWayOnly)
{
    struct Case {
        const char* typed;
        int maxDecimals;
        const char* value;  // nullptr: refused
    } cases[] = {
        {"1.500", 2, "1500"},        {"1.234,56", 2, "1234.56"}, {"1234,56", 2, "1234.56"},
        {" 12,5 ", 2, "12.5"},       {"0,05", 2, "0.05"},        {",5", 2, "0.5"},
        {"12,", 2, "12"},            {"-2,75", 2, "-2.75"},      {"1.234.567,8", 2, "1234567.8"},
        {"12,3456", 4, "12.3456"},   {"12,345", -1, "12.345"},   {"1.500", 0, "1500"},
        {"12,345", 2, nullptr},      {"1,500", 2, nullptr},      {"12,5", 0, nullptr},
        {"1.50", 2, nullptr},        {"12.34,5", 2, nullptr},    {"1234.56", 2, nullptr},
        {".500", 2, nullptr},        {"1..500", 2, nullptr},     {"2,75abc", 2, nullptr},
        {"abc", 2, nullptr},         {"", 2, nullptr},           {"-", 2, nullptr},
        {"1,2,3", 2, nullptr},       {"R$ 10,00", 2, nullptr},   {"1 500", 2, nullptr},
    };
    for (const auto& c : cases) {
        const fw::ptbr::TypedNumber read = fw::ptbr::readNumber(QString::fromUtf8(c.typed), c.maxDecimals);
        if (c.value) {
            ASSERT_TRUE(read.value.has_value()) << c.typed;
            EXPECT_EQ(*read.value, Decimal::fromString(c.value)) << c.typed;
        } else {
            EXPECT_FALSE(read.value.has_value()) << c.typed;
            EXPECT_FALSE(read.refusal.isEmpty()) << c.typed;
        }
    }
    EXPECT_EQ(fw::ptbr::readNumber("12,345", 2).refusal, QStringLiteral("tem mais de 2 casas decimais"));
}
