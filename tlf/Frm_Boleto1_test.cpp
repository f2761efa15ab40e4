#include "core/charges/RequisicaoPix.h"
#include "tlf/testing/CobrancasTLF.h"
#include <QDir>

using tlf::testing::CobrancasTLF;

namespace {

const QString kTitulo = QStringLiteral("DAM TLF - Taxa de Localização e Funcionamento");

class Boleto1 : public CobrancasTLF {
protected:
    void SetUp() override
    {
        CobrancasTLF::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), core::testing::jpegOfColour(Qt::blue));
        contribuinte(42, QStringLiteral("JOSE DA SILVA"));
        inscricao(QStringLiteral("000123"), 42, QStringLiteral("01.02.003.0004.001"));
    }
    QString boleto(const QString& parcela, const QString& ano)
    {
        return imprime(QStringLiteral("TFrm_Boleto1"), {{"UM", "000123"}, {"DOIS", parcela}, {"TRES", ano}});
    }
    const fw::report::PageItem* item(fw::report::PageItem::Type tipo)
    {
        for (const auto& b : pages.at(0).bands)
            for (const auto& i : b.items)
                if (i.type == tipo) return &i;
        return nullptr;
    }
    int pictures()
    {
        int n = 0;
        for (const auto& b : pages.at(0).bands)
            for (const auto& i : b.items) n += i.type == fw::report::PageItem::Type::Picture;
        return n;
    }
};

}  // namespace

