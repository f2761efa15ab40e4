#include "core/charges/Frm_MandaBradesco.h"
#include "core/Globals.h"
#include "core/charges/RemessaBradesco.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/SystemDatabase.h"
#include "framework/text/Win1252.h"
#include <QApplication>
#include "framework/testing/Typing.h"
#include "framework/ui/DateEdit.h"
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::CobrancaRemessaBradesco;
using fw::Decimal;

namespace {

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Beside this file; __FILE__ is relative to the build folder (the test's parent) when the compiler was given a
// relative path, as ccache does.
QString golden(const char* nome)
{
    const QString fonte = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(QStringLiteral(__FILE__));
    return QFileInfo(fonte).dir().filePath(QStringLiteral("testdata/") + QLatin1String(nome));
}

// Characters `de` to `ate` (1-based, both included) of a record.
QString pos(const QString& registro, int de, int ate)
{
    return registro.mid(de - 1, ate - de + 1);
}

struct RegistrosBradesco : ::testing::Test {
    void SetUp() override
    {
        core::CodigoEmpresaBradesco = QStringLiteral("4567890");
        core::NomePrefeituraAbreviado = QStringLiteral("Prefeitura Municipal de São José do Exemplo");
    }
};

CobrancaRemessaBradesco pessoa()
{
    CobrancaRemessaBradesco c;
    c.documento = QStringLiteral("000123");
    c.valorFinal = Decimal::fromString(QStringLiteral("1234.5"));
    c.vencimento = QDate(2022, 3, 10);
    c.emissao = QDate(2022, 3, 1);
    c.bradesco06 = QStringLiteral("00090123400123457");
    c.bradesco07 = QStringLiteral("1234567890123456789012345");
    c.bradesco11 = QStringLiteral("12345678901");
    c.bradesco12 = QStringLiteral("P");
    c.tipo = QStringLiteral("01");
    c.contribuinte = QStringLiteral("José da Conceição Açaí");
    c.cpf = QStringLiteral("123.456.789-09");
    c.cnpj = QStringLiteral("99.999.999/9999-99");
    c.endereco = QStringLiteral("Rua São João, 100");
    c.cep = QStringLiteral("12345-678");
    return c;
}

CobrancaRemessaBradesco organizacao()
{
    CobrancaRemessaBradesco c;
    c.documento = QStringLiteral("000000");
    c.valorFinal = Decimal::fromString(QStringLiteral("99.99"));
    c.vencimento = QDate(2022, 3, 31);
    c.emissao = QDate(2022, 3, 31);
    c.bradesco06 = QStringLiteral("00090123400123457");
    c.bradesco07 = QStringLiteral("ABC");
    c.bradesco11 = QStringLiteral("00000000042");
    c.bradesco12 = QStringLiteral("0");
    c.tipo = QStringLiteral("02");
    c.contribuinte = QStringLiteral("Associação dos Produtores Rurais do Vale do Rio Verde");
    c.cnpj = QStringLiteral("12.345.678/0001-95");
    c.endereco = QStringLiteral("Avenida Brasil");
    return c;
}

}  // namespace

TEST_F(RegistrosBradesco, FileNameIsCbDayMonthNumberRem)
{
    EXPECT_EQ(core::NomeArquivoRemessaBradesco(QStringLiteral("050322"), QStringLiteral("0000012")),
              QStringLiteral("CB05030000012.REM"));
}

TEST_F(RegistrosBradesco, TwoChargesMatchTheGoldenFile)
{
    const QByteArray conteudo =
        core::ConteudoRemessaBradesco(QStringLiteral("050322"), QStringLiteral("0000012"), {pessoa(), organizacao()});
    EXPECT_EQ(conteudo, leArquivo(golden("CB05030000012.REM")));
    const QList<QByteArray> linhas = conteudo.split('\n');
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas.last().isEmpty());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(linhas[i].size(), 401) << "line " << i + 1;
        EXPECT_TRUE(linhas[i].endsWith('\r'));
    }
}

TEST_F(RegistrosBradesco, HeaderPositions)
{
    const QString h = core::RegistroHeaderBradesco(QStringLiteral("050322"), QStringLiteral("0000012"));
    ASSERT_EQ(h.size(), 400);
    const struct { int de, ate; const char* esperado; } campos[] = {
        {1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 26, "COBRANCA       "},
        {27, 46, "00000000000004567890"}, {47, 76, "PREFEITURA MUNICIPAL DE SAO JO"}, {77, 79, "237"},
        {80, 94, "Bradesco       "}, {95, 100, "050322"}, {101, 108, "        "}, {109, 110, "MX"},
        {111, 117, "0000012"}, {395, 400, "000001"},
    };
    for (const auto& c : campos) EXPECT_EQ(pos(h, c.de, c.ate), QLatin1String(c.esperado)) << c.de << "-" << c.ate;
    EXPECT_EQ(pos(h, 118, 394).trimmed(), QString());
}

