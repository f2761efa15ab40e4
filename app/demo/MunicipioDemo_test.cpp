#include "app/demo/MunicipioDemo.h"
#include "bank/Frm_Baixar.h"
#include "bank/testing/Retornos.h"
#include "core/Globals.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/startup/Configuracao.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/report/Jpeg.h"
#include "iptu/CalculoIPTU.h"
#include "iptu/GeracaoIPTU.h"
#include "iptu/ImprimeCarneIPTU.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "framework/ui/CalcEdit.h"
#include "framework/ui/DateEdit.h"
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The demo database as `make run` prepares it, under the demo folder's configuration (client 10).
class MunicipioDemo : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        QFile ini(pasta.filePath(QStringLiteral("clientes.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[dados_cliente]\r\ncodigo=10\r\nnome=DEMONSTRACAO\r\nweb=0\r\nrede=0\r\nipnome=\r\n");
        ini.close();
        core::InicializaConfiguracao(pasta.path());
        ASSERT_EQ(core::CodigoCliente, 10);
        exec(QStringLiteral("DELETE FROM ORGAO"));  // the demo goes only into a new database
        demo::semeiaMunicipioDemo(*dm.KDConnection);
    }
    void TearDown() override
    {
        core::BancoBaixa = 0;
        core::TipoRelatorio = 0;
        RecordFormFixture::TearDown();
    }
    QStringList coluna(const QString& sql)
    {
        QSqlQuery q(dm.KDConnection->database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList valores;
        while (q.next()) valores << q.value(0).toString();
        return valores;
    }

    QTemporaryDir pasta;
};

}  // namespace

TEST_F(MunicipioDemo, HoldsWhatAYearsWorkNeeds)
{
    for (const char* tabela : {"ALIQUOTAT", "ALIQUOTAE", "ALIQUOTAISSQN", "ALIQUOTAITBI_SF", "ALIQUOTAITBI_CF", "TEXPEDIENTE",
                               "TLIMPEZA", "TMELHORIA", "VFLOCALIZACAO", "VFCONSERVACAO", "VFPEDOLOGIA", "VFTOPOGRAFIA",
                               "VFSITUACAO", "VFTIPOIMOVEL", "CALCULO_TLF", "LOGRADOUROS", "IMOVEIS", "TLF_INSCRICAO",
                               "RECEITAS"})
        EXPECT_GT(count(QString::fromLatin1(tabela)), 0) << tabela;
    for (const char* indice : {"IGPM", "IPCA"})
        EXPECT_EQ(count(QString::fromLatin1(indice), "ANO BETWEEN '2017' AND '2022'"), 72) << indice;
    EXPECT_EQ(count("ASSINATURAS", "CERTIDAO = 'ASSINA'"), 2);

    // The organisation the settings name, with a logo and a TRATAMENTO ready to be followed by the town's name.
    EXPECT_EQ(coluna("SELECT CNPJ FROM ORGAO"), QStringList{core::CNPJPrefeitura});
    EXPECT_TRUE(core::ValidaCNPJ(core::CNPJPrefeitura));
    EXPECT_TRUE(coluna("SELECT TRATAMENTO FROM ORGAO").value(0).endsWith(QLatin1Char(' ')));
    const QByteArray logo = scalar("SELECT B_LOGOMARCA FROM ORGAO").toByteArray();
    EXPECT_FALSE(fw::jpeg::decode(logo).isNull());

    const QStringList cpfs = coluna("SELECT CPF FROM CONTRIBUINTES WHERE TIPO = 'F'");
    const QStringList cnpjs = coluna("SELECT CNPJ FROM CONTRIBUINTES WHERE TIPO = 'J'");
    EXPECT_GE(cpfs.size(), 3);
    EXPECT_GE(cnpjs.size(), 2);
    for (const QString& cpf : cpfs) EXPECT_TRUE(core::ValidaCPF(cpf)) << cpf.toStdString();
    for (const QString& cnpj : cnpjs) EXPECT_TRUE(core::ValidaCNPJ(cnpj)) << cnpj.toStdString();
    // Every property and inscription belongs to a registered taxpayer, and every property lies on a registered street.
    EXPECT_EQ(count("IMOVEIS I", "NOT EXISTS (SELECT 1 FROM CONTRIBUINTES C WHERE C.I_IDCONTRIBUINTE = I.I_IDCONTRIBUINTE) "
                                 "OR NOT EXISTS (SELECT 1 FROM LOGRADOUROS L WHERE L.I_IDLOGRADOURO = I.I_IDLOGRADOURO)"),
              0);
    EXPECT_EQ(count("TLF_INSCRICAO T", "NOT EXISTS (SELECT 1 FROM CONTRIBUINTES C WHERE C.I_IDCONTRIBUINTE = T.I_IDCONTRIBUINTE)"), 0);
}

