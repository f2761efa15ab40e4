#include "reports/testing/RelatoriosFixture.h"

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QDate kJaneiro1(2022, 1, 1), kJaneiro31(2022, 1, 31);
const QString kConta = QStringLiteral("1.1.2.1.01.1.1.9");
}  // namespace

TEST_F(RelatoriosFixture, AccountReportsListOnlyTheChargesOfTheAccount)
{
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)});
    Cobranca outraConta{QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("20,00"), kJaneiro1, QDate(2022, 1, 4)};
    outraConta.receita = QStringLiteral("9.9.9.9.99.9.9.9");  // no account row
    outraTaxa(outraConta);
    outraTaxa({QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 1, 10)});  // open
    outraTaxa({QStringLiteral("000004"), QStringLiteral("2021"), QStringLiteral("5,00"), kJaneiro1, QDate(2022, 1, 5)});

    auto abreConta = [&](const char* classe) {
        return abreCom(QString::fromLatin1(classe), {{QStringLiteral("DTI"), kJaneiro1},
                                                     {QStringLiteral("DTF"), kJaneiro31},
                                                     {QStringLiteral("TTRIBUTO"), QStringLiteral("OUTRAS TAXAS")},
                                                     {QStringLiteral("IDRECEITA"), kConta}});
    };
    const QString recebimentos = abreConta("TFrm_RecebimentosReceita");
    EXPECT_TRUE(recebimentos.contains(QStringLiteral("000001")));
    for (const char* fora : {"000002", "000003", "000004"}) EXPECT_FALSE(recebimentos.contains(QLatin1String(fora))) << fora;
    EXPECT_TRUE(recebimentos.contains(QStringLiteral("MARIA DAS DORES")));

    const QString devedores = abreConta("TFrm_DevedoresReceita");
    EXPECT_TRUE(devedores.contains(QStringLiteral("000003")));
    for (const char* fora : {"000001", "000002", "000004"}) EXPECT_FALSE(devedores.contains(QLatin1String(fora))) << fora;
    // Due 10/01/2022, updated to 31/07/2022: the value grows.
    EXPECT_TRUE(linha(devedores, QStringLiteral("000003")).contains(QStringLiteral(" 100,00 100,00 1"))) << devedores.toStdString();

    const QString comReceita = abre(QStringLiteral("TFrm_RecebimentosComReceita"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(linha(comReceita, QStringLiteral("000001")).contains(QStringLiteral("TAXA DE EXEMPLO")));
    EXPECT_TRUE(comReceita.contains(QStringLiteral("000002")));
    EXPECT_FALSE(linha(comReceita, QStringLiteral("000002")).contains(QStringLiteral("TAXA")));
    EXPECT_FALSE(comReceita.contains(QStringLiteral("000004")));
}
