/*
 * Runs the import on three old properties and one street and checks that each property gets its
 * own taxpayer, numbered by key. The fixture creates the old tables itself, and the second test
 * repeats the run from the menu.
 */
#include "imports/ImportaMolvaia.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

class ImportaMolvaia : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // The properties are inserted out of key order, and their COD_CLIENTE values 77, 55 and 66
        // match none of the expected numbers, so neither insertion order nor the old client code
        // could give the right result. The third name is padded to 120 characters to pass the
        // limit of 100.
        antigoRun({
            "CREATE TABLE LOGRADOURO (ID_LOGRADOURO INTEGER, LOGRADOURO VARCHAR(50), BAIRRO VARCHAR(50))",
            "CREATE TABLE IMOVEL (ID_IMOVEL VARCHAR(17), COD_CLIENTE INTEGER, NOME VARCHAR(150), CPF VARCHAR(14), "
            "CNPJ VARCHAR(18), COD_LOGRADOURO INTEGER, AREA_TERRENO NUMERIC(15,2), AREA_CONSTRUIDO NUMERIC(15,2), "
            "VALOR_VENAL NUMERIC(15,2), ALIQUOTA NUMERIC(15,2), VALOR_IPTU NUMERIC(15,2), VALOR_IPTU_LIQUIDO NUMERIC(15,2), "
            "TAXA_EXPEDIENTE NUMERIC(15,2), TAXA_LIMPEZA NUMERIC(15,2), TAXA_ILUMINACAO NUMERIC(15,2), "
            "VALOR_TAXAS NUMERIC(15,2), VALOR_IMPOSTO NUMERIC(15,2), VALOR_TERRENO NUMERIC(15,2), "
            "VALOR_CONSTRUIDO NUMERIC(15,2), NUMERO VARCHAR(10))",
            "INSERT INTO LOGRADOURO VALUES (3, 'RUA DA PRAIA', 'CENTRO')",
            "INSERT INTO IMOVEL (ID_IMOVEL, COD_CLIENTE, NOME, CPF, COD_LOGRADOURO, VALOR_VENAL, TAXA_ILUMINACAO, VALOR_IMPOSTO) "
            "VALUES ('1.02.003.0004.005', 77, 'MARIA D''ÁVILA', '123.456.789-09', 3, 10000, 12.5, 112.5)",
            "INSERT INTO IMOVEL (ID_IMOVEL, COD_CLIENTE, NOME, CNPJ, COD_LOGRADOURO) VALUES ('1.01.003.0004.005', 55, "
            "'EMPRESA', '12.345.678/0001-90', 3)",
            "INSERT INTO IMOVEL (ID_IMOVEL, COD_CLIENTE, NOME, COD_LOGRADOURO) VALUES ('2.01.003.0004.005', 66, "
            "RPAD('JOÃO', 120, ' DA SILVA'), 3)",
        });
    }
};

}  // namespace

TEST_F(ImportaMolvaia, EachOldPropertyMakesATaxpayerNumberedInKeyOrderWhoOwnsIt)
{
    TFrm_ImportaMolvaia form;
    messages.answer(true);
    importa(form, "manut");
    ASSERT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // Key 1.01 comes first and so becomes taxpayer 1, although it was inserted second. It has a
    // CNPJ and is still 'F', because the kind is fixed here. The long name is cut to 100
    // characters, and missing documents stay null, shown as "~".
    EXPECT_EQ(emLinhas("SELECT I_IDCONTRIBUINTE || TIPO || '|' || CHAR_LENGTH(CONTRIBUINTE) || '|' || LEFT(CONTRIBUINTE, 14) "
                     "|| '|' || COALESCE(CPF, '~') || '|' || COALESCE(CNPJ, '~') FROM CONTRIBUINTES ORDER BY 1"),
              "1F|7|EMPRESA|~|12.345.678/0001-90\n"
              "2F|13|MARIA D'ÁVILA|123.456.789-09|~\n"
              "3F|100|JOÃO DA SILVA |~|~");
    // A "0" after the second and after the fourteenth character of the old key.
    EXPECT_EQ(emLinhas("SELECT IDIMOVEL || '|' || I_IDCONTRIBUINTE || '|' || I_IDLOGRADOURO || '|' || N_VVENAL || '|' || "
                     "N_TMELHORIA || '|' || N_IPTUTOTAL || '|' || TIPO || ISENTOIMUNE || NULO FROM IMOVEIS ORDER BY 1"),
              "1.001.003.0004.0005|1|3|0.00|0.00|0.00|01 - RESIDENCIALNN\n"
              "1.002.003.0004.0005|2|3|10000.00|12.50|112.50|01 - RESIDENCIALNN\n"
              "2.001.003.0004.0005|3|3|0.00|0.00|0.00|01 - RESIDENCIALNN");
    EXPECT_EQ(emLinhas("SELECT I_IDLOGRADOURO || LOGRADOURO || BAIRRO FROM LOGRADOUROS"), "3RUA DA PRAIACENTRO");
}

TEST_F(ImportaMolvaia, RunsThroughItsHiddenMenuItem)
{
    EXPECT_EQ(importaPeloMenu("Importação Geral", "TFrm_ImportaMolvaia"), "TFrm_ImportaMolvaia");
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // All three properties must arrive, including the two without values.
    EXPECT_EQ(count("IMOVEIS"), 3);
}