TEST_F(RegistrosBradesco, DetailPositions)
{
    const QString d = core::RegistroDetalheBradesco(pessoa(), 2);
    ASSERT_EQ(d.size(), 400);
    const struct { int de, ate; const char* esperado; } campos[] = {
        {1, 1, "1"}, {2, 20, "                   "}, {21, 37, "00090123400123457"},
        {38, 62, "1234567890123456789012345"}, {63, 65, "237"}, {66, 66, "0"}, {67, 70, "0000"},
        {71, 81, "12345678901"}, {82, 82, "P"}, {83, 92, "0000000000"}, {93, 93, "2"}, {94, 94, "N"},
        {95, 105, "           "}, {106, 106, "2"}, {107, 108, "  "}, {109, 110, "01"}, {111, 120, "0000000123"},
        {121, 126, "100322"}, {127, 139, "0000000123450"}, {140, 142, "000"}, {143, 147, "00000"}, {148, 149, "12"},
        {150, 150, "N"}, {151, 156, "010322"}, {157, 160, "0000"}, {161, 173, "0000000000000"}, {174, 179, "100322"},
        {180, 218, "000000000000000000000000000000000000000"}, {219, 220, "01"}, {221, 234, "00012345678909"},
        {235, 274, "JOSE DA CONCEICAO ACAI                  "}, {275, 314, "RUA SAO JOAO, 100                       "},
        {315, 326, "            "}, {327, 331, "12345"}, {332, 334, "678"}, {395, 400, "000002"},
    };
    for (const auto& c : campos) EXPECT_EQ(pos(d, c.de, c.ate), QLatin1String(c.esperado)) << c.de << "-" << c.ate;
    EXPECT_EQ(pos(d, 335, 394).trimmed(), QString());
    // Any other type takes the CNPJ; an alphanumeric one with its letters, as the layout now allows.
    EXPECT_EQ(pos(core::RegistroDetalheBradesco(organizacao(), 3), 221, 234), QStringLiteral("12345678000195"));
    core::CobrancaRemessaBradesco alfanumerica = organizacao();
    alfanumerica.cnpj = QStringLiteral("12.ABC.345/01DE-35");
    const QString registro = core::RegistroDetalheBradesco(alfanumerica, 3);
    EXPECT_EQ(registro.size(), 400);
    EXPECT_EQ(pos(registro, 219, 234), QStringLiteral("0212ABC34501DE35"));
}

TEST_F(RegistrosBradesco, TrailerCountsDetailsPlusTwo)
{
    const QString t = core::RegistroTrailerBradesco(4);
    ASSERT_EQ(t.size(), 400);
    EXPECT_EQ(pos(t, 1, 1), QStringLiteral("9"));
    EXPECT_EQ(pos(t, 2, 394).trimmed(), QString());
    EXPECT_EQ(pos(t, 395, 400), QStringLiteral("000004"));
}

TEST_F(RegistrosBradesco, OverlongValuesAreCutWithoutShiftingTheRest)
{
    CobrancaRemessaBradesco c = pessoa();
    c.bradesco07 = QString(40, QLatin1Char('7'));
    c.contribuinte = QString(60, QLatin1Char('N'));
    c.endereco = QStringLiteral("Rua\r\nQuebrada ") + QString(60, QLatin1Char('E'));
    const QString d = core::RegistroDetalheBradesco(c, 2);
    ASSERT_EQ(d.size(), 400);
    EXPECT_EQ(pos(d, 38, 62), QString(25, QLatin1Char('7')));
    EXPECT_EQ(pos(d, 63, 65), QStringLiteral("237"));
    EXPECT_EQ(pos(d, 121, 126), QStringLiteral("100322"));
    EXPECT_EQ(pos(d, 235, 274), QString(40, QLatin1Char('N')));
    EXPECT_EQ(pos(d, 275, 282), QStringLiteral("RUA  QUE"));
    EXPECT_EQ(pos(d, 395, 400), QStringLiteral("000002"));
    EXPECT_FALSE(d.contains(QLatin1Char('\n')));
}

