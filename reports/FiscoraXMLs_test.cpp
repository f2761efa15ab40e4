/*
 * Tests the payments XML at two levels: through the window, with rows in the test database and
 * files in a folder, and through ConteudoXmlPagamentos alone, with payments built in memory. The
 * window tests share one path: rows are inserted, processa types the dates and clicks the button,
 * and the test then looks at the recorded messages, the folder, the gauge and arquivoGerado. A
 * step observer on BatchRun lets a test look at the disk, or throw, in the middle of a run.
 * Expected files are spelled out byte by byte, so a change of tag, line end or number format shows
 * up here.
 */
#include "core/runs/BatchRun.h"
#include "reports/FiscoraXMLs.h"
#include "framework/Error.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/ui/DataControls.h"
#include "reports/testing/RelatoriosFixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <unistd.h>
#include <QPushButton>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {

// A file that cannot be opened gives "<missing>" rather than no bytes, so a missing file is not
// taken for an empty one.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Digits only, so the same bytes serve as the value inserted and as the text expected in the file.
const QByteArray kBarras = "81670000001234500971234567890123456789012345";

// The bytes written so far to a file this process holds open in `pasta` (the safe save's temporary file, before it
// is put in its place); -1 when there is none.
qint64 bytesDoTemporario(const QString& pasta)
{
    // The links under /proc/self/fd hold resolved paths, so the folder's own links are resolved
    // before comparing. The closing slash keeps a sibling folder whose name merely begins the same
    // from matching. The folder must exist, or its canonical path is empty.
    const QString dentro = QFileInfo(pasta).canonicalFilePath() + QLatin1Char('/');
    const QDir descritores(QStringLiteral("/proc/self/fd"));
    // Searching the open descriptors finds the temporary file whatever name it was given.
    for (const QString& fd : descritores.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[4096];
        // readlink adds no terminating zero, so its count gives the length of the path. It fails
        // for a descriptor closed since the listing, such as the one that read this directory, and
        // that entry is skipped.
        const ssize_t n = ::readlink(descritores.filePath(fd).toLocal8Bit().constData(), alvo, sizeof alvo - 1);
        if (n <= 0) continue;
        const QString caminho = QString::fromLocal8Bit(alvo, n);
        // The size counts what has reached the file; bytes still gathered in the EscritaXml chunk
        // are not in it.
        if (caminho.startsWith(dentro)) return QFileInfo(descritores.filePath(fd)).size();
    }
    return -1;
}

}  // namespace

class XmlPagamentos : public RelatoriosFixture {
protected:
    // Cleared at the start of processa, so texts() holds the messages of the latest run alone.
    fw::testing::MessageRecorder mensagens;
    std::unique_ptr<TFrm_FiscoraXMLs> dialogo;
    // Has to be the folder visualiza builds from DiretorioSistema, or the tests would look in the
    // wrong place.
    QString pasta;

    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // A global that visualiza reads at each run; TearDown clears it so that this test's path
        // does not stay behind.
        core::DiretorioSistema = out.path();
        pasta = out.filePath(QStringLiteral("FiscoraXMLs"));
        // Neither visualiza nor GravaXmlPagamentos creates the folder, and QSaveFile needs it to
        // exist.
        QDir().mkpath(pasta);
        dialogo = std::make_unique<TFrm_FiscoraXMLs>();
        dialogo->show();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        dialogo.reset();
        core::DiretorioSistema.clear();
        RelatoriosFixture::TearDown();
    }
    // Goes through the button rather than visualiza, so the checks on the dates run too. The run
    // is over when click returns, and the caller can look at its results at once.
    void processa(const QString& inicio, const QString& fim)
    {
        mensagens.clear();
        dialogo->DataInicial->setText(inicio);
        dialogo->DataFinal->setText(fim);
        dialogo->Botao_Imprimir->click();
    }
    // One TLF instalment with its registration row. The instalment and year are fixed at '01' and
    // '2022', so the ID in the file is `inscricao` followed by 012022.
    void tlf(const QString& inscricao, const QString& valor, const QDate& liberacao)
    {
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES (?, 1)"), {inscricao});
        // An empty `valor` is bound as a typed null, not as an empty text, to store an amount that
        // is really missing.
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, BB_CBARRAS, N_PAGAMENTO, D_LIBERACAO) VALUES (?, '01', '2022', ?, ?, ?)"),
             {inscricao, QString::fromLatin1(kBarras), valor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(valor), liberacao});
    }
    // The name NomeArquivoXml gives for 01/03/2022 to 31/03/2022; a test using it must process
    // exactly those dates.
    QString arquivoMarco() const { return pasta + QStringLiteral("/Fiscora_01032022_a_31032022.xml"); }
};

