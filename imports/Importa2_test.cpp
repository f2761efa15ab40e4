/*
 * Imports a small old database with its own schema and compares the resulting registers row by
 * row. The fixture's taxpayers own one, two and no properties, which decides the documents that
 * become debts and those that are refused. The main test checks the closing report first and then
 * each table; the second repeats the import through the menu. Both expect the same two refusals,
 * since they start from the same rows.
 */
#include "imports/Importa2.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

class Importa2 : public ImportacaoFixture {
protected:
    // The rows cover one edge each: a taxpayer of kind 'X', a street without a district, a
    // property without a unit, and building values of 0, 90-square-metre houses with 6000 and -1.
    // Taxpayer 1 has two documents due in 2015, entered with the later one first, and one due in
    // 2016; taxpayers 2 and 3 have one each.
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        antigoRun({
            "CREATE TABLE CONTRIBUINTES (CONTRIBUINTE_ID INTEGER, NOME VARCHAR(100), PESSOA VARCHAR(1), DOC_CNPJ VARCHAR(18), "
            "END_LOG VARCHAR(100), END_COMPLEMENTO VARCHAR(50), END_CEP VARCHAR(9), END_BAIRRO VARCHAR(50), "
            "END_CIDADE VARCHAR(50), END_UF VARCHAR(2), FONES VARCHAR(20), EMAIL VARCHAR(100))",
            "CREATE TABLE BAIRROS (BAIRRO_ID INTEGER, DESCRICAO VARCHAR(50))",
            "CREATE TABLE LOGRADOUROS (LOGRADOURO_ID INTEGER, DESCRICAO VARCHAR(50), BAIRRO_ID INTEGER, CEP VARCHAR(9))",
            "CREATE TABLE IMOVEIS (CONTRIBUINTE_ID INTEGER, LOGRADOURO_ID INTEGER, NUMERO VARCHAR(10), DIST VARCHAR(1), "
            "SETOR VARCHAR(3), QUADRA VARCHAR(3), LOTE VARCHAR(4), UNIDADE VARCHAR(4), AREA_TERRENO NUMERIC(15,2), "
            "AREA_CONSTRUIDA NUMERIC(15,2), VVT NUMERIC(15,2), VVE NUMERIC(15,2), VV NUMERIC(15,2), DATA_CAD DATE, "
            "COMPLEMENTO VARCHAR(30))",
            "CREATE TABLE CARNE (CARNE_ID INTEGER, CONTRIBUINTE_ID INTEGER)",
            "CREATE TABLE DAM (CARNE_ID INTEGER, VENCIMENTO DATE, COB_TOTAL NUMERIC(15,2), PAG_DATA DATE, "
            "PAG_TOTAL NUMERIC(15,2), BARRAS VARCHAR(44), DIGITAVEL VARCHAR(56))",
            "CREATE TABLE VEICULOS_MODELO (VEICULOS_MODELO_ID INTEGER, DESCRICAO VARCHAR(100))",
            "CREATE TABLE VEICULOS (VEICULO_ID INTEGER, VEICULO_MODELO_ID INTEGER, PLACA VARCHAR(10), CHASSI VARCHAR(30), "
            "ANO_FABRICACAO VARCHAR(4), ANO_MODELO VARCHAR(4), COR VARCHAR(50))",
            "INSERT INTO CONTRIBUINTES (CONTRIBUINTE_ID, NOME, PESSOA, DOC_CNPJ) VALUES (1, 'LOJA D''ÁGUA', 'J', '12.345.678/0001-90')",
            "INSERT INTO CONTRIBUINTES (CONTRIBUINTE_ID, NOME, PESSOA, DOC_CNPJ) VALUES (2, 'JOSÉ', 'F', '123.456.789-09')",
            "INSERT INTO CONTRIBUINTES (CONTRIBUINTE_ID, NOME, PESSOA, DOC_CNPJ) VALUES (3, 'ANA', 'F', NULL)",
            "INSERT INTO CONTRIBUINTES (CONTRIBUINTE_ID, NOME, PESSOA, DOC_CNPJ) VALUES (4, 'OUTRO', 'X', '1')",
            "INSERT INTO BAIRROS VALUES (1, 'CENTRO')",
            "INSERT INTO LOGRADOUROS VALUES (5, 'RUA A', 1, '57000-000')",
            "INSERT INTO LOGRADOUROS VALUES (6, 'RUA B', NULL, NULL)",
            // Taxpayer 1 owns one property, 2 two, 3 none. The first property's unit was never typed.
            "INSERT INTO IMOVEIS VALUES (1, 5, '10', '1', '7', '1', '12', NULL, 1000, 0, 10000, 0, 10000, DATE '2010-01-01', 'LOJA')",
            "INSERT INTO IMOVEIS VALUES (2, 5, '11', '1', '7', '1', '13', '1', 1000, 90, 4000, 6000, 10000, NULL, 'RESIDENCIA')",
            "INSERT INTO IMOVEIS VALUES (2, 6, '12', '2', '123', '45', '6789', '0001', 1000, 90, 4000, -1, 10000, NULL, 'terreno')",
            "INSERT INTO CARNE VALUES (100, 1)",
            "INSERT INTO CARNE VALUES (200, 2)",
            "INSERT INTO CARNE VALUES (300, 3)",
            "INSERT INTO DAM VALUES (100, DATE '2015-05-10', 60, DATE '2015-05-09', 60, 'B3', 'D3')",
            "INSERT INTO DAM VALUES (100, DATE '2015-03-10', 50, NULL, NULL, 'B1', 'D1')",
            "INSERT INTO DAM VALUES (100, DATE '2016-03-10', 70, NULL, NULL, 'B4', 'D4')",
            "INSERT INTO DAM VALUES (200, DATE '2015-03-10', 80, NULL, NULL, 'B5', 'D5')",
            "INSERT INTO DAM VALUES (300, DATE '2015-03-10', 90, NULL, NULL, 'B6', 'D6')",
            "INSERT INTO VEICULOS_MODELO VALUES (1, 'FUSCA')",
            "INSERT INTO VEICULOS VALUES (9, 1, 'ABC1234', 'CH', '1975', '1976', 'AZUL')",
        });
    }
};

}  // namespace

