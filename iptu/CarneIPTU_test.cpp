#include "iptu/CarneIPTU.h"
#include "core/charges/RequisicaoPix.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/PastaPix.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "iptu/testing/IPTUComBarras.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "registers/testing/ImovelSeed.h"

using namespace iptu;
using iptu::testing::barrasLidas;
using iptu::testing::capturaImpressao;
using iptu::testing::simples;
using registers::testing::semeiaImovel;

namespace {

const QString kImovel = QStringLiteral("1.001.002.0003.0004");

class IPTUSlips : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
        core::AnoDivida1 = QStringLiteral("2019");
        semeiaImovel(*dm.KDConnection, kImovel);
    }
    void TearDown() override
    {
        core::AnoDivida1.clear();
        RecordFormFixture::TearDown();
    }
    // A stored row with its bar code built as the debt form builds it.
    void linha(const QString& imovel, const char* parcela, const char* ano, const QDate& vencimento, const char* valor,
               const QDate& pagamento = {})
    {
        iptu::testing::semeiaIPTUComBarras(*dm.KDConnection, imovel, parcela, ano, vencimento, valor, pagamento);
    }
    iptu::testing::Impressao boleto(const char* parcela = "03", const char* ano = "2023")
    {
        return capturaImpressao([&] { ImprimeBoletoIPTU(nullptr, kImovel, parcela, ano); });
    }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::testing::PastaPixDeTeste pasta;
};

}  // namespace