// The expected day is fixed, so this holds only while the program's current date is 31/07/2022.
TEST_F(XmlPagamentos, OpensWithTodayAndFitsTheScreen)
{
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Fiscora XMLs"));
    EXPECT_EQ(dialogo->DataInicial->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_EQ(dialogo->DataFinal->displayText(), QStringLiteral("31/07/2022"));
    EXPECT_EQ(dialogo->Botao_Imprimir->text(), QStringLiteral("&Processar Arquivo"));
    EXPECT_EQ(dialogo->Gauge1->value(), 0);
    // frameGeometry includes the title bar and borders, and the height takes in the gauge row the
    // constructor adds to the grid.
    EXPECT_LE(dialogo->frameGeometry().width(), 1366);
    EXPECT_LE(dialogo->frameGeometry().height(), 768);
}

TEST_F(XmlPagamentos, WritesTheReleasesOfThePeriodInReleaseOrder)
{
    // The rows go in out of date order, with releases on both the first and the last day of the
    // period to show that its ends are included, and one on the day after to show where it stops.
    tlf(QStringLiteral("000123"), QStringLiteral("1234.50"), QDate(2022, 3, 15));
    tlf(QStringLiteral("000124"), QString(), QDate(2022, 3, 1));     // paid amount null: 0.00
    tlf(QStringLiteral("000125"), QStringLiteral("9.99"), QDate(2022, 4, 1));  // outside the period
    // This table's key has no instalment, so the ID is 000007 and 2021 run together. No bar code
    // is stored, which gives an empty element. Its table comes before OUTRASTAXAS in the union yet
    // its payment is written after, since the release date decides.
    exec(QStringLiteral("INSERT INTO ALVARADESMEMBRAMENTO (IDALVARA, ANO, N_PAGAMENTO, D_LIBERACAO) VALUES ('000007', '2021', 10, ?)"),
         {QDate(2022, 3, 31)});
    // The due date of 01/03 plays no part: the release on 20/03 places this payment between those
    // of 15/03 and 31/03.
    outraTaxa({.id = QStringLiteral("000009"), .ano = QStringLiteral("2022"), .valor = QStringLiteral("5,00"), .vencimento = QDate(2022, 3, 1),
               .pagamento = QDate(2022, 3, 20), .liberacao = QDate(2022, 3, 20)});

    QList<int> passos;  // the gauge counts the payments as they are written
    core::BatchRun::setStepObserver([&passos](int passo) { passos << passo; });
    processa(QStringLiteral("01/03/2022"), QStringLiteral("31/03/2022"));
    // The observer is static and holds a reference to `passos`, so it is removed before that list
    // goes out of scope.
    core::BatchRun::setStepObserver({});
    EXPECT_EQ(passos, (QList<int>{1, 2, 3, 4}));

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("XML Gerado com sucesso!")});
    EXPECT_EQ(dialogo->arquivoGerado(), arquivoMarco());
    // The ID 000124012022 is registration 000124, instalment 01 and year 2022 with nothing between
    // them.
    const QByteArray esperado =
        "<Fiscora>\r\n"
        "<Pagamento>\r\n<Codigo>005</Codigo>\r\n<Descricao>T L F</Descricao>\r\n<ID>000124012022</ID>\r\n"
        "<CodigoBarras>" + kBarras + "</CodigoBarras>\r\n<Data>01/03/2022</Data>\r\n<Valor>0.00</Valor>\r\n</Pagamento>\r\n"
        "<Pagamento>\r\n<Codigo>005</Codigo>\r\n<Descricao>T L F</Descricao>\r\n<ID>000123012022</ID>\r\n"
        "<CodigoBarras>" + kBarras + "</CodigoBarras>\r\n<Data>15/03/2022</Data>\r\n<Valor>1234.50</Valor>\r\n</Pagamento>\r\n"
        "<Pagamento>\r\n<Codigo>011</Codigo>\r\n<Descricao>OUTRAS TAXAS</Descricao>\r\n<ID>0000092022</ID>\r\n"
        "<CodigoBarras></CodigoBarras>\r\n<Data>20/03/2022</Data>\r\n<Valor>5.00</Valor>\r\n</Pagamento>\r\n"
        "<Pagamento>\r\n<Codigo>023</Codigo>\r\n<Descricao>ALVARA DESMEMBRAMENTO</Descricao>\r\n<ID>0000072021</ID>\r\n"
        "<CodigoBarras></CodigoBarras>\r\n<Data>31/03/2022</Data>\r\n<Valor>10.00</Valor>\r\n</Pagamento>\r\n"
        "</Fiscora>\r\n";
    EXPECT_EQ(conteudo(arquivoMarco()).toStdString(), esperado.toStdString());
    // During the run the gauge has the range 0 to 0; once the count is known, visualiza sets the
    // maximum to 4, the payments written.
    EXPECT_EQ(dialogo->Gauge1->value(), dialogo->Gauge1->maximum());
    EXPECT_EQ(dialogo->Gauge1->maximum(), 4);
}

