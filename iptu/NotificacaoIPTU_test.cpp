/*
 * Checks the IPTU notice from the sums of a single debt up to the printed pages. Two tests need no
 * database: one works out updated debts by hand, the other compares the two notice texts. The
 * others seed properties, IPTU rows and agreement instalments, print at a fixed moment and read
 * the captured text. The fixture's price indices and dated fees are chosen so that an index or a
 * fee taken from the wrong date changes the expected amounts.
 */
#include "iptu/NotificacaoIPTU.h"
#include "core/notices/FamiliasNotificacao.h"
#include "core/testing/RecordFormFixture.h"
#include "core/testing/ValoresVigentesSeed.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "registers/testing/ImovelSeed.h"
#include <QBuffer>

using namespace iptu;
using iptu::testing::capturaImpressao;
using iptu::testing::simples;
using registers::testing::dinheiro;
using registers::testing::semeiaImovel;
using registers::testing::semeiaIPTU;

namespace {

// Takes amounts as text, so the expected values are exact and no binary fraction is involved.
fw::Money m(const char* texto) { return fw::Money::fromString(QString::fromLatin1(texto)); }

// `c()` is the fixture's connection, `acordo` seeds agreement instalments and `imprime` prints the
// whole range. The range and years are fixed there, so a test changes the outcome through its
// rows, the moment and the text kind.
class IPTUNotices : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::CNPJPrefeitura = QStringLiteral("11.222.333/0001-81");
        core::AnoTrabalho = QStringLiteral("2022");
        c().execute("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO, SETOR, ENDERECO, ESTADO) VALUES (:C, 'PREFEITURA MUNICIPAL DE BERLAVIA', "
                    "'SETOR DE ARRECADACAO', 'RUA DA MATRIZ 1', 'ESTADO DO PARANA')",
                    {{"C", core::CNPJPrefeitura}});
        // January adds up to 1.50 and February to 1.50, the 3.00 expected as correction for a
        // January debt. March is the month of the reference date and must not count; its 9.00 is
        // large enough to show at once if it does.
        for (const auto& [tabela, mes, percentual] : {std::tuple{"IGPM", "01", "1.00"}, std::tuple{"IPCA", "01", "0.50"},
                                                      std::tuple{"IGPM", "02", "0.80"}, std::tuple{"IPCA", "02", "0.70"},
                                                      std::tuple{"IGPM", "03", "9.00"}})
            c().execute(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (:M, '2022', :P)").arg(tabela),
                        {{"M", mes}, {"P", dinheiro(percentual)}});
        // On 15 March 2022 the second fee, 5.00, is in force: the first has been replaced and the
        // third starts five days later.
        core::testing::valorDatado(c(), "TEXPEDIENTE", "N_VALOR", 1, "4.00", QDate(2021, 1, 1));
        core::testing::valorDatado(c(), "TEXPEDIENTE", "N_VALOR", 2, "5.00", QDate(2022, 3, 1));
        core::testing::valorDatado(c(), "TEXPEDIENTE", "N_VALOR", 3, "7.00", QDate(2022, 3, 20));  // after today
    }
    void TearDown() override
    {
        core::AnoTrabalho.clear();
        core::CNPJPrefeitura.clear();
        RecordFormFixture::TearDown();
    }
    fw::data::Connection& c() { return *dm.KDConnection; }

    // The agreement's own row is written only the first time its number is used; later calls with
    // that number add just an instalment, and their `imovel` is then ignored. The agreement's year
    // is always 2021, while the instalment's year comes from `ano`.
    void acordo(const char* numero, const char* imovel, const char* parcela, const QDate& vencimento, const char* valor,
                const char* ano = "2022")
    {
        if (c().scalar("SELECT COUNT(*) FROM SUPER_IPTU2 WHERE IDREGISTRO = :R", {{"R", numero}}).toInt() == 0)
            c().execute("INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL, ANO) VALUES (:R, :I, '2021')", {{"R", numero}, {"I", imovel}});
        c().execute("INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                    "VALUES (:R, :A, :P, :V, :V, :D)",
                    {{"R", numero}, {"A", ano}, {"P", parcela}, {"V", dinheiro(valor)}, {"D", vencimento}});
    }

    // The notices of the whole range, printed at `agora`, years 2022 back to 2017.
    iptu::testing::Impressao imprime(const QDateTime& agora, TextoNotificacao texto = TextoNotificacao::Pagamento)
    {
        return capturaImpressao([&] {
            std::unique_ptr<TFrm_Notificacao_IPTU> form = texto == TextoNotificacao::Pagamento
                                                              ? std::make_unique<TFrm_Notificacao_IPTU>()
                                                              : std::make_unique<TFrm_Notificacao_IPTU_02>();
            // Set before abre, which takes the debts' date and the moment of the print from it.
            form->agora = agora;
            // The limits are compared as text, so "0" to "9" takes in the seeded keys, which start
            // with "1".
            form->abre("0", "9", {"2022", "2021", "2020", "2019", "2018", "2017"});
            form->mostra(nullptr);
        });
    }
};

