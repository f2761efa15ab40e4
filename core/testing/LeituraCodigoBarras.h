#pragma once
// An independent reading of a built payment document: what a bank's reader would check (length, check digits,
// the typeable line put back together, the bar-font text read back into digits).
#include "core/charges/CodigoBarras.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace core::testing {

inline int modulo10(const QString& s)
{
    int soma = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        int p = s.at(s.size() - 1 - i).digitValue() * (i % 2 == 0 ? 2 : 1);
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}

inline int modulo11(const QString& s)
{
    int soma = 0;
    for (qsizetype i = 0; i < s.size(); ++i) soma += s.at(s.size() - 1 - i).digitValue() * (2 + i % 8);
    const int d = 11 - soma % 11;
    return d > 9 ? 1 : d;
}

inline QString leTextoBarras(const QString& texto)
{
    if (!texto.startsWith(u'(') || !texto.endsWith(u')')) return QStringLiteral("sem início ou fim");
    QString digitos;
    for (QChar c : texto.mid(1, texto.size() - 2)) {
        const int codigo = c.unicode();
        const int par = codigo <= 97 ? codigo - 48 : codigo - 142;
        digitos += QString::number(par).rightJustified(2, u'0');
    }
    return digitos;
}

inline void confereArrecadacao(const DocumentoBancario& d)
{
    const QString& c = d.CodigoBarras;
    ASSERT_EQ(c.size(), 44) << c.toStdString();
    for (QChar ch : c) ASSERT_TRUE(ch.isDigit()) << c.toStdString();
    EXPECT_TRUE(c.startsWith(QStringLiteral("816")));
    EXPECT_EQ(c.at(3).digitValue(), modulo10(c.left(3) + c.mid(4))) << c.toStdString();
    ASSERT_EQ(d.LinhaDigitavel.size(), 55);
    const QStringList partes = d.LinhaDigitavel.split(u' ');
    ASSERT_EQ(partes.size(), 8);
    QString juntos;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(partes[2 * i + 1].toInt(), modulo10(partes[2 * i])) << "bloco " << i;
        juntos += partes[2 * i];
    }
    EXPECT_EQ(juntos, c);
    EXPECT_EQ(d.TextoBarras.size(), 24);
    EXPECT_EQ(leTextoBarras(d.TextoBarras), c);
}

inline void confereBoleto(const DocumentoBancario& d)
{
    const QString& c = d.CodigoBarras;
    ASSERT_EQ(c.size(), 44) << c.toStdString();
    for (QChar ch : c) ASSERT_TRUE(ch.isDigit()) << c.toStdString();
    EXPECT_EQ(c.at(4).digitValue(), modulo11(c.left(4) + c.mid(5))) << c.toStdString();
    ASSERT_EQ(d.LinhaDigitavel.size(), 54);
    const QStringList campos = QString(d.LinhaDigitavel).remove(u'.').split(u' ');
    ASSERT_EQ(campos.size(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(campos[i].right(1).toInt(), modulo10(campos[i].chopped(1))) << "campo " << i + 1;
    EXPECT_EQ(campos[0].left(4) + campos[3] + campos[4] + campos[0].mid(4, 5) + campos[1].left(10) + campos[2].left(10), c);
    EXPECT_EQ(d.TextoBarras.size(), 24);
    EXPECT_EQ(leTextoBarras(d.TextoBarras), c);
}

}  // namespace core::testing