TEST_F(MunicipioDemo, TheYearsMainRoadRunsWithoutRegisteringAnything)
{
    const int imoveis = count("IMOVEIS");

    // Calculation of every property.
    TFrm_CalcularIPTU calculo;
    calculo.show();
    calculo.PDesconto->setText(QStringLiteral("0"));
    calculo.Botao_NovoClick();
    ASSERT_TRUE(messages.last().contains(QStringLiteral("%1 imóvel(is) calculado(s)").arg(imoveis)))
        << core::testing::joined(messages.texts());
    EXPECT_EQ(count("IMOVEIS", "N_IPTUTOTAL > 0 AND N_IPTUTOTAL = N_IPTULIQUIDO + N_TAXAS"), imoveis);

    // Generation of the year's three instalments.
    TFrm_GerarIPTU geracao;
    geracao.show();
    geracao.iParcelas->setText(QStringLiteral("3"));
    geracao.iParcelasExit();
    geracao.iAno->setText(core::AnoTrabalho);
    geracao.dData->setDate(QDate(core::AnoTrabalho.toInt(), 3, 31));
    geracao.Botao_SalvarClick();
    ASSERT_EQ(count("IPTU", "ANO = :A AND CHAR_LENGTH(BB_CBARRAS) = 44", {{"A", core::AnoTrabalho}}), 3 * imoveis)
        << core::testing::joined(messages.texts());

    // One property's slips, to PDF, with its bar codes readable.
    const QString imovel = coluna("SELECT FIRST 1 IDIMOVEL FROM IMOVEIS ORDER BY IDIMOVEL").value(0);
    const QStringList codigos = coluna(QStringLiteral("SELECT BB_CBARRAS FROM IPTU WHERE IDIMOVEL = '%1' AND ANO = '%2' "
                                                      "ORDER BY PARCELA").arg(imovel, core::AnoTrabalho));
    TFrm_ImprimeCarneIPTU carne;
    carne.show();
    carne.sInicio->setText(imovel);
    carne.sFim->setText(imovel);
    core::TipoRelatorio = 1;
    const iptu::testing::Impressao impressao = iptu::testing::capturaImpressao([&] { carne.Botao_SalvarClick(); });
    ASSERT_TRUE(impressao.mostrada) << core::testing::joined(messages.texts());
    const QString texto = iptu::testing::simples(impressao.texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("IPTU - ") + core::AnoTrabalho)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ANA BEATRIZ SOARES"))) << texto.toStdString();
    const QStringList lidas = iptu::testing::barrasLidas(impressao.paginas);
    ASSERT_FALSE(lidas.isEmpty());
    for (const QString& lida : lidas) EXPECT_TRUE(codigos.contains(lida)) << lida.toStdString();

    // The bank's return file pays the first slip read from the printout.
    const QString pago = lidas.first();
    const fw::Money valor =
        scalar("SELECT N_VALORFINAL FROM IPTU WHERE BB_CBARRAS = :B", {{"B", pago}}).value<fw::Decimal>().rounded(2);
    const QString centavos = valor.toString(2).remove(QLatin1Char('.')).rightJustified(12, QLatin1Char('0'));
    const QString caminho = pasta.filePath(QStringLiteral("retorno.txt"));
    QFile retorno(caminho);
    ASSERT_TRUE(retorno.open(QIODevice::WriteOnly));
    const QStringList linhas = bank::testing::arquivoFebraban(
        core::CodigoBanco, {bank::testing::linhaFebraban(pago, centavos.left(10), centavos.right(2), "20220315", "20220317")});
    retorno.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    retorno.close();
    core::BancoBaixa = 1;
    core::NomeBancoBaixa = core::NomeBancoBrasil;
    messages.clear();
    bank::TFrm_Baixar baixa;
    baixa.escolheArquivo(caminho);
    baixa.Botao_ImprimirClick();
    EXPECT_EQ(count("IPTU", "D_PAGAMENTO IS NOT NULL"), 1) << core::testing::joined(messages.texts());
    EXPECT_EQ(scalar("SELECT CAST(N_PAGAMENTO AS VARCHAR(20)) || ' ' || D_PAGAMENTO FROM IPTU WHERE BB_CBARRAS = :B",
                     {{"B", pago}})
                  .toString(),
              valor.toString(2) + QStringLiteral(" 2022-03-15"));
}