// A number is never cut nor written without its sign: the record is refused, naming the charge and the field.
TEST_F(RegistrosBradesco, NumbersThatDoNotFitAndNegativeAmountsAreRefused)
{
    const struct {
        void (*muda)(CobrancaRemessaBradesco&);
        const char* mensagem;
    } casos[] = {
        {[](CobrancaRemessaBradesco& c) { c.valorFinal = Decimal::fromString("100000000000.00"); },
         "Cobrança documento 000123, nosso número 12345678901: o campo Valor (10000000000000) tem mais de 13 dígitos."},
        {[](CobrancaRemessaBradesco& c) { c.valorFinal = Decimal::fromString("-10.5"); },
         "Cobrança documento 000123, nosso número 12345678901: o campo Valor é negativo (-10,50)."},
        {[](CobrancaRemessaBradesco& c) { c.documento = "12345678901"; },
         "Cobrança documento 12345678901, nosso número 12345678901: o campo Documento (12345678901) tem mais de 10 dígitos."},
        {[](CobrancaRemessaBradesco& c) { c.bradesco11 = "123456789012"; },
         "Cobrança documento 000123, nosso número 123456789012: o campo Nosso Número (123456789012) tem mais de 11 dígitos."},
        {[](CobrancaRemessaBradesco& c) { c.cep = "12345-6789"; },
         "Cobrança documento 000123, nosso número 12345678901: o campo CEP (12345-6789) tem mais de 8 dígitos."},
    };
    for (const auto& caso : casos) {
        CobrancaRemessaBradesco c = pessoa();
        caso.muda(c);
        try {
            core::RegistroDetalheBradesco(c, 2);
            ADD_FAILURE() << caso.mensagem;
        } catch (const fw::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    EXPECT_THROW(core::RegistroHeaderBradesco(QStringLiteral("050322"), QStringLiteral("12345678")), fw::Error);
}

TEST_F(RegistrosBradesco, MissingDatesAndCepAreZeros)
{
    CobrancaRemessaBradesco c = organizacao();
    c.emissao = QDate();
    const QString d = core::RegistroDetalheBradesco(c, 3);
    ASSERT_EQ(d.size(), 400);
    EXPECT_EQ(pos(d, 151, 156), QStringLiteral("000000"));
    EXPECT_EQ(pos(d, 327, 334), QStringLiteral("00000000"));
}

// The dialogs on a real database: the charges, the folder, the file and the messages.
struct RemessaBradesco : RegistrosBradesco {
    fw::testing::SystemDatabase banco;
    QTemporaryDir pasta;
    std::unique_ptr<core::TdmPrincipal> dm;
    fw::testing::MessageRecorder mensagens;

    void SetUp() override
    {
        RegistrosBradesco::SetUp();
        dm = std::make_unique<core::TdmPrincipal>();
        fw::data::Connection& c = *dm->KDConnection;
        banco.openWith(c);
        core::DiretorioSistema = pasta.path();
        core::AnoTrabalho = QStringLiteral("2022");
        core::PastaRemessa.clear();
        const QStringList sql = {
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CPF, CNPJ, ENDERECO, CEP) VALUES "
            "(1, 'José da Conceição Açaí', 'F', '123.456.789-09', '99.999.999/9999-99', 'Rua São João, 100', '12345-678')",
            "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO, CNPJ, ENDERECO) VALUES "
            "(2, 'Associação dos Produtores Rurais do Vale do Rio Verde', 'J', '12.345.678/0001-95', 'Avenida Brasil')",
            "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)",
            "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, BRADESCO_06, BRADESCO_07, BRADESCO_11,"
            " BRADESCO_12) VALUES ('1.001.001.0001.0001', '01', '2022', 1234.50, '2022-03-10', '00090123400123457',"
            " '1234567890123456789012345', '12345678901', 'P')",
            "INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES"
            " ('1.001.001.0001.0001', '01', '2021', 10.00, '2022-03-10')",
            "INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO, D_EMISSAO, BRADESCO_06,"
            " BRADESCO_07, BRADESCO_11, BRADESCO_12) VALUES ('000007', '2022', 2, 99.99, '2022-03-10', '2022-03-01',"
            " '00090123400123457', 'ABC', '00000000042', '0')",
            "INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) VALUES"
            " ('000008', '2022', 2, 50.00, '2022-03-10', '2022-03-09')",
        };
        for (const QString& s : sql) c.execute(s);
    }

    QString arquivo() const { return QDir(pasta.path()).filePath(QStringLiteral("REMESSA_BRADESCO/CB10030000012.REM")); }
};

TEST_F(RemessaBradesco, SeveralSendsTheOpenChargesOfTheWorkingYearDueThatDay)
{
    core::PreparaRemessaBradesco(core::TributoTodos);
    EXPECT_TRUE(QFileInfo(QDir(pasta.path()).filePath(QStringLiteral("REMESSA_BRADESCO"))).isDir());
    core::TFrm_MandaBradescoVarios dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Bradesco - CNAB 400 - Registro de Boletos"));
    ASSERT_TRUE(dialogo.abreDados(QDate::currentDate(), QStringLiteral("2021"), core::FiltroTributo));
    dialogo.show();
    EXPECT_EQ(dialogo.E_DataRemessa->date(), QDate::currentDate());
    EXPECT_EQ(dialogo.E_NumeroRemessa->text(), QStringLiteral("0000000"));
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.Botao_GerarClick();

    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    EXPECT_EQ(QFileInfo(dialogo.arquivoGerado()).canonicalFilePath(), QFileInfo(arquivo()).canonicalFilePath());
    EXPECT_TRUE(dialogo.isVisible());
    const QList<QByteArray> linhas = leArquivo(arquivo()).split('\n');
    ASSERT_EQ(linhas.size(), 5);  // header, the unpaid other fee, the 2022 IPTU, trailer
    const QString taxa = fw::win1252::decode(linhas[1]);
    const QString iptu = fw::win1252::decode(linhas[2]);
    EXPECT_EQ(pos(taxa, 111, 120), QStringLiteral("0000000007"));
    EXPECT_EQ(pos(taxa, 127, 139), QStringLiteral("0000000009999"));
    EXPECT_EQ(pos(taxa, 219, 234), QStringLiteral("0212345678000195"));
    EXPECT_EQ(pos(iptu, 111, 120), QStringLiteral("0000000000"));
    EXPECT_EQ(pos(iptu, 151, 156), QStringLiteral("100322"));  // IPTU's emission is its due date
    EXPECT_EQ(pos(iptu, 235, 256), QStringLiteral("JOSE DA CONCEICAO ACAI"));
    EXPECT_EQ(pos(fw::win1252::decode(linhas[3]), 395, 400), QStringLiteral("000004"));
    EXPECT_EQ(QDir(QFileInfo(arquivo()).path()).entryList(QDir::Files), QStringList{QStringLiteral("CB10030000012.REM")});
}

// A company registered with an alphanumeric CNPJ reaches the bank with its fourteen characters.
TEST_F(RemessaBradesco, AnAlphanumericCnpjIsSentWithItsLetters)
{
    dm->KDConnection->execute(QStringLiteral("UPDATE CONTRIBUINTES SET CNPJ = '12.ABC.345/01DE-35' WHERE I_IDCONTRIBUINTE = 2"));
    core::PreparaRemessaBradesco(core::TributoTodos);
    core::TFrm_MandaBradescoVarios dialogo;
    ASSERT_TRUE(dialogo.abreDados(QDate::currentDate(), QStringLiteral("2021"), core::FiltroTributo));
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.Botao_GerarClick();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso!")});
    const QList<QByteArray> linhas = leArquivo(arquivo()).split('\n');
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(pos(fw::win1252::decode(linhas[1]), 219, 234), QStringLiteral("0212ABC34501DE35"));
    EXPECT_EQ(pos(fw::win1252::decode(linhas[2]), 219, 234), QStringLiteral("0100012345678909"));
}

TEST_F(RemessaBradesco, SingleChargeOfTheCallingForm)
{
    core::PreparaRemessaBradesco(QStringLiteral("I P T U"));
    core::TFrm_MandaBradesco dialogo;
    dialogo.mostraIdentificacao(QStringLiteral("00090123400123457"), QStringLiteral("1234567890123456789012345"));
    EXPECT_TRUE(dialogo.E_Identificacao->isReadOnly());
    ASSERT_TRUE(dialogo.abreDados(QStringLiteral("1.001.001.0001.0001"), QStringLiteral("000000"), QStringLiteral("01"),
                                  QStringLiteral("2022"), core::FiltroTributo));
    EXPECT_EQ(dialogo.cdsDados->recordCount(), 1);
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("0000012"));
    dialogo.Botao_GerarClick();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Arquivo gerado com sucesso!"));
    EXPECT_EQ(leArquivo(arquivo()).split('\n').size(), 4);
}