TEST_F(XmlPagamentos, AnEmptyPeriodGivesTheTwoLines)
{
    // A period without payments is still a success: the opening and closing lines are written and
    // the file is put in place.
    processa(QStringLiteral("01/03/2022"), QStringLiteral("01/03/2022"));
    EXPECT_EQ(mensagens.last(), QStringLiteral("XML Gerado com sucesso!"));
    EXPECT_EQ(conteudo(pasta + QStringLiteral("/Fiscora_01032022_a_01032022.xml")), QByteArray("<Fiscora>\r\n</Fiscora>\r\n"));
}

// Every key column is required in this database, so a null key (an empty ID) is shown on the row itself.
TEST_F(XmlPagamentos, MarkupCharactersAreEscapedAndANullKeyGivesAnEmptyID)
{
    // A default Decimal stands for a null amount and comes out as 0.00.
    EXPECT_TRUE(reports::ConteudoXmlPagamentos({{QStringLiteral("001"), QStringLiteral("IPTU"), QString(), QString(), QDate(2022, 3, 1), {}}})
                    .contains("<Descricao>IPTU</Descricao>\r\n<ID></ID>\r\n<CodigoBarras></CodigoBarras>\r\n<Data>01/03/2022</Data>\r\n<Valor>0.00</Valor>"));
    // The ID loses its point, 1.2 becoming 12. Minus five cents tests the padding of small
    // amounts: two digits are written for the cents and at least one before the point, then the
    // sign, giving -0.05.
    const QByteArray xml = reports::ConteudoXmlPagamentos(
        {{QStringLiteral("011"), QStringLiteral("A & B <C>"), QStringLiteral("1.2"), QString(), QDate(2022, 3, 1), fw::Decimal::fromCents(-5)}});
    EXPECT_TRUE(xml.contains("<Descricao>A &amp; B &lt;C&gt;</Descricao>\r\n<ID>12</ID>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Valor>-0.05</Valor>")) << xml.constData();
}

