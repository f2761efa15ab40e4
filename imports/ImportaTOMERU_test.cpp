#include "framework/testing/LegacyFiles.h"
#include "imports/ImportaTOMERU.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using fw::testing::LegacyField;
using fw::testing::LegacyRow;

namespace {

const QList<LegacyField> camposLogra{{"LOG_CODI", 'C', 4}, {"LOG_NOME", 'C', 25}, {"LOG_TIPO", 'C', 2}, {"LOG_DIST", 'C', 2},
                                     {"INTREF", 'N', 10, 0}};
// BCI.DBF as the property section declares it.
const QList<LegacyField> camposBci{
    {"BCI_INSC", 'C', 13}, {"BCI_PROP", 'C', 35}, {"CPF", 'C', 11}, {"CNPJ", 'C', 14}, {"BCI_TIPO", 'C', 2},
    {"BCI_ISEN", 'C', 3}, {"BCI_LOGR", 'C', 4}, {"BCI_NR", 'C', 5}, {"BCI_DIST", 'C', 2}, {"BCI_UNID", 'C', 10},
    {"BCI_TIMO", 'N', 12, 2}, {"BCI_TILU", 'N', 12, 2}, {"BCI_TCAL", 'N', 12, 2}, {"BCI_TLIM", 'N', 12, 2},
    {"BCI_VVEN", 'N', 12, 2}, {"BCI_DT_PG", 'D'}, {"BCI_CMON", 'N', 12, 2}, {"BCI_JUROS", 'N', 12, 2},
    {"BCI_MULTA", 'N', 12, 2}, {"BCI_DESC", 'N', 12, 2}, {"BCI_VPAGO", 'N', 12, 2}};

LegacyRow propriedade(const QString& inscricao, const QVariant& dono, const QVariant& cnpj, const QVariant& terreno,
                      const QVariant& construida, const QVariant& venal)
{
    LegacyRow l(camposBci.size());
    l[0] = inscricao;
    l[1] = dono;
    l[3] = cnpj;
    l[6] = "7";
    l[7] = "  12";
    l[11] = terreno;
    l[13] = construida;
    l[14] = venal;
    l[15] = QDate(2015, 3, 1);
    return l;
}

class ImportaTOMERU : public imports::testing::ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        fw::testing::writeDbaseTable(lado.filePath("logra.dbf"), camposLogra,
                                     {{"7", "DAS FLORES", "R ", "01", 1.0}, {"8", "APAGADA", "R", "01", 2.0}}, 87, {1});
        fw::testing::writeDbaseTable(
            lado.filePath("BCI.DBF"), camposBci,
            {  // 13-character inscriptions: the unit "01" widened to 0001
             propriedade("9101001000101", "JOSÉ DA SILVA", QVariant(), QVariant(), 120.0, 30000.0),
             propriedade("9101001000201", "PREFEITURA", "12345678000190", 300.0, QVariant(), 20000.0),
             propriedade("9101001000301", QVariant(), QVariant(), QVariant(), QVariant(), 87.5),
             propriedade("9101001000401", "MARIA", QVariant(), QVariant(), 50.0, 0.0)});
    }
    std::string tudo()
    {
        return (linhas("SELECT I_IDLOGRADOURO || '|' || LOGRADOURO || '|' || COALESCE(DIGITADO, '~') FROM LOGRADOUROS "
                       "ORDER BY I_IDLOGRADOURO") +
                linhas("SELECT I_IDCONTRIBUINTE || '|' || COALESCE(CONTRIBUINTE, '~') || '|' || TIPO FROM CONTRIBUINTES "
                       "ORDER BY I_IDCONTRIBUINTE") +
                linhas("SELECT IDIMOVEL || '|' || I_IDCONTRIBUINTE || '|' || I_IDLOGRADOURO || '|' || N_ALIQUOTA || '|' || "
                       "N_IPTU || '|' || N_IPTULIQUIDO || '|' || N_TEXPEDIENTE || '|' || N_TAXAS || '|' || N_IPTUTOTAL || "
                       "'|' || COALESCE(N_VTERRENO, '~') || '|' || COALESCE(N_VEDIFICACAO, '~') || '|' || NUMERO "
                       "FROM IMOVEIS ORDER BY IDIMOVEL"))
            .join('\n')
            .toStdString();
    }
};

}  // namespace

