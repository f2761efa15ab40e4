/*
 * Prints both sides of the booklet cover for seeded properties, captures the pages, and checks
 * their text, pictures and bar codes. SetUp fills the globals the print functions read and creates
 * three properties, of which the second has nothing to pay, so the full range gives two sheets.
 * Tests of the back add IPTU rows with `linha` and print through `verso`; those of the front put
 * picture files in a temporary folder.
 */
#include "iptu/CapaCarneIPTU.h"
#include "core/testing/RecordFormFixture.h"
#include "iptu/testing/IPTUComBarras.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "registers/testing/ImovelSeed.h"
#include <QTemporaryDir>

using namespace iptu;
using iptu::testing::barrasLidas;
using iptu::testing::capturaImpressao;
using iptu::testing::simples;
using registers::testing::semeiaImovel;

namespace {

int figuras(const fw::report::Page& pagina)
{
    // Counts only picture items that hold an image, so one whose file could not be loaded does not
    // count. Each true comparison adds 1.
    int n = 0;
    for (const auto& banda : pagina.bands)
        for (const auto& item : banda.items) n += item.type == fw::report::PageItem::Type::Picture && !item.image.isNull();
    return n;
}

class IPTUCovers : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        // The front looks for its pictures here. The folder starts empty, so a test decides which
        // of the two files exist.
        core::DiretorioSistema = pasta.path();
        core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
        core::CNPJPrefeitura = QStringLiteral("11.222.333/0001-81");
        core::AnoDivida1 = QStringLiteral("2019");
        // Firebird updates the row if its key exists and inserts it otherwise, so the test does
        // not depend on ORGAO being empty. The key comes from CNPJPrefeitura, which must be set
        // before.
        c().execute("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO, B_FRENTEVERSO_01, B_FRENTEVERSO_02) VALUES (:C, 'PREFEITURA', "
                    "'O IPTU financia a cidade.', 'Pague na data certa.')",
                    {{"C", core::CNPJPrefeitura}});
        semeiaImovel(c(), "1.001.001.0001.0001", 1);
        semeiaImovel(c(), "1.001.001.0001.0002", 2, 1, "0.00");  // nothing to pay: no sheet
        semeiaImovel(c(), "1.001.001.0001.0003", 3);
        // Void and exempt but with a positive total, so this property must still get its sheet.
        c().execute("UPDATE IMOVEIS SET NULO = 'S', ISENTOIMUNE = 'S' WHERE IDIMOVEL = '1.001.001.0001.0003'");
    }
    void TearDown() override
    {
        core::DiretorioSistema.clear();
        core::AnoDivida1.clear();
        core::CNPJPrefeitura.clear();
        RecordFormFixture::TearDown();
    }
    fw::data::Connection& c() { return *dm.KDConnection; }
    // A row with a bar code of its own; returns the bar code.
    QString linha(const QString& imovel, const char* parcela, const char* ano, const QDate& vencimento, const char* valor,
                  const QDate& pagamento = {})
    {
        return iptu::testing::semeiaIPTUComBarras(c(), imovel, parcela, ano, vencimento, valor, pagamento);
    }
    // Start key and year 2024 are fixed; giving the first key as `fim` prints that property alone.
    iptu::testing::Impressao verso(const QString& fim = QStringLiteral("1.001.001.0001.0003"))
    {
        return capturaImpressao([&] { ImprimeVersoCarneIPTU(nullptr, "1.001.001.0001.0001", fim, "2024"); });
    }

    QTemporaryDir pasta;
};

}  // namespace

