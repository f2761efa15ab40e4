#include "framework/security/PasswordHash.h"
#include <gtest/gtest.h>

using namespace fw::security;

TEST(PasswordHash, AcceptsOnlyThePasswordItWasMadeFrom)
{
    const QString password = QStringLiteral("SENHAÇ1");
    const QString hash = hashPassword(password);
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$"))) << hash.toStdString();
    EXPECT_LE(hash.size(), kPasswordHashLength);
    EXPECT_FALSE(hash.contains(QLatin1String("SENHA")));
    for (QChar c : hash) EXPECT_LT(c.unicode(), 0x80);  // fits any single-byte character set
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {{password, true}, {QStringLiteral("SENHAC1"), false}, {QStringLiteral("senhaç1"), false},
                 {QStringLiteral("SENHAÇ"), false}, {QString(), false}};
    for (const Case& c : cases) EXPECT_EQ(verifyPassword(hash, c.typed), c.accepted) << c.typed.toStdString();
}

TEST(PasswordHash, EachHashHasItsOwnSalt)
{
    const QString first = hashPassword(QStringLiteral("ADMIN"));
    const QString second = hashPassword(QStringLiteral("ADMIN"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(verifyPassword(second, QStringLiteral("ADMIN")));
    EXPECT_TRUE(verifyPassword(hashPassword(QString()), QString()));  // an empty password is a password too
}

TEST(PasswordHash, TellsAHashFromOtherStoredText)
{
    const QString hash = hashPassword(QStringLiteral("X"));
    struct Case {
        QString stored;
        bool isHash;
    } cases[] = {{hash, true}, {QStringLiteral("BENJO"), false}, {QString(), false},
                 {QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"), false},
                 {QStringLiteral("$argon2id$") + QString(200, QLatin1Char('A')), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isPasswordHash(c.stored), c.isHash) << c.stored.toStdString();
        if (!c.isHash) EXPECT_FALSE(verifyPassword(c.stored, c.stored));
    }
}