const QDateTime kHoje(QDate(2022, 3, 15), QTime(10, 0));

}  // namespace

// The reference date for 15 March is 28 March. For a debt of 100.00 due on 10 January, 2.00 fine,
// 2.00 interest, 3.00 correction and the 5.00 fee give 112.00. A debt due on 20 March is 8 days
// late within the same month, so only the fine joins the fee: 107.00. Without lateness or without
// a due date the fee alone is added: 105.00.
TEST(NoticeLine, UpdatesToTheReferenceDateAndAddsTheFee)
{
    core::IndicesPreco indices;
    // Two entries for one month add up, and so do the months: 1.50 and 1.50 give 3.00, where
    // compounding them would give 3.02.
    for (const auto& [mes, p] : {std::pair{"01", "1.00"}, {"01", "0.50"}, {"02", "0.80"}, {"02", "0.70"}, {"03", "9.00"}})
        indices.adiciona(mes, "2022", fw::Decimal::fromString(p));
    const QDate r = core::DataReferenciaNotificacao(QDate(2022, 3, 15), 2022);
    const struct {
        QDate vencimento;
        const char *multa, *juros, *correcao, *total;
    } casos[] = {
        {QDate(2022, 1, 10), "2.00", "2.00", "3.00", "112.00"},  // t 77
        {QDate(2022, 3, 20), "2.00", "0", "0", "107.00"},        // t 8, same month as R
        {QDate(2022, 3, 28), "0", "0", "0", "105.00"},           // due on R: not late
        {QDate(), "0", "0", "0", "105.00"},                      // no due date
    };
    for (const auto& c : casos) {
        const core::DebitoAtualizado l =
            core::AtualizaValorDebito(m("100.00"), c.vencimento, r, indices, core::ParametrosNotificacaoIPTU(m("5.00")));
        EXPECT_EQ(l.valor, m("100.00"));
        EXPECT_EQ(l.multa, m(c.multa)) << c.vencimento.toString().toStdString();
        EXPECT_EQ(l.juros, m(c.juros));
        EXPECT_EQ(l.correcao, m(c.correcao));
        EXPECT_EQ(l.taxa, m("5.00"));
        EXPECT_EQ(l.total, m(c.total));
    }
}

TEST(NoticeText, TheTwoTextsDifferOnlyInTheirParagraph)
{
    const QString empresa = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
    QString um = TextoNotificacaoHtml(TextoNotificacao::Pagamento, empresa);
    QString dois = TextoNotificacaoHtml(TextoNotificacao::Comparecimento, empresa);
    EXPECT_NE(um, dois);
    EXPECT_TRUE(um.contains(QStringLiteral("<b><u>EXECUÇÃO JUDICIAL</u></b>")));
    EXPECT_TRUE(um.contains(QStringLiteral("outorgadas  pelo  Código  Tributário")));  // double blanks as written
    // The name appears once in each of the two paragraphs that take it as an argument.
    EXPECT_EQ(um.count(empresa), 2);
    // The paragraph is escaped before the search because the HTML holds it in that form. If it
    // were not found, the texts would still differ and the last comparison would fail.
    um.replace(PrimeiroParagrafo(TextoNotificacao::Pagamento, empresa).toHtmlEscaped(), QStringLiteral("#"));
    dois.replace(PrimeiroParagrafo(TextoNotificacao::Comparecimento, empresa).toHtmlEscaped(), QStringLiteral("#"));
    EXPECT_EQ(um, dois);
}

