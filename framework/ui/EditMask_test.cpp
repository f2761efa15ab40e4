#include "framework/ui/EditMask.h"
#include <gtest/gtest.h>

using namespace fw::ui::masks;

// What a search lays into a mask from what is typed: digits in the digit places, letters too (in capitals) in the
// places of a CNPJ that take them, "0" in the places left over.
TEST(EditMask, TypedTextIsLaidIntoTheMasksPlaces)
{
    const struct { const QString& mask; const char* typed; const char* laid; } cases[] = {
        {CPF, "123.456", "123.456.000-00"},
        {CPF, "12a3", "123.000.000-00"},
        {CNPJ, "12", "12.000.000/0000-00"},
        {CNPJ, "11.222.333/0001-81", "11.222.333/0001-81"},
        {CNPJ, "12abc", "12.ABC.000/0000-00"},
        {CNPJ, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {CNPJ, "12ABC34501DEX5", "12.ABC.345/01DE-50"},  // no letter in a check digit's place
        {CNPJ, "12ÀBC", "12.BC0.000/0000-00"},
        {CEP, "57000-120", "57000-120"},
    };
    for (const auto& c : cases) EXPECT_EQ(fill(QString::fromUtf8(c.typed), c.mask), QString::fromUtf8(c.laid)) << c.typed;
}

TEST(EditMask, InputMasksTakeLettersOnlyWhereTheMaskSaysAndInCapitals)
{
    EXPECT_EQ(toInputMask(CPF), QStringLiteral("999.999.999-99; "));
    EXPECT_EQ(toInputMask(CNPJ), QStringLiteral(">NN.NNN.NNN/NNNN-99; "));
    EXPECT_EQ(widestOfInputMask(toInputMask(CNPJ)), QStringLiteral("MM.MMM.MMM/MMMM-00"));
    EXPECT_TRUE(isEmpty(QStringLiteral("  .   .   /    -  "), CNPJ));
    EXPECT_FALSE(isEmpty(QStringLiteral("  .A  .   /    -  "), CNPJ));
}