TEST_F(RemessaBradesco, NoChargeWritesNothingAndSaysSo)
{
    core::PreparaRemessaBradesco(core::TributoTodos);
    core::TFrm_MandaBradescoVarios dialogo;
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 11));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.Botao_GerarClick();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Atenção, procedimento cancelado!\r\rNenhum documento para a remessa.")});
    EXPECT_TRUE(dialogo.arquivoGerado().isEmpty());
    EXPECT_TRUE(QDir(pasta.path() + QStringLiteral("/REMESSA_BRADESCO")).entryList(QDir::Files).isEmpty());
}

TEST_F(RemessaBradesco, AChargeTheLayoutCannotHoldWritesNoFile)
{
    dm->KDConnection->execute(QStringLiteral("UPDATE OUTRASTAXAS SET N_VALORFINAL = -99.99 WHERE IDTAXA = '000007'"));
    core::PreparaRemessaBradesco(core::TributoTodos);
    core::TFrm_MandaBradescoVarios dialogo;
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.Botao_GerarClick();
    EXPECT_EQ(mensagens.texts(),
              QStringList{QStringLiteral("Atenção, procedimento cancelado!\r\rCobrança documento 000007, nosso número "
                                         "00000000042: o campo Valor é negativo (-99,99).\rNenhum arquivo gerado.")});
    EXPECT_TRUE(dialogo.arquivoGerado().isEmpty());
    EXPECT_FALSE(QFile::exists(arquivo()));
}