TEST_F(ImportaTOMERU, ImportsStreetsOwnersAndPropertiesWithTheIPTURuleAndNineteenCharacterKeys)
{
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_EQ(tudo(), QStringList({
                          "7|DAS FLORES|R",
                          "1|JOSÉ DA SILVA|F",
                          "2|PREFEITURA|J",
                          "3||F",  // an empty owner gives an empty name
                          "4|MARIA|F",
                          // built 120, venal 30000: rate 0.50, IPTU 150, total 155, land and building 15000 each
                          "1.001.001.0001.0001|1|7|0.50|150.00|150.00|5.00|5.00|155.00|15000.00|15000.00|  12",
                          // land 300, venal 20000: rate 1.00, IPTU 200, total 205
                          "1.001.001.0002.0001|2|7|1.00|200.00|200.00|5.00|5.00|205.00|20000.00|0.00|  12",
                          // no areas: the source amount 87.50 is the IPTU
                          "1.001.001.0003.0001|3|7|1.00|87.50|87.50|5.00|5.00|92.50|87.50|0.00|  12",
                          // built, venal 0: IPTU 0, total 5, no land or building value
                          "1.001.001.0004.0001|4|7|0.50|0.00|0.00|5.00|5.00|5.00|~|~|  12",
                      }).join('\n').toStdString());
    EXPECT_EQ(form.contagens()[0].lidas, 1);  // the deleted street is not read
    EXPECT_EQ(imports::ChaveImovelTomeru("9101001000101").size(), 19);
}

// Asterisks are what dBASE writes for a number that outgrew its field: no area, but an area lost. The run is
// refused naming the file, the record and the field, and no property is stored.
TEST_F(ImportaTOMERU, AreasFilledWithAsterisksAreRefusedNamingTheRecordAndTheField)
{
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), camposBci,
                                 {propriedade("9101001000301", "ANA", QVariant(), "************", "   *********", 87.5)});
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("BCI.DBF") && messages.last().contains("registro 1, campo BCI_TILU"))
        << messages.last().toStdString();
    EXPECT_EQ(linhas("SELECT IDIMOVEL FROM IMOVEIS"), QStringList());
}

// A BCI as its writers leave it: empty numbers filled with NUL bytes, in read fields and in one the import does not
// read (BCI_CMON), and end-of-file marks and NULs after the last record.
TEST_F(ImportaTOMERU, EmptyNumbersOfNulBytesAndPaddingAfterTheRecordsAreRead)
{
    const QString nulos(12, u'~');  // written, then turned into NUL bytes
    LegacyRow l = propriedade("9101001000301", "ANA", QVariant(), nulos, nulos, 87.5);
    l[16] = nulos;
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), camposBci, {l});
    QFile f(lado.filePath("BCI.DBF"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes.replace(nulos.toLatin1(), QByteArray(12, '\0'));
    bytes.append(QByteArray("\x1A\x1A\0\0\x1A", 5));
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // as a property without areas: the source amount 87.50 is the IPTU
    EXPECT_TRUE(QString::fromStdString(tudo()).endsWith("\n1|ANA|F\n1.001.001.0003.0001|1|7|1.00|87.50|87.50|5.00|5.00|92.50|87.50|0.00|  12"))
        << tudo();
}

// A number the import reads that is no number: refused naming the record and the field, nothing written.
TEST_F(ImportaTOMERU, AReadNumberThatIsNoNumberChangesNothing)
{
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), camposBci,
                                 {propriedade("9101001000301", "ANA", QVariant(), QVariant(), QVariant(), "      12*4.5")});
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    const QString falha = messages.last() + '\n' + messages.messages().back().detail;
    EXPECT_TRUE(falha.contains("registro 1, campo BCI_VVEN: número inválido \"12*4.5\"")) << falha.toStdString();
    EXPECT_EQ(tudo(), "");
}

