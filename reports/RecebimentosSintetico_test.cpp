#include "reports/testing/RelatoriosFixture.h"

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QDate kJaneiro1(2022, 1, 1), kJaneiro31(2022, 1, 31);
}

TEST_F(RelatoriosFixture, SyntheticReceiptsPrintOneLinePerTributeWithTheCountAndTheSum)
{
    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)});
    outraTaxa({QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("5,50"), kJaneiro1, QDate(2022, 1, 4)});
    cobranca(QStringLiteral("ISSQN"), QStringLiteral("IDISSQN"),
             {QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("100,00"), kJaneiro1, QDate(2022, 1, 5)});
    cobranca(QStringLiteral("IR"), QStringLiteral("IDIR"),
             {QStringLiteral("000004"), QStringLiteral("2022"), QStringLiteral("1000,00"), kJaneiro1, QDate(2022, 1, 6)});
    cobranca(QStringLiteral("ISSQN"), QStringLiteral("IDISSQN"),  // dívida ativa: not in the year's lines
             {QStringLiteral("000005"), QStringLiteral("2021"), QStringLiteral("7,00"), kJaneiro1, QDate(2022, 1, 5)});
    const QString texto = abre(QStringLiteral("TFrm_RecebimentosSinte"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(linha(texto, QStringLiteral("IMPOSTO DE RENDA")).endsWith(QStringLiteral("1.000,00")));
    EXPECT_TRUE(linha(texto, QStringLiteral("ISSQN")).endsWith(QStringLiteral("100,00")));
    EXPECT_TRUE(linha(texto, QStringLiteral("OUTRAS TAXAS")).endsWith(QStringLiteral("15,50")));
    EXPECT_TRUE(linha(texto, QStringLiteral("Total de Registros")).contains(QStringLiteral("Total de Registros : 003 1.115,50")))
        << texto.toStdString();
    const QString dativa = abre(QStringLiteral("TFrm_RecebimentosDATIVASinte"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(linha(dativa, QStringLiteral("Total de Registros")).contains(QStringLiteral("Total de Registros : 001 7,00")));
}

TEST_F(RelatoriosFixture, SyntheticReceiptsByAccountSplitWhatTheTributeLinesSum)
{
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
    Cobranca a{QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)};
    Cobranca b{QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("20,00"), kJaneiro1, QDate(2022, 1, 4)};
    b.receita = QStringLiteral("9.9.9.9.99.9.9.9");  // no account of this code
    outraTaxa(a);
    outraTaxa(b);
    const QString porTributo = abre(QStringLiteral("TFrm_RecebimentosSinte"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(linha(porTributo, QStringLiteral("OUTRAS TAXAS")).endsWith(QStringLiteral("30,00")));
    EXPECT_TRUE(porTributo.contains(QStringLiteral("Total de Registros : 001")));

    const QString porReceita = abre(QStringLiteral("TFrm_RecebimentosSinteReceita"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(porReceita.contains(QStringLiteral("Código")));
    EXPECT_EQ(linha(porReceita, QStringLiteral("1.1.2.1.01.1.1.9")), QStringLiteral("1.1.2.1.01.1.1.9 TAXA DE EXEMPLO 10,00"));
    EXPECT_EQ(linha(porReceita, QStringLiteral("9.9.9.9.99.9.9.9")), QStringLiteral("9.9.9.9.99.9.9.9 20,00"));
    EXPECT_EQ(linha(porReceita, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 002 30,00"));
}