// One overdue IPTU row, one paid row and one agreement instalment due on the day of the print,
// with each printed amount worked out by hand.
TEST_F(IPTUNotices, KnownAnswerLinesSumsTitleAndText)
{
    semeiaImovel(c(), "1.001.001.0001.0001");
    semeiaIPTU(c(), "1.001.001.0001.0001", "01", "2022", QDate(2022, 1, 10), "100.00");
    semeiaIPTU(c(), "1.001.001.0001.0001", "02", "2021", QDate(2021, 12, 10), "50.00", QDate(2021, 12, 1));  // paid
    acordo("000007", "1.001.001.0001.0001", "001", QDate(2022, 3, 15), "40.00");  // due today: listed

    const iptu::testing::Impressao r = imprime(kHoje);
    ASSERT_TRUE(r.mostrada);
    const QString texto = simples(r.texto);
    EXPECT_TRUE(texto.contains("N O T I F I C A Ç Ã O - 0001/2022")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("PREFEITURA MUNICIPAL DE BERLAVIA"));
    EXPECT_TRUE(texto.contains("Inscrição : 1.001.001.0001.0001"));
    // Read from the captured text with its line breaks, which shows that the address fits on a
    // single line.
    const QStringList endereco = r.texto.split('\n').filter(QString::fromUtf8("Endereço :"));
    ASSERT_EQ(endereco.size(), 1);
    EXPECT_TRUE(endereco[0].simplified().endsWith("RUA DAS FLORES 1 N 12")) << endereco[0].toStdString();  // one line
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 1"));
    EXPECT_TRUE(texto.contains("EXECUÇÃO JUDICIAL"));
    EXPECT_TRUE(texto.contains("proceder o pagamento do débito"));
    EXPECT_TRUE(texto.contains("Fiscal de Tributos"));
    // The IPTU row (agreement "0", instalment "1"), then the agreement instalment due today: 28/03 is 13 days on,
    // fine only. The fee is the one in force today (5,00), on every line.
    EXPECT_TRUE(texto.contains("0 1 2022 100,00 2,00 2,00 3,00 5,00 112,00")) << texto.toStdString();
    // 2% of 40,00 is 0,80, and with the 5,00 fee the line comes to 45,80. There is no interest or
    // correction, since the due date and the reference date are both in March.
    EXPECT_TRUE(texto.contains("000007 001 2022 40,00 0,80 0,00 0,00 5,00 45,80"));
    EXPECT_LT(texto.indexOf("0 1 2022"), texto.indexOf("000007 001"));  // same year and instalment: by agreement
    // The columns add up over both lines: 100,00 and 40,00 give 140,00, the fee counts twice, and
    // 112,00 plus 45,80 gives 157,80.
    EXPECT_TRUE(texto.contains("140,00 2,80 2,00 3,00 10,00 157,80"));
    // The paid row of 2021 must leave no line behind.
    EXPECT_FALSE(texto.contains("50,00"));
}