TEST_F(XmlPagamentos, BadDatesAreRefusedAndNothingIsWritten)
{
    // One case per refusal: each date missing, each date impossible in the calendar, and two valid
    // dates in the wrong order.
    const struct {
        QString inicio, fim, mensagem;
    } casos[] = {
        {QString(), QStringLiteral("31/03/2022"), QStringLiteral("Atenção, procedimento cancelado!\nInforme Data Inicial.")},
        {QStringLiteral("01/03/2022"), QString(), QStringLiteral("Atenção, procedimento cancelado!\nInforme Data Final.")},
        {QStringLiteral("31/02/2022"), QStringLiteral("31/03/2022"), QStringLiteral("Atenção, data inicial inválida!\nInforme Data Inicial.")},
        {QStringLiteral("01/03/2022"), QStringLiteral("32/03/2022"), QStringLiteral("Atenção, data final inválida!\nInforme Data Final.")},
        {QStringLiteral("01/04/2022"), QStringLiteral("31/03/2022"), QStringLiteral("Atenção, data inicial > que data final!\nInforme Datas corretamente.")},
    };
    for (const auto& c : casos) {
        processa(c.inicio, c.fim);
        // Exactly one message per case: the first problem stops the run before anything else is
        // said.
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.inicio.toStdString() << " " << c.fim.toStdString();
    }
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}

// A file the run cannot replace (here a folder of that name, as the tests run with every permission): the reason
// is shown, nothing is left behind and what was there stays.
TEST_F(XmlPagamentos, AFailedWriteLeavesWhatWasThereAndSaysNothingWasWritten)
{
    // QSaveFile cannot put a file where a folder stands. The file inside the folder shows
    // afterwards whether its contents were touched.
    ASSERT_TRUE(QDir().mkpath(arquivoMarco()));
    QFile anterior(arquivoMarco() + QStringLiteral("/anterior.txt"));
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    tlf(QStringLiteral("000123"), QStringLiteral("1234.50"), QDate(2022, 3, 15));

    processa(QStringLiteral("01/03/2022"), QStringLiteral("31/03/2022"));

    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().endsWith(QStringLiteral("Nenhum arquivo foi gravado."))) << mensagens.last().toStdString();
    EXPECT_EQ(conteudo(anterior.fileName()), QByteArray("anterior"));
    // The folder is the sole entry left, so no temporary file remains beside it.
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(arquivoMarco()).fileName()});
    EXPECT_TRUE(dialogo->Botao_Imprimir->isEnabled());
    // visualiza stores the path only after a successful run, and this window has had none.
    EXPECT_TRUE(dialogo->arquivoGerado().isEmpty());
    EXPECT_EQ(dialogo->Gauge1->value(), 0);
}