TEST_F(RemessaBradesco, NumberThatIsNotANumberIsRefused)
{
    core::PreparaRemessaBradesco(core::TributoTodos);
    core::TFrm_MandaBradescoVarios dialogo;
    for (const char* numero : {"12a", "", "-5"}) {
        mensagens.clear();
        dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
        dialogo.E_NumeroRemessa->setText(QLatin1String(numero));
        dialogo.Botao_GerarClick();
        EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nº Remessa inválido!")}) << numero;
        EXPECT_FALSE(QFile::exists(arquivo()));
    }
}

TEST_F(RemessaBradesco, FolderThatCannotBeCreatedIsReported)
{
    QFile bloqueio(QDir(pasta.path()).filePath(QStringLiteral("REMESSA_BRADESCO")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));  // a file where the folder should be
    bloqueio.close();
    core::PastaRemessa = core::PastaRemessaBradesco;
    core::FiltroTributo = core::TributoTodos;
    core::TFrm_MandaBradescoVarios dialogo;
    dialogo.E_DataRemessa->setDate(QDate(2022, 3, 10));
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.Botao_GerarClick();
    ASSERT_EQ(mensagens.messages().size(), 1u);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Atenção, procedimento cancelado!\r\rArquivo não gerado: ")));
    EXPECT_TRUE(dialogo.arquivoGerado().isEmpty());
}

TEST_F(RemessaBradesco, LeavingTheNumberWithTextSendsTheFocusBack)
{
    core::TFrm_MandaBradesco dialogo;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    dialogo.E_NumeroRemessa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialogo.E_NumeroRemessa);
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12x"));
    dialogo.E_DataRemessa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Nº Remessa inválido!")});
    EXPECT_EQ(QApplication::focusWidget(), dialogo.E_NumeroRemessa);

    mensagens.clear();
    dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
    dialogo.E_DataRemessa->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dialogo.E_DataRemessa);
}

TEST_F(RemessaBradesco, TheRemittanceDateIsTypedAfterTab)
{
    core::PreparaRemessaBradesco(QStringLiteral("I P T U"));
    const struct {
        const char* keys;
        QDate date;           // null: refused
        const char* message;  // what the clerk is told on leaving the field
    } cases[] = {
        {"10032022", QDate(2022, 3, 10), ""},
        {"10/03/2022", QDate(2022, 3, 10), ""},
        {"31022022", {}, "Campo Data Remessa: '31/02/2022' não é uma data válida."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QFile::remove(arquivo());
        core::TFrm_MandaBradesco dialogo;
        ASSERT_TRUE(dialogo.abreDados(QStringLiteral("1.001.001.0001.0001"), QStringLiteral("000000"), QStringLiteral("01"),
                                      QStringLiteral("2022"), core::FiltroTributo));
        fw::testing::showActive(&dialogo);
        mensagens.clear();
        ASSERT_TRUE(fw::testing::typeInto(dialogo.E_DataRemessa, QString::fromLatin1(c.keys)));
        EXPECT_EQ(mensagens.texts().join('|'), QString::fromUtf8(c.message));
        EXPECT_EQ(dialogo.E_DataRemessa->date(), c.date);
        dialogo.E_NumeroRemessa->setText(QStringLiteral("12"));
        dialogo.Botao_GerarClick();
        EXPECT_EQ(QFileInfo::exists(arquivo()), c.date.isValid()) << "the file is named by the date typed";
    }
}
