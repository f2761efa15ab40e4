/*
 * Imports invoices from a side database in another system's schema and checks how each party ends
 * up as a taxpayer of ours. SetUp gives both databases taxpayers that overlap by CPF, by CNPJ or
 * not at all, and a note of ours that a successful import replaces. Later tests take the side file
 * away or put a folder in its place and expect one message and no change.
 */
#include "imports/ImportacaoNotaFiscal.h"
#include "imports/testing/EsquemaOutroFornecedor.h"
#include "imports/testing/ImportacaoFixture.h"
#include <QDir>

using imports::testing::ImportacaoFixture;

namespace {

const QString kVelho = QStringLiteral("ANTIGOVELHO.FDB");

class ImportacaoNotaFiscal : public ImportacaoFixture {
protected:
    void SetUp() override
    {
        ImportacaoFixture::SetUp();
        // Comes back as IDRECEITA in the imported notes, which have no such field in the old rows
        // written here.
        core::ReceitaISSQN = "1113.05.01.00.04";
        antigoRun(imports::testing::esquemaOutroFornecedor(), kVelho);
        // Each old taxpayer takes a different path: 5 has a CPF we know, 6 has only blank
        // documents, 7 has a CNPJ we do not know, and 8 has the CPF of one of ours and the CNPJ of
        // another. The last note names taker 999, who does not exist.
        antigoRun({"INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CPF) VALUES (5, 'FULANO', '111.111.111-11')",
                   "INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CPF, CNPJ) VALUES (6, 'SEM DOCUMENTO', '', '   ')",
                   "INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CNPJ) VALUES (7, 'LOJA D''ÁVILA', '33.333.333/0001-33')",
                   "INSERT INTO CONTRIBUINTES (COD_CONTRIBUINTE, NOME, CPF, CNPJ) VALUES (8, 'AMBOS', '111.111.111-11', "
                   "'22.222.222/0001-22')",
                   nota(7, 5, 6), nota(8, 6, 8), nota(9, 7, 5), nota(10, 5, 999)},
                  kVelho);
        // With 120 and 130 taken, the first taxpayer the import creates must get 131.
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (120, 'FULANO', '111.111.111-11')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ) VALUES (130, 'EMPRESA', '22.222.222/0001-22')");
        // An import that goes through deletes this note; one that is cancelled leaves it as the
        // only one.
        exec("INSERT INTO NOTAAVULSA (IDNOTA) VALUES ('000001')");
    }
    // The parties are old codes, provider first and then taker. DOCUMENTO 7 is expected here as
    // IDNOTA 000007, and VALOR 102 as N_VALORFINAL.
    static QString nota(int numero, int prestador, int tomador)
    {
        return QStringLiteral("INSERT INTO NOTA_AVULSA (DOCUMENTO, ANO, COD_CONTRIBUINTE_P, COD_CONTRIBUINTE_T, RETIDO_FONTE, "
                              "VALOR_BASE, VALOR, DT_EMISSAO, B_CBARRAS) VALUES (%1, 2015, %2, %3, 'NAO', 100, 102, "
                              "DATE '2015-03-01', '8161')")
            .arg(numero)
            .arg(prestador)
            .arg(tomador);
    }
};

}  // namespace

TEST_F(ImportacaoNotaFiscal, PartiesAreFoundByCnpjOrCpfOrCreatedOncePerRunAndAFailedLookUpRefusesTheInvoice)
{
    TFrm_ImportacaoNotaFiscal form;
    messages.answer(true);
    importa(form, "manut");
    const fw::Message& fim = messages.messages().back();
    ASSERT_TRUE(fim.text.startsWith("Atenção: 1 linha(s) recusada(s), não gravada(s); as demais foram importadas.")) << fim.text.toStdString();
    EXPECT_TRUE(fim.text.contains("4 lido(s), 3 importado(s), 0 já existente(s), 0 pulado(s), 1 recusado(s)"))
        << fim.text.toStdString();
    // Record 4 is note 10. Its provider 5 resolves, but the missing taker is enough to refuse the
    // whole invoice.
    EXPECT_EQ(fim.detail.toStdString(),
              "NOTAS FISCAIS AVULSAS DE SERVIÇOS, registro 4: tomador: contribuinte 999 não encontrado no banco antigo");
    // Provider 5 is our 120 by CPF; 6 (no documents) is created once with the next key; 8 is 130 by CNPJ, which
    // wins over its CPF; 7 is created with the apostrophe in its name.
    EXPECT_EQ(emLinhas("SELECT IDNOTA || '|' || I_IDPRESTADOR || '|' || I_IDTOMADOR || '|' || IDRECEITA || ISENTO || N_IRRF || '|' "
                     "|| N_VALORFINAL || BB_CBARRAS FROM NOTAAVULSA ORDER BY 1"),
              "000007|120|131|1113.05.01.00.04N0.00|102.008161\n"
              "000008|131|130|1113.05.01.00.04N0.00|102.008161\n"
              "000009|132|120|1113.05.01.00.04N0.00|102.008161");
    // Old taxpayer 6 takes part in notes 7 and 8 and still yields one row, 131. Its blank
    // documents are stored as null, and 7 follows as 132.
    EXPECT_EQ(emLinhas("SELECT I_IDCONTRIBUINTE || '|' || CONTRIBUINTE || '|' || COALESCE(CPF, '~') || '|' || COALESCE(CNPJ, '~') "
                     "FROM CONTRIBUINTES ORDER BY 1"),
              "120|FULANO|111.111.111-11|~\n"
              "130|EMPRESA|~|22.222.222/0001-22\n"
              "131|SEM DOCUMENTO|~|~\n"
              "132|LOJA D'ÁVILA|~|33.333.333/0001-33");
}

TEST_F(ImportacaoNotaFiscal, AMissingSideFileIsNamedAndChangesNothing)
{
    lados.clear();
    // SetUp has already created the side file, so it must go before the form looks for it.
    QFile::remove(lado.filePath(kVelho));
    TFrm_ImportacaoNotaFiscal form;
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.last().contains(lado.filePath(kVelho))) << messages.last().toStdString();
    // The note from SetUp is still here: the import stopped before emptying the table.
    EXPECT_EQ(count("NOTAAVULSA"), 1);
}

TEST_F(ImportacaoNotaFiscal, AFolderInPlaceOfTheSideFileIsToldAsAFolder)
{
    lados.clear();
    QFile::remove(lado.filePath(kVelho));
    // The path exists again but is a folder, so a test for existence alone would let it through.
    // The message has to tell the two cases apart.
    QDir(lado.path()).mkdir(kVelho);
    TFrm_ImportacaoNotaFiscal form;
    importa(form, "manut");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.last(), QStringLiteral("Atenção, procedimento cancelado!\r\r%1 é uma pasta, não um banco de dados."
                                              "\r\rNada foi alterado.").arg(lado.filePath(kVelho)));
    EXPECT_EQ(count("NOTAAVULSA"), 1);
}

TEST_F(ImportacaoNotaFiscal, RunsThroughItsHiddenMenuItem)
{
    EXPECT_EQ(importaPeloMenu("Importa Notas Avulsas - Sistema Antigo", "TFrm_ImportacaoNotaFiscal"),
              "TFrm_ImportacaoNotaFiscal");
    EXPECT_TRUE(messages.last().startsWith("Atenção: 1 linha(s) recusada(s), não gravada(s); as demais foram importadas.")) << messages.last().toStdString();
    // Four notes read less the one refused; the note from SetUp has been replaced.
    EXPECT_EQ(count("NOTAAVULSA"), 3);
}