TEST_F(Importa2, RegistersKeysRatesAndTheOldDocumentsAsIptuOfTheirTaxpayersOneProperty)
{
    // A taxpayer of the program's own, there to be replaced: key 99 must be missing from the list
    // checked below.
    exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE) VALUES (99, 'NOSSO')");
    TFrm_Importa2 form;
    messages.answer(true);
    importa(form, "manut");
    // Asserted because the line below takes the last message as the closing report.
    ASSERT_EQ(messages.messages().size(), 2u) << core::testing::joined(messages.texts());
    const fw::Message& fim = messages.messages().back();
    EXPECT_TRUE(fim.text.startsWith("Atenção: 2 linha(s) recusada(s), não gravada(s); as demais foram importadas.")) << fim.text.toStdString();
    // The five rows read are the three documents of taxpayer 1 and the two refused ones. That no
    // more were read shows that the two properties of taxpayer 2 did not double document B5.
    EXPECT_TRUE(fim.text.contains("I P T U: 5 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 2 recusado(s)"))
        << fim.text.toStdString();
    // Record numbers count the rows read, refused ones included: B5 and B6 follow the three
    // documents of taxpayer 1. The text gives the number of properties found, 2 and 0, so the two
    // reasons can be told apart.
    EXPECT_EQ(fim.detail.toStdString(),
              "I P T U, registro 4: contribuinte 2 com 2 imóveis: documento B5 não importado\n"
              "I P T U, registro 5: contribuinte 3 com 0 imóveis: documento B6 não importado");

    // The company is still there after the persons were added, each with its document in the right
    // column. Taxpayer 4, of kind 'X', and our own 99 are gone; ANA, who had no document, has
    // neither number.
    EXPECT_EQ(emLinhas("SELECT I_IDCONTRIBUINTE || TIPO || '|' || CONTRIBUINTE || '|' || COALESCE(CPF, '~') || '|' || "
                     "COALESCE(CNPJ, '~') FROM CONTRIBUINTES ORDER BY 1"),
              "1J|LOJA D'ÁGUA|~|12.345.678/0001-90\n2F|JOSÉ|123.456.789-09|~\n3F|ANA|~|~");
    // Nothing follows the bar for street 6: its district is an empty text, as a null would show as
    // "~".
    EXPECT_EQ(emLinhas("SELECT I_IDLOGRADOURO || LOGRADOURO || '|' || COALESCE(BAIRRO, '~') FROM LOGRADOUROS ORDER BY 1"),
              "5RUA A|CENTRO\n6RUA B|");
    // The missing unit appears as "0000" both in the key and in its own column. With a total value
    // of 10000 each, building values of 0, 6000 and -1 give a tax of 100.00, 50.00 and none. The
    // last property's complement is "terreno" in small letters, hence residential.
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || '|' || DISTRITO || SETOR || QUADRA || LOTE || UNIDADE || '|' || "
                     "COALESCE(N_ALIQUOTA, '~') || '|' || COALESCE(N_IPTU, '~') || '|' || COALESCE(N_IPTULIQUIDO, '~') || '|' "
                     "|| COALESCE(N_IPTUTOTAL, '~') || '|' || TIPO FROM IMOVEIS ORDER BY 1"),
              "1.007.001.0012.0000|100700100120000|1.00|100.00|100.00|100.00|02 - COMERCIAL\n"
              "1.007.001.0013.0001|100700100130001|0.50|50.00|50.00|50.00|01 - RESIDENCIAL\n"
              "2.123.045.6789.0001|212304567890001|~|~|~|~|01 - RESIDENCIAL");
    // One document of a property and year keeps "00"; several are numbered by due date.
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || PARCELA || ANO || '|' || N_VALOR || '|' || COALESCE(D_PAGAMENTO, '~') || '|' || "
                     "N_PAGAMENTO || '|' || BB_CBARRAS || IDRECEITA FROM IPTU ORDER BY 1"),
              "1.007.001.0012.0000002016|70.00|~|0.00|B41112.02.00.00\n"
              "1.007.001.0012.0000012015|50.00|~|0.00|B11112.02.00.00\n"
              "1.007.001.0012.0000022015|60.00|2015-05-09|60.00|B31112.02.00.00");
    // Reads as number 000009, model FUSCA, years 1975 and 1976, and the constant area 0.00.
    EXPECT_EQ(emLinhas("SELECT IDVEICULO || VEICULO || ANO || ANO_MODELO || N_AREA_OCUPACAO FROM VEICULOS"),
              "000009FUSCA197519760.00");
}

// Opens the import by its menu caption and expects the form of that class to run.
TEST_F(Importa2, RunsThroughItsHiddenMenuItem)
{
    EXPECT_EQ(importaPeloMenu("Importação Geral - Dembuco", "TFrm_Importa2"), "TFrm_Importa2");
    EXPECT_TRUE(messages.last().startsWith("Atenção: 2 linha(s) recusada(s), não gravada(s); as demais foram importadas.")) << messages.last().toStdString();
    // The three properties are there although two documents were refused: in this import a refused
    // debt does not undo the other rows.
    EXPECT_EQ(count("IMOVEIS"), 3);
}
