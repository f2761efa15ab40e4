#include "framework/report/Colors.h"
#include "reports/testing/RelatoriosFixture.h"
#include <algorithm>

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

// Kind 5: a long account name wraps at blanks and its line grows; each name cell takes its own line's colour.
TEST_F(RelatoriosFixture, ALongAccountNameWrapsInTheColourOfItsLine)
{
    const QString longo = QStringLiteral("TAXA DE LICENCA PARA LOCALIZACAO E FUNCIONAMENTO DE ESTABELECIMENTOS COMERCIAIS E INDUSTRIAIS");
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.2.0', ?)"), {longo});
    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("10,00"), kJaneiro1, QDate(2022, 1, 3)});
    Cobranca longa{QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("20,00"), kJaneiro1, QDate(2022, 1, 4)};
    longa.receita = QStringLiteral("1.1.2.1.01.1.2.0");
    outraTaxa(longa);
    outraTaxa({QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("30,00"), kJaneiro1, QDate(2022, 1, 5)});

    const QString texto = abre(QStringLiteral("TFrm_RecebimentosComReceita"), kJaneiro1, kJaneiro31);
    EXPECT_FALSE(texto.contains(longo)) << texto.toStdString();  // not on one line
    EXPECT_TRUE(linha(texto, QStringLiteral("000002")).contains(QStringLiteral("TAXA DE LICENCA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("INDUSTRIAIS")));

    ASSERT_FALSE(pages.empty());
    std::vector<const fw::report::PlacedBand*> linhas;
    for (const auto& b : pages.front().bands)
        if (b.name == QStringLiteral("DetailBand1")) linhas.push_back(&b);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0]->color, fw::report::namedColor(core::CorFaixa1));
    EXPECT_EQ(linhas[1]->color, fw::report::namedColor(core::CorFaixa2));
    EXPECT_GT(linhas[1]->rect.height(), linhas[0]->rect.height() * 1.5);
    EXPECT_DOUBLE_EQ(linhas[2]->rect.height(), linhas[0]->rect.height());
    for (const fw::report::PlacedBand* faixa : linhas) {
        const auto celula = std::find_if(faixa->items.begin(), faixa->items.end(),
                                         [](const fw::report::PageItem& i) { return i.type == fw::report::PageItem::Type::WrappedText; });
        ASSERT_NE(celula, faixa->items.end());
        EXPECT_EQ(celula->background, faixa->color);
        EXPECT_NEAR(celula->rect.bottom(), faixa->rect.bottom(), 0.01);  // opaque down to the line's foot
    }
}