TEST_F(IPTUCovers, FrontPrintsASheetPerPropertyWithSomethingToPayAndSkipsMissingPictures)
{
    QImage figura(60, 40, QImage::Format_RGB32);
    figura.fill(Qt::darkBlue);
    // Only the lower picture exists for the first print.
    ASSERT_TRUE(figura.save(pasta.filePath("FRENTE_IPTU_II.JPG"), "JPEG"));
    const iptu::testing::Impressao r =
        capturaImpressao([] { ImprimeFrenteCarneIPTU(nullptr, "1.001.001.0001.0001", "1.001.001.0001.0003"); });
    ASSERT_EQ(r.paginas.size(), 2u);
    const QString texto = simples(r.texto);
    EXPECT_TRUE(texto.contains("Inscrição ...: 1.001.001.0001.0001")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Proprietário : JOSE DA SILVA 1"));
    EXPECT_TRUE(texto.contains("Endereço ....: RUA DAS FLORES 1 N 12"));
    EXPECT_TRUE(texto.contains("Bairro ......: CENTRO"));
    EXPECT_FALSE(texto.contains("JOSE DA SILVA 2"));
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 3"));  // void and exempt, but with a total
    EXPECT_EQ(figuras(r.paginas[0]), 1);              // the upper picture is missing: only the lower one

    // A file that is no picture is skipped the same way.
    QFile falsa(pasta.filePath("FRENTE_IPTU.JPG"));
    ASSERT_TRUE(falsa.open(QIODevice::WriteOnly));
    falsa.write("not a picture");
    falsa.close();
    const auto r2 = capturaImpressao([] { ImprimeFrenteCarneIPTU(nullptr, "1.001.001.0001.0001", "1.001.001.0001.0001"); });
    ASSERT_EQ(r2.paginas.size(), 1u);
    // The upper file now exists but cannot be decoded, so again only the lower picture appears.
    EXPECT_EQ(figuras(r2.paginas[0]), 1);
    // Overwrites the unreadable file with a real picture; the next print must pick it up.
    ASSERT_TRUE(figura.save(pasta.filePath("FRENTE_IPTU.JPG"), "JPEG"));
    const auto r3 = capturaImpressao([] { ImprimeFrenteCarneIPTU(nullptr, "1.001.001.0001.0001", "1.001.001.0001.0001"); });
    EXPECT_EQ(figuras(r3.paginas.at(0)), 2);
}

TEST_F(IPTUCovers, BackFillsTheStubsOfItsYearWithLineAndBars)
{
    // Property 1 pays once, property 3 in instalments.
    const QString unica = linha("1.001.001.0001.0001", "00", "2024", QDate(2024, 3, 10), "108.00");
    const QString p1 = linha("1.001.001.0001.0003", "01", "2024", QDate(2024, 3, 10), "54.00");
    const QString p2 = linha("1.001.001.0001.0003", "02", "2024", QDate(2024, 4, 10), "54.00");
    linha("1.001.001.0001.0003", "03", "2024", QDate(2024, 5, 10), "54.00");  // no stub of its own
    linha("1.001.001.0001.0003", "01", "2023", QDate(2023, 3, 10), "50.00");  // another year

    const iptu::testing::Impressao r = verso();
    ASSERT_EQ(r.paginas.size(), 2u);
    // One bar code on the sheet: the two stubs without a row print no bars.
    EXPECT_EQ(barrasLidas({r.paginas[0]}), QStringList{unica});
    // Stub order, and neither the third instalment nor the row of 2023 has slipped in.
    EXPECT_EQ(barrasLidas({r.paginas[1]}), (QStringList{p1, p2}));
    const QString texto = simples(r.texto);
    EXPECT_TRUE(texto.contains("O IPTU financia a cidade.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Pague na data certa."));
    EXPECT_TRUE(texto.contains("PREFEITURA MUNICIPAL DE BERLAVIA - IPTU 2024"));
    EXPECT_TRUE(texto.contains(iptu::testing::linhaDeTeste(unica)));
    EXPECT_TRUE(texto.contains("10/03/2024"));
    EXPECT_TRUE(texto.contains("108,00"));
    // Captions print on both sheets, even for stubs without a row: each appears twice.
    for (const QString& legenda : TFrm_CarneIPTUTOPADO_Verso::kParcelas) EXPECT_EQ(texto.count(legenda), 2) << legenda.toStdString();
    // Three stubs on each of two sheets.
    EXPECT_EQ(texto.count("VALOR COBRADO"), 6);
}

TEST_F(IPTUCovers, EarlierDebtWarningCountsOtherYearsFromTheFirstDebtYear)
{
    const QString aviso = QStringLiteral("Atenção, existe débito anterior procure a Prefeitura.");
    const QString um = QStringLiteral("1.001.001.0001.0001");
    // The printed year's own unpaid row must not raise the warning.
    linha(um, "00", "2024", QDate(2024, 3, 10), "108.00");
    linha(um, "01", "2018", QDate(2018, 3, 10), "50.00");                      // before the first debt year
    linha(um, "01", "2022", QDate(2022, 3, 10), "50.00", QDate(2022, 3, 1));  // paid
    EXPECT_FALSE(verso(um).texto.contains(aviso));
    // 2025 is not the printed year, is not before 2019 and is unpaid, so its 50.00 alone turns the
    // warning on.
    linha(um, "01", "2025", QDate(2025, 3, 10), "50.00");  // a later year still owed
    EXPECT_EQ(verso(um).texto.count(aviso), 1);
}
