#include "core/debts/DivisaoParcelas.h"
#include <gtest/gtest.h>

using fw::Money;

namespace {

QStringList texto(const QList<Money>& partes)
{
    QStringList s;
    for (const Money& p : partes) s << p.toString(2);
    return s;
}

}  // namespace

TEST(DivisaoParcelas, SharesAreExactCentsWithTheFirstTakingTheDifference)
{
    const struct {
        const char* total;
        int parcelas;
        QStringList esperado;
    } casos[] = {
        {"100.00", 3, {"33.34", "33.33", "33.33"}},
        {"1.25", 2, {"0.63", "0.62"}},       // 62.5 cents: the even cent
        {"10.00", 4, {"2.50", "2.50", "2.50", "2.50"}},
        {"1.15", 2, {"0.57", "0.58"}},       // 57.5 cents: the even cent is 58, the first gives one back
        {"1.09", 2, {"0.55", "0.54"}},
        {"0.01", 3, {"0.01", "0.00", "0.00"}},
        {"0.05", 2, {"0.03", "0.02"}},
        {"108.00", 1, {"108.00"}},
        {"0.00", 3, {"0.00", "0.00", "0.00"}},
        {"-5.00", 2, {"0.00", "0.00"}},
        {"9999999999999.99", 99, {}},        // checked by sum below
    };
    for (const auto& c : casos) {
        const QList<Money> partes = core::DivideEmParcelas(Money::fromString(c.total), c.parcelas);
        ASSERT_EQ(partes.size(), c.parcelas) << c.total;
        if (!c.esperado.isEmpty()) EXPECT_EQ(texto(partes), c.esperado) << c.total << " / " << c.parcelas;
        Money soma;
        for (const Money& p : partes) soma += p;
        if (Money::fromString(c.total) > Money()) EXPECT_EQ(soma, Money::fromString(c.total)) << c.total;
    }
    EXPECT_TRUE(core::DivideEmParcelas(Money::fromString("10.00"), 0).isEmpty());
}

TEST(DivisaoParcelas, MonthlyDueDatesKeepTheFirstDayOrTheMonthsLast)
{
    using core::VencimentosMensais;
    EXPECT_EQ(VencimentosMensais(QDate(2022, 1, 31), 4),
              (QList<QDate>{QDate(2022, 1, 31), QDate(2022, 2, 28), QDate(2022, 3, 31), QDate(2022, 4, 30)}));
    EXPECT_EQ(VencimentosMensais(QDate(2022, 11, 15), 3),
              (QList<QDate>{QDate(2022, 11, 15), QDate(2022, 12, 15), QDate(2023, 1, 15)}));
    EXPECT_EQ(VencimentosMensais(QDate(2024, 1, 30), 3),
              (QList<QDate>{QDate(2024, 1, 30), QDate(2024, 2, 29), QDate(2024, 3, 30)}));
    EXPECT_EQ(VencimentosMensais(QDate(2022, 1, 1), 2), (QList<QDate>{QDate(2022, 1, 1), QDate(2022, 2, 1)}));
}