// A value wider than its column: refused naming the record, the field and the column's limit, nothing written.
TEST_F(ImportaTOMERU, AVenalValueBeyondItsColumnIsRefusedNamingTheFieldAndItsLimit)
{
    QList<LegacyField> largos = camposBci;
    largos[14] = {"BCI_VVEN", 'N', 19, 2};
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), largos,
                                 {propriedade("9101001000101", "ANA", QVariant(), QVariant(), 120.0, 30000.0),
                                  propriedade("9101001000201", "BIA", QVariant(), QVariant(), 120.0, "9999999999999999.99")});
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    const QString falha = messages.last() + '\n' + messages.messages().back().detail;
    EXPECT_TRUE(falha.contains("registro 2")) << falha.toStdString();
    EXPECT_TRUE(falha.contains("Campo N_VVENAL: o valor 9.999.999.999.999.999,99 está fora do limite do campo "
                               "(-9.999.999.999.999,99 a 9.999.999.999.999,99)"))
        << falha.toStdString();
    EXPECT_EQ(tudo(), "");
}

// A CNPJ is copied as stored, letters and all (given since July 2026); a character no CNPJ holds is damage,
// refused naming the record and the field, nothing written.
TEST_F(ImportaTOMERU, AnAlphanumericCnpjIsCopiedAndACharacterNoCnpjHoldsIsRefused)
{
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), camposBci,
                                 {propriedade("9101001000101", "LOJA NOVA", "12ABC34501DE35", QVariant(), 120.0, 30000.0)});
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_EQ(linhas("SELECT CNPJ || '|' || TIPO FROM CONTRIBUINTES"), QStringList{"12ABC34501DE35|J"});

    for (const char* estragado : {"12345678/0001#5", "12.345,678/0001-95", "12ABC3450\xC7" "DE35"}) {
        SCOPED_TRACE(estragado);
        fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), camposBci,
                                     {propriedade("9101001000101", "ANA", QVariant(), QVariant(), 120.0, 30000.0),
                                      propriedade("9101001000201", "BIA", QString::fromLatin1(estragado), QVariant(), 120.0,
                                                  30000.0)});
        TFrm_ImportaTOMERU outra;
        messages.answer(true);
        importa(outra, "manut");
        const QString falha = messages.last() + '\n' + messages.messages().back().detail;
        EXPECT_TRUE(falha.contains("registro 2")) << falha.toStdString();
        EXPECT_TRUE(falha.contains("Campo CNPJ: o CNPJ")) << falha.toStdString();
        EXPECT_TRUE(falha.contains("que não é letra nem algarismo")) << falha.toStdString();
        EXPECT_EQ(linhas("SELECT CNPJ FROM CONTRIBUINTES"), QStringList{"12ABC34501DE35"});
    }
}

TEST_F(ImportaTOMERU, ABciWithAFieldMovedChangesNothing)
{
    exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    QList<LegacyField> trocados = camposBci;
    std::swap(trocados[13], trocados[14]);
    fw::testing::writeDbaseTable(lado.filePath("BCI.DBF"), trocados, {});
    TFrm_ImportaTOMERU form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("BCI_TLIM")) << messages.last().toStdString();
    EXPECT_EQ(tudo(), "99|VELHA|~");
}

TEST_F(ImportaTOMERU, ItsMenuItemOpensItForAdministrators)
{
    core::UsuarioAdministrador = true;
    EXPECT_EQ(abre("Importação Geral - TOMERU / DORVINA", "TFrm_ImportaTOMERU"), "TFrm_ImportaTOMERU");
}
