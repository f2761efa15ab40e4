/*
 * Runs the import form against Paradox tables written to a test folder and compares the resulting
 * database rows, flattened to text, with a fixed expectation. SetUp writes three source tables and
 * plants one old street; a test may then rename or rewrite a table before it queues the answer to
 * the form's question and starts the import. The same text dump serves both outcomes: after a good
 * run it must equal the expected rows, and after a refused run it must equal the dump taken
 * beforehand.
 */
#include "framework/testing/LegacyFiles.h"
#include "imports/ChaveImovel.h"
#include "imports/ImportaRUVENA.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using fw::testing::LegacyField;
using fw::testing::LegacyRow;

namespace {

// Field order is part of the fixture, since rows give their values by position.
const QList<LegacyField> camposLogradouros{
    {"Cod_Logradouro", 'A', 6}, {"Logradouro", 'A', 50}, {"Bairro", 'A', 50}, {"Metro_Terreno", 'N'}, {"Metro_Construido", 'N'}};

// The property rows are filled by index into this list, so inserting or moving a field shifts each
// later index: Valor_IPTU is 13, CPF 28, Cod_Logradouro 34.
const QList<LegacyField> camposImoveis{
    {"Cod_Imovel", 'A', 17}, {"Isento", 'A', 3}, {"Nome", 'A', 50}, {"CEP", 'A', 10}, {"Data_Cadastro", 'D'},
    {"Area_Terreno", 'N'}, {"Metro_Terreno", 'N'}, {"Valor_Terreno", 'N'}, {"Area_Construida", 'N'},
    {"Metro_Construido", 'N'}, {"Valor_Construido", 'N'}, {"Valor_Venal", 'N'}, {"Aliquota", 'N'}, {"Valor_IPTU", 'N'},
    {"Taxa_Expediente", 'N'}, {"Taxa_Limpeza", 'N'}, {"Taxa_Iluminacao", 'N'}, {"Valor_Taxas", 'N'}, {"Tipo", 'A', 15},
    {"Natureza", 'A', 15}, {"Endereco_Correspondencia", 'A', 50}, {"CEP_Correspondencia", 'A', 10}, {"Estrutura", 'A', 15},
    {"Qualidade", 'A', 15}, {"Pavimento", 'A', 15}, {"Ano_Construcao", 'A', 4}, {"Valor_Imposto", 'N'}, {"OBS", 'A', 200},
    {"CPF", 'A', 14}, {"CNPJ", 'A', 18}, {"Bairro_Correspondencia", 'A', 25}, {"Desconto", 'N'}, {"Valor_Desconto", 'N'},
    {"Valor_IPTU_Liquido", 'N'}, {"Cod_Logradouro", 'A', 6}, {"Numero", 'A', 10}, {"Valor_Total_Sem_Exp", 'N'}};

// Valor_Taxas (4) and Valor_IPTU (5) are neighbours of the same numeric type, which the
// changed-table test relies on when it swaps them.
const QList<LegacyField> camposIptu{
    {"Cod_Imovel", 'A', 17}, {"Parcela", 'A', 2}, {"Ano", 'A', 4}, {"Data_Vencimento", 'D'}, {"Valor_Taxas", 'N'},
    {"Valor_IPTU", 'N'}, {"Valor_Desconto", 'N'}, {"Valor_IPTU_Liquido", 'N'}, {"Valor_Total", 'N'},
    {"Data_Pagamento", 'D'}, {"Valor_TotalPG", 'N'}, {"Valor_JurosPG", 'N'}, {"Valor_DescontoPG", 'N'},
    {"NossoNum1", 'A', 17}, {"CBarras1", 'A', 44}, {"CBarrasN1", 'A', 56}, {"ASC1", 'A', 24}};

// A property row: code, owner, CPF, CNPJ, street, number, land area, built area, venal value, rate, IPTU, cleaning and
// lighting fees, land and building values.
LegacyRow imovel(const QString& codigo, const QVariant& nome, const QVariant& cpf, const QVariant& cnpj, const QString& rua,
                 const QString& numero, double iptu, double limpeza, double iluminacao)
{
    // Sized to the whole field list, so positions not assigned below stay empty. Taxa_Expediente
    // (14) is one of them, yet the import is expected to store a fee of 5.00.
    LegacyRow linha(camposImoveis.size());
    linha[0] = codigo;
    linha[2] = nome;
    linha[5] = 360.5;
    linha[7] = 20000.0;
    linha[8] = 120.0;
    linha[10] = 60000.0;
    linha[11] = 80000.0;
    linha[12] = 0.1;
    linha[13] = iptu;
    linha[15] = limpeza;
    linha[16] = iluminacao;
    linha[28] = cpf;
    linha[29] = cnpj;
    linha[34] = rua;
    linha[35] = numero;
    return linha;
}

// Gives each test the same two streets, two properties and two instalments, plus one street
// already in the database.
class ImportaRUVENA : public imports::testing::ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // The upper and lower case of this name differs from the other two tables on purpose: the
        // import has to find the file regardless of case. The second street leaves its district
        // empty to cover a null BAIRRO.
        fw::testing::writeParadoxTable(arquivo("LOGRADOUROS.db"), camposLogradouros,
                                       {{"12", "RUA DAS FLORES", "CENTRO", 1.0, 2.0}, {"13", "BECO", QVariant(), QVariant(), QVariant()}});
        // One owner has no name but a CPF, the other a name and a CNPJ, which covers the
        // substitute name and both values of TIPO. The IPTU of 12.345 has a third decimal to
        // exercise rounding to cents.
        fw::testing::writeParadoxTable(
            arquivo("Imoveis.DB"), camposImoveis,
            {imovel("1.01.001.0001.001", QVariant(), "123.456.789-09", QVariant(), "12", "125", 80, 3, 2),
             imovel("1.01.001.0002.001", "COMÉRCIO LTDA", QVariant(), "12.345.678/0001-90", "13", "S/N", 12.345, 0, 0)});
        // Net and total amounts (7 and 8) are left empty, so the expected 90.00 and 97.00 must be
        // worked out: 100 - 10 = 90, and 90 + 7 = 97.
        LegacyRow parcela(camposIptu.size());
        parcela[0] = "1.01.001.0001.001";
        parcela[1] = "01";
        parcela[2] = "2012";
        parcela[4] = 7.0;
        parcela[5] = 100.0;
        parcela[6] = 10.0;
        parcela[9] = QDate(2012, 4, 10);
        parcela[10] = 97.0;
        parcela[13] = "00012345678901234";
        // The second instalment is the open one: it has a due date, while payment date and amount
        // are cleared. The first is the reverse, paid and without a due date.
        LegacyRow paga = parcela;
        paga[1] = "02";
        paga[3] = QDate(2012, 5, 10);
        paga[9] = QVariant();
        paga[10] = QVariant();
        fw::testing::writeParadoxTable(arquivo("Iptu.DB"), camposIptu, {parcela, paga});
        // Street 99 is absent from the expected rows, so a good import must replace the old
        // contents, while a refused one must leave this row in place.
        exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (99, 'VELHA')");
    }
    QString arquivo(const QString& nome) const { return lado.filePath(nome); }
    // Dumps the four target tables as one line per row. In SQL a null joined with || makes the
    // whole line null, hence the ~ substitute for columns that may be null. The first three
    // queries sort by the joined text, so an id 10 would come before 2. The closing dot makes an
    // empty BB_CEDENTE visible at the end of the line.
    std::string tudo()
    {
        return (linhas("SELECT I_IDLOGRADOURO || '|' || LOGRADOURO || '|' || COALESCE(BAIRRO, '~') || '|' || "
                      "COALESCE(DIGITADO, '~') FROM LOGRADOUROS ORDER BY 1") +
               linhas("SELECT I_IDCONTRIBUINTE || '|' || CONTRIBUINTE || '|' || TIPO || '|' || COALESCE(CPF, '~') || '|' "
                      "|| COALESCE(CNPJ, '~') FROM CONTRIBUINTES ORDER BY 1") +
               linhas("SELECT IDIMOVEL || '|' || I_IDCONTRIBUINTE || '|' || I_IDLOGRADOURO || '|' || N_IPTU || '|' || "
                      "N_IPTULIQUIDO || '|' || N_TEXPEDIENTE || '|' || N_TLIMPEZA || '|' || N_TMELHORIA || '|' || N_TAXAS "
                      "|| '|' || N_IPTUTOTAL || '|' || N_ALIQUOTA || '|' || N_VTERRENO || '|' || N_VEDIFICACAO || '|' || "
                      "NUMERO || '|' || TIPO FROM IMOVEIS ORDER BY 1") +
               linhas("SELECT IDIMOVEL || '|' || PARCELA || '|' || ANO || '|' || N_VALOR || '|' || N_TEXPEDIENTE || '|' "
                      "|| N_TAXAS || '|' || N_MULTA || '|' || N_JUROS || '|' || N_DESCONTO || '|' || N_IPTULIQUIDO || '|' "
                      "|| N_VALORFINAL || '|' || COALESCE(D_VENCIMENTO, '~') || '|' || N_PAGAMENTO || '|' || "
                      "COALESCE(D_PAGAMENTO, '~') || '|' || BB_NOSSONUM || '|' || BB_CEDENTE || '.' FROM IPTU ORDER BY IDIMOVEL, PARCELA"))
            .join('\n')
            .toStdString();
    }
};