TEST(IPTUSlipTitles, ByInstalmentAndDueYear)
{
    const struct {
        const char* parcela;
        QDate vencimento;
        const char* titulo;
        const char* parcelaTitulo;
        bool limpa;
    } casos[] = {
        {"00", QDate(2023, 5, 10), "Parcela Única IPTU - ", "ÚNICA", true},
        {"00", QDate(2024, 1, 10), "Parcela Única Dívida Ativa - ", "ÚNICA", true},
        {"03", QDate(2023, 5, 10), "Parcela 03 IPTU - ", "Parcela 03", false},
        {"03", QDate(2024, 2, 10), "Parcela 03 Divida Ativa - ", "Parcela 03", false},
    };
    for (const auto& c : casos) {
        const TitulosParcela t = TitulosDaParcela(c.parcela, "2023", c.vencimento);
        EXPECT_EQ(t.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(t.parcela, QString::fromUtf8(c.parcelaTitulo));
        EXPECT_EQ(t.limpaTexto1, c.limpa);
    }
}

TEST_F(IPTUSlips, SingleSlipPrintsTitleLineBarsAndQRPicture)
{
    linha(kImovel, "03", "2023", QDate(2023, 5, 10), "36.00");
    const QString codigo = dm.KDConnection->scalar("SELECT BB_CBARRAS FROM IPTU").toString();
    QImage qr(40, 40, QImage::Format_RGB32);
    qr.fill(Qt::black);
    ASSERT_TRUE(qr.save(core::CaminhoQRCode(codigo), "PNG"));

    iptu::testing::Impressao r = boleto();
    ASSERT_TRUE(r.mostrada);
    const QString texto = simples(r.texto);
    EXPECT_TRUE(texto.contains("Parcela 03 IPTU - 2023")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("APÓS VENCIMENTO 2% DE MULTA E JUROS DE MORA."));
    EXPECT_TRUE(texto.contains("Pagável no Banco do Brasil"));
    EXPECT_TRUE(texto.contains("LINHA " + codigo.left(11)));
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 1"));
    EXPECT_TRUE(texto.contains("36,00"));
    EXPECT_FALSE(texto.contains("OUTROS ACRÉSCIMOS"));
    EXPECT_EQ(barrasLidas(r.paginas), QStringList{codigo});
    bool qrImpresso = false;
    for (const auto& banda : r.paginas.at(0).bands)
        for (const auto& item : banda.items)
            if (item.type == fw::report::PageItem::Type::Picture && !item.image.isNull()) qrImpresso = true;
    EXPECT_TRUE(qrImpresso);

    // Re-dated into the next year by the fine-and-interest update.
    dm.KDConnection->execute("UPDATE IPTU SET D_VENCIMENTO = '2024-02-10'");
    EXPECT_TRUE(simples(boleto().texto).contains("Parcela 03 Divida Ativa - 2023"));
}

TEST_F(IPTUSlips, APaidDebtGivesAnEmptySlip)
{
    linha(kImovel, "03", "2023", QDate(2023, 5, 10), "36.00", QDate(2023, 5, 1));
    const iptu::testing::Impressao r = boleto();
    ASSERT_TRUE(r.mostrada);
    EXPECT_FALSE(r.texto.contains("Parcela"));
    EXPECT_TRUE(barrasLidas(r.paginas).isEmpty());
}

TEST_F(IPTUSlips, EarlierDebtWarning)
{
    const QString aviso = QStringLiteral("Atenção, existe débito anterior procure a Prefeitura.");
    linha(kImovel, "03", "2023", QDate(2023, 5, 10), "36.00");
    linha(kImovel, "01", "2018", QDate(2018, 5, 10), "50.00");  // before ANOINICIAL
    linha(kImovel, "02", "2022", QDate(2022, 5, 10), "50.00", QDate(2022, 5, 1));  // paid
    EXPECT_FALSE(boleto().texto.contains(aviso));
    linha(kImovel, "01", "2024", QDate(2024, 5, 10), "50.00");  // a later year still owed
    EXPECT_EQ(boleto().texto.count(aviso), 2);
}

TEST_F(IPTUSlips, NoAgreementPrintsNoLineAndNoBars)
{
    core::CodigoBeneficiario = "000000";
    core::ConvenioArrecadacao = "0000";
    core::AgenciaBradesco = "0000";
    linha(kImovel, "03", "2023", QDate(2023, 5, 10), "36.00");
    const iptu::testing::Impressao r = boleto();
    EXPECT_TRUE(r.texto.contains("Parcela 03"));
    EXPECT_FALSE(r.texto.contains("LINHA "));
    EXPECT_TRUE(barrasLidas(r.paginas).isEmpty());
}

TEST_F(IPTUSlips, BookletPrintsASheetPerPropertyThenItsSlipsByInstalment)
{
    semeiaImovel(*dm.KDConnection, "1.001.002.0003.0005", 2, 1);
    semeiaImovel(*dm.KDConnection, "1.001.002.0003.0006", 3, 1);
    semeiaImovel(*dm.KDConnection, "1.001.002.0003.0007", 4, 1);  // outside the range
    for (const char* imovel : {"1.001.002.0003.0006", "1.001.002.0003.0004", "1.001.002.0003.0005", "1.001.002.0003.0007"})
        for (const char* parcela : {"02", "01"}) linha(imovel, parcela, "2024", QDate(2024, 3 + QString(parcela).toInt(), 10), "18.00");
    core::testing::valorFator(*dm.KDConnection, core::Fator::TipoImovel, {core::CodigoFatorTerreno}, 1, "1.25",
                              QDate(2020, 1, 1));

    for (ModeloCarne modelo : {ModeloCarne::Completo, ModeloCarne::Pequeno, ModeloCarne::Vinte}) {
        const iptu::testing::Impressao r = capturaImpressao(
            [&] { ImprimeCarneIPTU(nullptr, modelo, kImovel, "1.001.002.0003.0006", "2024", "PAGUE EM DIA"); });
        const QString texto = simples(r.texto);
        EXPECT_EQ(texto.count("Proprietário :"), 3);
        EXPECT_EQ(texto.count("PAGUE EM DIA"), 6);
        EXPECT_EQ(texto.count("1,25"), 3);  // the land factor in force
        EXPECT_FALSE(texto.contains("JOSE DA SILVA 4"));
        if (modelo == ModeloCarne::Completo) {
            QStringList esperadas;
            for (const char* imovel : {"1.001.002.0003.0004", "1.001.002.0003.0005", "1.001.002.0003.0006"})
                for (const char* parcela : {"01", "02"})
                    esperadas << dm.KDConnection->scalar("SELECT BB_CBARRAS FROM IPTU WHERE IDIMOVEL = :I AND PARCELA = :P AND ANO = '2024'",
                                                         {{"I", imovel}, {"P", parcela}}).toString();
            EXPECT_EQ(barrasLidas(r.paginas), esperadas);
        }
        // Property 4's sheet, then its instalments 01 and 02, then property 5's sheet.
        const qsizetype ficha4 = texto.indexOf("JOSE DA SILVA 1"), ficha5 = texto.indexOf("JOSE DA SILVA 2");
        const qsizetype p1 = texto.indexOf("Parcela 01 IPTU - 2024"), p2 = texto.indexOf("Parcela 02 IPTU - 2024");
        EXPECT_TRUE(ficha4 < p1 && p1 < p2 && p2 < ficha5) << texto.toStdString();
        EXPECT_EQ(texto.contains("MULTA"), modelo != ModeloCarne::Pequeno);
        EXPECT_TRUE(texto.contains("OUTROS ACRÉSCIMOS"));
    }
}
