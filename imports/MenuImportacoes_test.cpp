/*
 * Checks the import menu from the outside: the tests open items by their legend through the
 * fixture's abre and compare the window name it gives back, an empty name standing for a refusal.
 * They set the global administrator flag themselves before opening anything, and the class clears
 * it afterwards. The last test goes further and runs an import inside the opened window, against
 * old tables it creates first.
 */
#include "imports/Importa.h"
#include "imports/testing/ImportacaoFixture.h"

using imports::testing::ImportacaoFixture;

namespace {

class MenuImportacoes : public ImportacaoFixture {
protected:
    void TearDown() override
    {
        // The flag is global to the program, so a test that raised it would otherwise leave the
        // next one running as administrator.
        core::UsuarioAdministrador = false;
        ImportacaoFixture::TearDown();
    }
};

}  // namespace

TEST_F(MenuImportacoes, EveryImportAndFixOpensFromItsItemHiddenOnesToo)
{
    core::UsuarioAdministrador = true;
    const struct { const char* legenda; const char* janela; } itens[] = {
        {"- Importação Geral - ", "TFrm_Importa"},
        {"Importaçao - Atual", "TFrm_ImportacaoKDAtual"},
        {"Importa", "TFrm_ImportacaoKDAntigo"},
        {"Importar", "TFrm_ImportacaoKDAntigo"},
        {"Importação de Campos Blob", "TFrm_ImportacaoBlob"},
        {"Ajusta importação do IPTU", "TFrm_AjusteImportacao01"},
        {"Verifica Alíquota do IPTU - Não Recalcula.", "TFrm_VerificaAliquota"},
        {"Preenche alguns dados oriundos de outra tabela.", "TFrm_Preenche"},
    };
    // Two legends lead to TFrm_ImportacaoKDAntigo, so the legend is added to the failure text to
    // tell which item broke.
    for (const auto& i : itens)
        EXPECT_EQ(abre(QString::fromUtf8(i.legenda), QString::fromLatin1(i.janela)), QString::fromLatin1(i.janela)) << i.legenda;
}

TEST_F(MenuImportacoes, TheImportsAndTheRateVerificationAreForAdministratorsTheFixAndTheFillForEveryone)
{
    core::UsuarioAdministrador = false;
    EXPECT_EQ(abre("- Importação Geral - ", "TFrm_Importa"), "");
    EXPECT_EQ(messages.last(), "Atenção, procedimento exclusivo do ADMINISTRADOR.");
    EXPECT_EQ(abre("Verifica Alíquota do IPTU - Não Recalcula.", "TFrm_VerificaAliquota"), "");
    // The flag is still down: these two must open rather than be refused.
    EXPECT_EQ(abre("Ajusta importação do IPTU", "TFrm_AjusteImportacao01"), "TFrm_AjusteImportacao01");
    EXPECT_EQ(abre("Preenche alguns dados oriundos de outra tabela.", "TFrm_Preenche"), "TFrm_Preenche");
}

TEST_F(MenuImportacoes, TheHiddenGeneralImportRunsThroughItsMenuAction)
{
    core::UsuarioAdministrador = true;
    // Only the street table gets a row; CONTRIBUINTES and IMOVEIS are created but left empty, so
    // the run is judged by the street alone.
    antigoRun({"CREATE TABLE LOGRADOUROS (I_IDLOGRADOURO INTEGER, LOGRADOURO VARCHAR(50), BAIRRO VARCHAR(50), DIGITADO VARCHAR(100))",
               "CREATE TABLE CONTRIBUINTES (I_IDCONTRIBUINTE INTEGER, CONTRIBUINTE VARCHAR(100), CPF VARCHAR(14), CNPJ VARCHAR(18), "
               "TIPO VARCHAR(1), ENDERECO VARCHAR(100), COMPLEMENTO VARCHAR(50), CEP VARCHAR(9), BAIRRO VARCHAR(50), "
               "CIDADE VARCHAR(50), UF VARCHAR(2), TELEFONE VARCHAR(20), CELULAR VARCHAR(20), EMAIL VARCHAR(100), "
               "SITE VARCHAR(100), INSCRICAO_ANTIGA VARCHAR(6), D_CADASTRO DATE, DIGITADO VARCHAR(100))",
               "CREATE TABLE IMOVEIS (IDIMOVEL VARCHAR(19), I_IDCONTRIBUINTE INTEGER, I_IDLOGRADOURO INTEGER, "
               "N_AREATERRENO NUMERIC(15,2), N_AREACONSTRUIDA NUMERIC(15,2), N_VVENAL NUMERIC(15,2), N_ALIQUOTA NUMERIC(15,2), "
               "N_IPTU NUMERIC(15,2), N_PDESCONTO NUMERIC(15,2), N_VDESCONTO NUMERIC(15,2), N_IPTULIQUIDO NUMERIC(15,2), "
               "N_TEXPEDIENTE NUMERIC(15,2), N_TLIMPEZA NUMERIC(15,2), N_TMELHORIA NUMERIC(15,2), N_TAXAS NUMERIC(15,2), "
               "N_IPTUTOTAL NUMERIC(15,2), N_VTERRENO NUMERIC(15,2), N_VEDIFICACAO NUMERIC(15,2), NUMERO VARCHAR(10), "
               "TIPO VARCHAR(30), IDCONSERVACAO VARCHAR(4), IDPEDOLOGIA VARCHAR(4), IDTOPOGRAFIA VARCHAR(4), "
               "IDSITUACAO VARCHAR(4), IDTIPOIMOVEL VARCHAR(4), ISENTOIMUNE VARCHAR(1), NULO VARCHAR(1))",
               "INSERT INTO LOGRADOUROS VALUES (7, 'RUA NOVA', 'CENTRO', NULL)"});
    EXPECT_EQ(abre("- Importação Geral - ", "TFrm_Importa",
                   [](QDialog& janela) {
                       // The cast needs abre to have opened this very window. The field is filled
                       // before the click, as the click starts the import.
                       auto& form = static_cast<TFrm_Importa&>(janela);
                       form.Senha->setText("manut");
                       form.B_Importar->click();
                   }),
              "TFrm_Importa");
    // Only the start of the text is compared, so whatever follows it may change.
    EXPECT_TRUE(messages.last().startsWith("Importação concluida!")) << messages.last().toStdString();
    // Exactly one row, under the key 7 it had in the old table: neither lost, doubled nor
    // renumbered.
    EXPECT_EQ(count("LOGRADOUROS", "I_IDLOGRADOURO = 7"), 1);
}