// A long period is written as its payments are read: half-way, the temporary file beside the name holds the
// payments written so far while the earlier file stays under the name. A run stopped after that leaves the earlier
// file and nothing else; the next one writes the whole file, its bytes those of each payment in release order.
TEST_F(XmlPagamentos, ALongPeriodIsWrittenAsItsPaymentsAreReadAndPutInPlaceOnlyWhole)
{
    // A payment here takes about 180 bytes, so half of them make some 1.8 million, several times
    // the 192 KB chunk. With far fewer, nothing might have reached the file half-way and the lower
    // bound below would prove nothing.
    constexpr int kPagamentos = 20000;
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                        "INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES (LPAD(:I, 6, '0'), 1); "
                        "INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_PAGAMENTO, D_LIBERACAO) VALUES "
                        "(LPAD(:I, 6, '0'), '01', '2022', :I + 0.25, DATEADD(:I DAY TO DATE '2000-01-01')); "
                        "I = I + 1; END END").arg(kPagamentos));
    QByteArray esperado = "<Fiscora>\r\n";
    qsizetype metade = 0;  // the bytes of the first half of the payments
    for (int i = 1; i <= kPagamentos; ++i) {
        esperado += "<Pagamento>\r\n<Codigo>005</Codigo>\r\n<Descricao>T L F</Descricao>\r\n<ID>" +
                    QByteArray::number(i).rightJustified(6, '0') + "012022</ID>\r\n<CodigoBarras></CodigoBarras>\r\n<Data>" +
                    QDate(2000, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "</Data>\r\n<Valor>" +
                    QByteArray::number(i) + ".25</Valor>\r\n</Pagamento>\r\n";
        // Includes the opening line, as the temporary file does.
        if (i == kPagamentos / 2) metade = esperado.size();
    }
    esperado += "</Fiscora>\r\n";
    const QString arquivo = pasta + QStringLiteral("/Fiscora_01012000_a_31122060.xml");
    QFile anterior(arquivo);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();

    // The interrupted run comes first, so that "anterior" is still under the name when the second
    // run reaches its half. Steps count from 1, so a `paraEm` of 0 never stops a run.
    for (const int paraEm : {kPagamentos * 3 / 4, 0}) {
        // Stays -1 if the half is never reached, which fails the lower bound below.
        qint64 escritosNaMetade = -1;
        QByteArray sobONome;
        int passos = 0;
        core::BatchRun::setStepObserver([&](int passo) {
            passos = passo;
            // The step is reported after its payment has been composed and before the next row is
            // read, so exactly half of the payments have been handed to EscritaXml here.
            if (passo == kPagamentos / 2) {
                escritosNaMetade = bytesDoTemporario(pasta);
                sobONome = conteudo(arquivo);
            }
            // The error leaves through GravaXmlPagamentos, so its QSaveFile is destroyed without a
            // commit.
            if (passo == paraEm) throw fw::Error(QStringLiteral("interrompido"));
        });
        processa(QStringLiteral("01/01/2000"), QStringLiteral("31/12/2060"));
        core::BatchRun::setStepObserver({});

        // All but the last chunk of the first half is in the file by then.
        EXPECT_GE(escritosNaMetade, metade - 192 * 1024) << paraEm;
        // No more than the composed half can be there. The 192 * 1024 of the lower bound repeats
        // kPedaco of EscritaXml and has to change with it.
        EXPECT_LE(escritosNaMetade, metade) << paraEm;
        EXPECT_EQ(sobONome, QByteArray("anterior")) << paraEm;
        // Stopped or finished, the run has closed its temporary file.
        EXPECT_EQ(bytesDoTemporario(pasta), -1) << paraEm;
        EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(arquivo).fileName()});
        ASSERT_EQ(mensagens.texts().size(), 1);
        if (paraEm) {
            EXPECT_EQ(passos, paraEm);
            EXPECT_TRUE(mensagens.last().endsWith(QStringLiteral("Nenhum arquivo foi gravado."))) << mensagens.last().toStdString();
            EXPECT_EQ(conteudo(arquivo), QByteArray("anterior"));
            EXPECT_TRUE(dialogo->arquivoGerado().isEmpty());
            EXPECT_EQ(dialogo->Gauge1->value(), 0);
        } else {
            EXPECT_EQ(passos, kPagamentos);
            EXPECT_EQ(mensagens.last(), QStringLiteral("XML Gerado com sucesso!"));
            // Compared as a plain truth value, so a failure does not print megabytes of XML.
            EXPECT_TRUE(conteudo(arquivo) == esperado);
            EXPECT_EQ(dialogo->arquivoGerado(), arquivo);
            EXPECT_EQ(dialogo->Gauge1->maximum(), kPagamentos);
            EXPECT_EQ(dialogo->Gauge1->value(), kPagamentos);
        }
    }
}

// The payments cannot be read (a column of one member gone): the database's reason, the earlier file intact, no
// success message, the button enabled.
TEST_F(XmlPagamentos, ADatabaseErrorKeepsTheEarlierFileAndSaysNothingWasWritten)
{
    tlf(QStringLiteral("000123"), QStringLiteral("1234.50"), QDate(2022, 3, 15));
    // A first good run provides the earlier file, which the failed run must leave byte for byte
    // the same.
    processa(QStringLiteral("01/03/2022"), QStringLiteral("31/03/2022"));
    const QByteArray anterior = conteudo(arquivoMarco());
    ASSERT_TRUE(anterior.contains("<Valor>1234.50</Valor>"));

    // The union names this column, so the whole query fails although the table has no payment
    // here. That happens before GravaXmlPagamentos opens its file.
    exec(QStringLiteral("ALTER TABLE FEIRA_TARIMBA ALTER COLUMN D_LIBERACAO TO D_LIBERACAO_ANTIGA"));
    processa(QStringLiteral("01/03/2022"), QStringLiteral("31/03/2022"));
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.last().contains(QStringLiteral("D_LIBERACAO"))) << mensagens.last().toStdString();
    EXPECT_TRUE(mensagens.last().endsWith(QStringLiteral("Nenhum arquivo foi gravado.")));
    EXPECT_EQ(conteudo(arquivoMarco()), anterior);
    EXPECT_TRUE(dialogo->Botao_Imprimir->isEnabled());
}