// Seven properties each stand for one case, and only the first and the fifth may get a notice. The
// owner's name ends in the property's number, which is how the printed text tells them apart.
TEST_F(IPTUNotices, OnlyPropertiesWithAnOpenOverdueDebtGetANotice)
{
    const QDate vencido(2022, 2, 10);
    for (int i = 1; i <= 7; ++i) semeiaImovel(c(), QStringLiteral("1.001.001.0001.000%1").arg(i), i);
    semeiaIPTU(c(), "1.001.001.0001.0001", "01", "2022", vencido, "30.00");                      // notice
    semeiaIPTU(c(), "1.001.001.0001.0002", "01", "2022", vencido, "30.00", QDate(2022, 2, 1));   // paid
    semeiaIPTU(c(), "1.001.001.0001.0003", "01", "2022", QDate(2022, 4, 10), "30.00");           // not due yet
    semeiaIPTU(c(), "1.001.001.0001.0004", "01", "2022", vencido, "5.00");                       // fees only
    // With no amount left, the fee would be the only thing to charge, and that alone must not
    // produce a notice.
    c().execute("UPDATE IPTU SET N_VALOR = 0 WHERE IDIMOVEL = '1.001.001.0001.0004'");
    acordo("000001", "1.001.001.0001.0005", "001", vencido, "20.00");                             // notice
    // 2016 lies just outside the years 2017 to 2022 passed to the print.
    semeiaIPTU(c(), "1.001.001.0001.0006", "01", "2016", vencido.addYears(-6), "30.00");         // older than the six years
    semeiaIPTU(c(), "1.001.001.0001.0007", "01", "2022", vencido, "30.00");
    c().execute("UPDATE IMOVEIS SET ISENTOIMUNE = 'S' WHERE IDIMOVEL = '1.001.001.0001.0007'");   // exempt

    const iptu::testing::Impressao r = imprime(kHoje);
    const QString texto = simples(r.texto);
    EXPECT_EQ(texto.count("Proprietário :"), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 1"));
    EXPECT_TRUE(texto.contains("JOSE DA SILVA 5"));
    EXPECT_EQ(r.paginas.size(), 2u);  // one notice a page
    // The second notice of the same print takes the next number.
    EXPECT_TRUE(texto.contains("0002/2022"));

    // Printed on the last day before the due date, property 3's row is not yet overdue either way.
    EXPECT_FALSE(simples(imprime(QDateTime(QDate(2022, 4, 9), QTime(23, 0))).texto).contains("JOSE DA SILVA 3"));
    // A row counts from its due date on, not from the day after, in line with the agreement
    // instalment due on 15 March in the test above.
    EXPECT_TRUE(simples(imprime(QDateTime(QDate(2022, 4, 10), QTime(8, 0))).texto).contains("JOSE DA SILVA 3"));
}

// Two properties give the numbers 0001 and 0002, and saving the same preview again has to produce
// the same two.
TEST_F(IPTUNotices, EveryPrintNumbersFromOneAgainAndTextTwoHasItsOwnParagraph)
{
    semeiaImovel(c(), "1.001.001.0001.0001", 1);
    semeiaImovel(c(), "1.001.001.0001.0002", 2);
    for (const char* imovel : {"1.001.001.0001.0001", "1.001.001.0001.0002"})
        semeiaIPTU(c(), imovel, "01", "2022", QDate(2022, 1, 10), "100.00");

    QTemporaryDir pasta;
    QStringList textos;
    // Each saveAs writes the report out once more, so a counter that was not reset would number
    // the second file from 0003 and the texts would differ.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        for (const char* nome : {"a.pdf", "b.pdf"}) {
            preview.saveAs(fw::report::ExportFormat::Pdf, pasta.filePath(nome));
            textos << simples(core::testing::pdfText(pasta.filePath(nome)));
        }
    });
    TFrm_Notificacao_IPTU_02 form;
    form.agora = kHoje;
    form.abre("0", "9", {"2022", "2021", "2020", "2019", "2018", "2017"});
    form.mostra(nullptr);
    // The lambda refers to the folder and the list of this test, so it is taken out before they
    // go.
    fw::report::ReportPreview::setInterceptor(anterior);

    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], textos[1]);
    EXPECT_EQ(textos[0].count("N O T I F I C A Ç Ã O - 0001/2022"), 1);
    EXPECT_EQ(textos[0].count("N O T I F I C A Ç Ã O - 0002/2022"), 1);
    EXPECT_TRUE(textos[0].contains("quitar o débito em Aberto."));
    EXPECT_FALSE(textos[0].contains("proceder o pagamento do débito"));
}

// Sixty instalments make a single property's notice run onto a second page. The number belongs to
// the page, not the property: the one notice shows both 0001 and 0002.
TEST_F(IPTUNotices, LogoAndANoticeRunningOverAPageTakesTwoNumbers)
{
    QImage logo(30, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "JPEG"));
    c().execute("UPDATE ORGAO SET B_LOGOMARCA = :L", {{"L", jpeg}});
    semeiaImovel(c(), "1.001.001.0001.0001");
    // Instalments "001" to "060" fall due one day after another, from 11 January to 11 March 2021.
    // They share one agreement number, so acordo creates that agreement only once.
    for (int i = 1; i <= 60; ++i)
        acordo("000003", "1.001.001.0001.0001", QString::number(i).rightJustified(3, '0').toLatin1().constData(),
               QDate(2021, 1, 10).addDays(i), "10.00", "2021");

    const iptu::testing::Impressao r = imprime(kHoje);
    ASSERT_EQ(r.paginas.size(), 2u);
    bool logoImpresso = false;
    // Looks only for a picture that has an image, on the first page; its place and size are not
    // checked.
    for (const auto& banda : r.paginas[0].bands)
        for (const auto& item : banda.items) logoImpresso |= item.type == fw::report::PageItem::Type::Picture && !item.image.isNull();
    EXPECT_TRUE(logoImpresso);
    const QString texto = simples(r.texto);
    EXPECT_TRUE(texto.contains("0001/2022"));
    EXPECT_TRUE(texto.contains("0002/2022"));
    // The signature closes the notice, so it is printed once, on the page numbered 0002, and not
    // at the foot of each page.
    EXPECT_EQ(texto.count("Fiscal de Tributos"), 1);
    EXPECT_LT(texto.indexOf("0002/2022"), texto.indexOf("Fiscal de Tributos"));
    // Sixty times 10,00 is 600,00, and the 2% fine of 0,20 on each comes to 12,00: the totals
    // cover both pages.
    EXPECT_TRUE(texto.contains("Totais : 600,00 12,00")) << texto.toStdString();
}