TEST_F(Boleto1, PrintsTheChargeWithTitleTypeableLineNossoNumeroAmountsAndBars)
{
    cobranca("000123", "01", "2024", QDate(2024, 3, 10), "123.45");
    const QString texto = CobrancasTLF::texto(boleto("01", "2024"));
    const QString linha = campo("SELECT BB_CBARRASN FROM TLF WHERE ANO = '2024'");
    const QString nosso = campo("SELECT BB_NOSSONUM FROM TLF WHERE ANO = '2024'");
    ASSERT_FALSE(linha.isEmpty());
    for (const QString& esperado : {kTitulo + " - 2024", QStringLiteral("VIA CONTRIBUINTE"), linha, nosso, QStringLiteral("123,45"),
                                    QStringLiteral("JOSE DA SILVA"), QStringLiteral("PREFEITURA DE BERLAVIA"),
                                    QStringLiteral("CNPJ : ") + core::CNPJPrefeitura, QStringLiteral("Inscrição TLF :"), QStringLiteral("000123"),
                                    QStringLiteral("10/03/2024"), QStringLiteral("Autenticação mecânica / FICHA DE COMPENSAÇÃO"),
                                    QStringLiteral("PAGAVEL EM QUALQUER BANCO"), QStringLiteral("007 - MARIA")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count(linha), 2);
    EXPECT_FALSE(texto.contains(QStringLiteral("Dívida Ativa")));
    ASSERT_NE(item(fw::report::PageItem::Type::Bars), nullptr);
    EXPECT_EQ(item(fw::report::PageItem::Type::Bars)->text, campo("SELECT BB_CBARRAS FROM TLF WHERE ANO = '2024'"));
}

TEST_F(Boleto1, AnotherYearOrAPaidChargePrintsUnderTheActiveDebtTitles)
{
    cobranca("000123", "01", "2022", QDate(2022, 3, 10), "80.00");
    cobranca("000123", "02", "2024", QDate(2024, 3, 10), "80.00", true);
    EXPECT_TRUE(CobrancasTLF::texto(boleto("01", "2022")).contains(kTitulo + " - 2022 - Dívida Ativa"));
    const QString pago = CobrancasTLF::texto(boleto("02", "2024"));
    EXPECT_TRUE(pago.contains(kTitulo + " - Dívida Ativa"));
    EXPECT_FALSE(pago.contains("JOSE DA SILVA"));
}

TEST_F(Boleto1, ListsFiveEarlierDebtsLatestFirstWithoutTheChargePrinted)
{
    const QList<std::pair<QString, QString>> debitos{{"01", "2019"}, {"01", "2020"}, {"01", "2021"},
                                                     {"01", "2022"}, {"02", "2022"}, {"01", "2023"}};
    for (const auto& [parcela, ano] : debitos) cobranca("000123", parcela, ano, QDate(ano.toInt(), parcela.toInt() * 3, 10), "10.00");
    cobranca("000123", "03", "2023", QDate(2023, 9, 10), "10.00", true);  // paid: not a debt
    const QString texto = CobrancasTLF::texto(boleto("01", "2023"));  // itself one of the six
    ASSERT_TRUE(texto.contains("Atenção! Existe débito anterior.")) << texto.toStdString();
    const QStringList esperadas{"2022 / 02 / 10/06/2022 / 10,00", "2022 / 01 / 10/03/2022 / 10,00", "2021 / 01 / 10/03/2021 / 10,00",
                                "2020 / 01 / 10/03/2020 / 10,00", "2019 / 01 / 10/03/2019 / 10,00"};
    int depois = 0;
    for (const QString& linha : esperadas) {
        const int onde = texto.indexOf(linha);
        EXPECT_GT(onde, depois) << linha.toStdString();
        depois = onde;
    }
    EXPECT_FALSE(texto.contains("2023 / 01 /"));
    EXPECT_FALSE(texto.contains("2023 / 03 /"));
}

TEST_F(Boleto1, WithoutEarlierDebtsNoDebtText)
{
    cobranca("000123", "01", "2024", QDate(2024, 3, 10), "10.00");
    const QString texto = CobrancasTLF::texto(boleto("01", "2024"));
    EXPECT_FALSE(texto.contains("Atenção!"));
    EXPECT_FALSE(texto.contains("Débito Anterior"));
}

TEST_F(Boleto1, WithoutAnyCollectionAgreementNoTypeableLineNorBarsButTheNossoNumero)
{
    cobranca("000123", "01", "2024", QDate(2024, 3, 10), "10.00");
    core::CodigoBeneficiario = "000000";
    core::ConvenioArrecadacao = "0000";
    core::AgenciaBradesco = "0000";
    const QString texto = CobrancasTLF::texto(boleto("01", "2024"));
    EXPECT_FALSE(texto.contains(campo("SELECT BB_CBARRASN FROM TLF")));
    EXPECT_TRUE(texto.contains(campo("SELECT BB_NOSSONUM FROM TLF")));
    EXPECT_EQ(item(fw::report::PageItem::Type::Bars), nullptr);
}

TEST_F(Boleto1, TheBankCodeChoosesLogoAndPlaceOfPayment)
{
    cobranca("000123", "01", "2024", QDate(2024, 3, 10), "10.00");
    const struct {
        const char *codigo, *logo;
        QString nome;
    } casos[] = {{"001", "ImageBB", core::NomeBancoBrasil}, {"104", "ImageCEF", core::NomeCaixa},
                 {"237", "ImageBradesco", core::NomeBradesco}, {"999", "ImageBB", core::NomeBancoBrasil}};
    for (const auto& caso : casos) {
        core::CodigoBanco = caso.codigo;
        const QString texto = CobrancasTLF::texto(boleto("01", "2024"));
        EXPECT_TRUE(texto.contains(caso.nome)) << caso.codigo;
        for (const QString& outro : {core::NomeBancoBrasil, core::NomeCaixa, core::NomeBradesco})
            if (outro != caso.nome) EXPECT_FALSE(texto.contains(outro)) << caso.codigo;
        // header logo, the bank's logo and the PIX symbol
        EXPECT_EQ(pictures(), 3) << caso.codigo;
    }
}

TEST_F(Boleto1, ThePixPictureOfTheChargeWhenItExistsAndNothingWithoutIt)
{
    cobranca("000123", "01", "2024", QDate(2024, 3, 10), "10.00");
    boleto("01", "2024");
    EXPECT_EQ(pictures(), 3);  // no PIX picture yet: no error
    const QString caminho = core::CaminhoQRCode(campo("SELECT BB_CBARRAS FROM TLF"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
    QImage qr(40, 40, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(caminho, "PNG"));
    boleto("01", "2024");
    EXPECT_EQ(pictures(), 4);
}