// For the first property the fees are 5 + 3 + 2 = 10 and the total 80 + 10 = 90; for the second,
// 12.345 becomes 12.35 and the total 17.35. Owners are numbered in record order, and each property
// carries the number of its own record.
const std::string kImportado = QStringList{
    "12|RUA DAS FLORES|CENTRO|~",
    "13|BECO|~|~",
    "1|NÃO INFORMADO|F|123.456.789-09|~",
    "2|COMÉRCIO LTDA|J|~|12.345.678/0001-90",
    "1.001.001.0001.0001|1|12|80.00|80.00|5.00|3.00|2.00|10.00|90.00|0.10|20000.00|60000.00|125|01 - RESIDENCIAL",
    "1.001.001.0002.0001|2|13|12.35|12.35|5.00|0.00|0.00|5.00|17.35|0.10|20000.00|60000.00|S/N|01 - RESIDENCIAL",
    "1.001.001.0001.0001|01|2012|100.00|7.00|7.00|0.00|0.00|10.00|90.00|97.00|~|97.00|2012-04-10|00012345678901234|.",
    "1.001.001.0001.0001|02|2012|100.00|7.00|7.00|0.00|0.00|10.00|90.00|97.00|2012-05-10|0.00|~|00012345678901234|.",
}.join('\n').toStdString();

}  // namespace