// The whole file of one payment, each value as its Windows-1252 bytes: letters and signs of the code page, markup
// escaped, only the key's digits, the amount rounded half away from zero to the cent, the year in four digits.
TEST(XmlPagamentosConteudo, EachValueIsWrittenAsItsBytes)
{
    // The second case mixes both routes to a byte: É, ã and Ç are written directly, while the dash
    // and the euro sign go through the Windows-1252 encoder to 96 and 80. Its key keeps 123 and
    // drops the superscript two, which is not an ASCII digit; 1.005 rounds to 1.01. In the third,
    // -0.004 rounds to zero cents and so carries no sign, and an invalid date leaves its element
    // empty. In the last, the half cent rounds away from zero, carrying -98765432109.995 to
    // -98765432110.00.
    const struct {
        reports::PagamentoXml pagamento;
        QByteArray codigo, descricao, id, barras, data, valor;
    } casos[] = {
        {{QStringLiteral("001"), QStringLiteral("IPTU"), QStringLiteral("0001230012022"), QString(), QDate(2022, 3, 1),
          fw::Decimal::fromString(QStringLiteral("1234.5"))},
         "001", "IPTU", "0001230012022", "", "01/03/2022", "1234.50"},
        {{QStringLiteral("021"), QStringLiteral("CEMITÉRIO São João – Ç €"), QStringLiteral("A-12/B.3 ²"), QStringLiteral("816 & <x>"),
          QDate(99, 12, 31), fw::Decimal::fromString(QStringLiteral("1.005"))},
         "021", "CEMIT\xC9RIO S\xE3o Jo\xE3o \x96 \xC7 \x80", "123", "816 &amp; &lt;x&gt;", "31/12/0099", "1.01"},
        {{QString(), QString(), QString(), QString(), QDate(), fw::Decimal::fromString(QStringLiteral("-0.004"))},
         "", "", "", "", "", "0.00"},
        {{QStringLiteral("018"), QStringLiteral("IPTU PARCELAMENTO"), QStringLiteral("77"), QString(), QDate(9999, 1, 2),
          fw::Decimal::fromString(QStringLiteral("-98765432109.995"))},
         "018", "IPTU PARCELAMENTO", "77", "", "02/01/9999", "-98765432110.00"},
    };
    for (const auto& c : casos) {
        const QByteArray esperado = "<Fiscora>\r\n<Pagamento>\r\n<Codigo>" + c.codigo + "</Codigo>\r\n<Descricao>" + c.descricao +
                                    "</Descricao>\r\n<ID>" + c.id + "</ID>\r\n<CodigoBarras>" + c.barras +
                                    "</CodigoBarras>\r\n<Data>" + c.data + "</Data>\r\n<Valor>" + c.valor +
                                    "</Valor>\r\n</Pagamento>\r\n</Fiscora>\r\n";
        EXPECT_EQ(reports::ConteudoXmlPagamentos({c.pagamento}).toStdString(), esperado.toStdString()) << c.descricao.constData();
    }
    // A character Windows-1252 has no byte for stops the file, naming it.
    try {
        // The error leaves ConteudoXmlPagamentos itself, so the caller gets no partial content.
        reports::ConteudoXmlPagamentos({{QStringLiteral("001"), QStringLiteral("IPTU \u0101"), QString(), QString(), QDate(), {}}});
        ADD_FAILURE() << "no error";
    } catch (const fw::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+0101"))) << e.message().toStdString();
    }
}
