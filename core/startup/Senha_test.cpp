#include "core/startup/Senha.h"
#include "framework/text/Win1252.h"
#include <gtest/gtest.h>

using namespace core;

TEST(Senha, ShiftsEveryCharacterByTheKey)
{
    struct Case { QString plain; int key; QString scrambled; };
    const Case cases[] = {
        {"", 1, ""},
        {"ABC", 1, "BCD"},
        {"ADMINISTRADOR", 1, "BENJOJTUSBEPS"},
        {"ABC", 3, "DEF"},
        {"~", 1, QString(QChar(0x7F))},
        {"MÉDIO", 1, "NÊEJP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodificaSenha(c.plain, c.key), c.scrambled) << c.plain.toStdString();
        EXPECT_EQ(DecodificaSenha(c.scrambled, c.key), c.plain) << c.plain.toStdString();
    }
}

TEST(Senha, EveryCharacterOfABrazilianKeyboardStaysStorableWithTheChosenKey)
{
    QString typable;
    for (char16_t c = 0x20; c <= 0x7E; ++c) typable.append(QChar(c));
    for (char16_t c = 0xA0; c <= 0xFE; ++c) typable.append(QChar(c));
    typable = senhaEmMaiusculas(typable);  // the password fields turn letters to upper case
    for (const QString& level : {"INICIANTE", "MÉDIO", "EXPERIENTE", "AVANÇADO", "ADMINISTRADOR"}) typable += level;
    for (QChar c : typable) {
        EXPECT_TRUE(fw::win1252::canEncode(CodificaSenha(QString(c), kChaveSenha))) << int(c.unicode());
    }
}

TEST(Senha, UpperCasesLettersThatKeepACapitalInTheCodePage)
{
    EXPECT_EQ(senhaEmMaiusculas(QStringLiteral("abc1ção~")), QStringLiteral("ABC1ÇÃO~"));
    EXPECT_EQ(senhaEmMaiusculas(QStringLiteral("µß")), QStringLiteral("µß"));
}