// Checks the stored rows and also the count of two imported records per section. The second run
// uses the same form and database, so it would show rows being appended or counters leaking into
// the data.
TEST_F(ImportaRUVENA, ImportsTheFourSectionsFromTheParadoxTablesWhateverTheCaseOfTheirNames)
{
    TFrm_ImportaRUVENA form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_EQ(tudo(), kImportado);
    ASSERT_EQ(form.contagens().size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form.contagens()[i].importadas, 2) << i;
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!"));
    importa(form, "manut");  // a second run leaves the same rows
    EXPECT_EQ(tudo(), kImportado);
}

// Both halves damage the debts table, which feeds the last section, so the comparison also shows
// that nothing from streets, owners or properties was kept.
TEST_F(ImportaRUVENA, AMissingOrChangedTableChangesNothing)
{
    const std::string antes = tudo();
    QFile::rename(arquivo("Iptu.DB"), arquivo("Iptu.old"));
    TFrm_ImportaRUVENA form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("Iptu.DB")) << messages.last().toStdString();
    EXPECT_EQ(tudo(), antes);

    // The table is written without records, so the refusal can come only from its field layout.
    // The message has to name the field that was expected at the position.
    QList<LegacyField> trocados = camposIptu;
    std::swap(trocados[4], trocados[5]);  // Valor_IPTU where Valor_Taxas should be
    fw::testing::writeParadoxTable(arquivo("Iptu.DB"), trocados, {});
    messages.clear();
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("Valor_Taxas")) << messages.last().toStdString();
    EXPECT_EQ(tudo(), antes);
}

// The first street is valid and the second has a blank code, so the failure comes after a good
// record has been read. Records are counted from 1 in the message, hence "registro 2".
TEST_F(ImportaRUVENA, AnEmptyStreetCodeRollsTheWholeImportBack)
{
    fw::testing::writeParadoxTable(arquivo("LOGRADOUROS.db"), camposLogradouros, {{"12", "RUA", "X", 0.0, 0.0}, {" ", "SEM CÓDIGO"}});
    const std::string antes = tudo();
    TFrm_ImportaRUVENA form;
    messages.answer(true);
    importa(form, "manut");
    EXPECT_TRUE(messages.last().contains("registro 2") && messages.last().contains("Cod_Logradouro")) << messages.last().toStdString();
    EXPECT_EQ(tudo(), antes);
}

// The administrator flag is set before the menu item is opened. The last check covers the key
// conversion by itself: sector 01 becomes 001 and unit 001 becomes 0001, turning 17 characters
// into 19.
TEST_F(ImportaRUVENA, ItsMenuItemOpensItForAdministrators)
{
    core::UsuarioAdministrador = true;
    EXPECT_EQ(abre("Importação - Ruvena", "TFrm_ImportaRUVENA"), "TFrm_ImportaRUVENA");
    EXPECT_EQ(imports::ChaveImovel17("1.01.001.0001.001"), "1.001.001.0001.0001");
}
