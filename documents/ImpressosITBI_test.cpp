// The ITBI information guide, slip and list, read through their laid-out pages and exported text.
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "core/testing/PastaPix.h"
#include "framework/report/LayoutCheck.h"
#include <QFile>

using namespace core::testing;
using fw::report::PageItem;

namespace {

const QString kCodigoBarras = QStringLiteral("81690000022550001234562024011007000007202400");
const QString kLinhaDigitavel = QStringLiteral("81690000022-5 55000123456-2 20240110070-0 00720240000-0");

class ImpressosITBI : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO, BAIRRO, CIDADE, UF, CEP) "
             "VALUES (9, 'JOAO COMPRADOR', '111.444.777-35', 'RUA A, 10', 'CENTRO', 'BERLAVIA', 'AL', '57000-000')");
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CNPJ, CIDADE) "
             "VALUES (8, 'IMOBILIARIA VENDEDORA', '12.345.678/0001-95', 'MACEIO')");
        exec("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (1, 'RUA DAS FLORES', 'JARDIM')");
        exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, N_VVENAL) "
             "VALUES ('01.02.003.0004.001', 9, 1, '120', 90000)");
    }
    // Assessment of buyer 9 and seller 8 on the property, issued on 10/01/2024.
    void avaliacao(const char* numero, const char* ano, const char* isento = "N")
    {
        exec("INSERT INTO ITBI (IDITBI, ANO, I_IDADQUIRENTE, I_IDTRANSMITENTE, IDIMOVEL, N_VSEMFINANC, N_ALIQUOTASF, N_ITBISF, "
             "N_VCOMFINANC, N_ALIQUOTACF, N_ITBICF, N_ITBI, N_VIMOVEL, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, "
             "N_VALORFINAL, D_EMISSAO, D_VENCIMENTO, D_REGISTRO, CARTORIO, TIPO_TRANSMISSAO, NATUREZA_TRANSMISSAO, ISENTO, "
             "DESCRICAOIMOVEL, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN) VALUES (?, ?, 9, 8, '01.02.003.0004.001', 100000, 2, 2000, "
             "50000, 0.5, 250, 2250, 150000, 2250, 5, 0, 0, 0, 2255, '2024-01-10', '2024-02-10', '2023-12-01', "
             "'CARTORIO DO 1 OFICIO', 'INTER VIVOS', 'COMPRA E VENDA', ?, 'CASA DE ALVENARIA', 'NOSSO777', ?, ?)",
             {QString::fromLatin1(numero), QString::fromLatin1(ano), QString::fromLatin1(isento), kCodigoBarras, kLinhaDigitavel});
    }
    QString imprime(const QString& classe, const char* numero, const char* ano)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "i.pdf"); };
        EXPECT_TRUE(core::FeatureRegistry::showReport(classe, nullptr, {{"UM", numero}, {"DOIS", ano}})) << classe.toStdString();
        return pdfText(pdf).simplified();
    }
    int conta(const QString& texto) const
    {
        int n = 0;
        for (const auto& b : pages.at(0).bands)
            for (const auto& i : b.items) n += i.type == PageItem::Type::Text && i.text == texto;
        return n;
    }

    ConfiguracaoBancariaDeTeste banco;
    PastaPixDeTeste pasta;
};

}  // namespace

TEST_F(ImpressosITBI, GuideWithPartiesPropertyAndTaxAndTheStampOnlyWhenExempt)
{
    avaliacao("000001", "2024");
    avaliacao("000002", "2023", "S");
    const QString t = imprime("TFrm_Documento1", "000001", "2024");
    EXPECT_EQ(conta(QStringLiteral("G U I A   D E   I N F O R M A Ç Ã O   D O   I T B I")), 1);
    for (const char* s : {"JOAO COMPRADOR", "111.444.777-35", "IMOBILIARIA VENDEDORA",
                          "12.345.678/0001-95", "MACEIO", "01.02.003.0004.001", "RUA DAS FLORES", "JARDIM", "150.000,00", "90.000,00",
                          "CARTORIO DO 1 OFICIO", "01/12/2023", "COMPRA E VENDA", "CASA DE ALVENARIA", "2.000,00", "250,00",
                          "2.250,00", "Contribuinte"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_EQ(conta(QStringLiteral("I S E N T O")), 0);
    EXPECT_FALSE(t.contains(QStringLiteral("Dívida Ativa")));

    imprime("TFrm_Documento1", "000002", "2023");
    EXPECT_EQ(conta(QStringLiteral("I S E N T O")), 1);
}

TEST_F(ImpressosITBI, GuideIsSignedByTheNewestSignatoryNotAfterTheIssueDate)
{
    int id = 0;
    for (const char* linha : {"SECRETARIO ANTIGO|SECRETARIO|2020-01-01|ASSINA", "SECRETARIO ATUAL|SECRETARIO|2023-06-01|ASSINA",
                              "SECRETARIO FUTURO|SECRETARIO|2024-01-11|ASSINA", "OUTRO|FISCAL|2023-12-01|NÃO ASSINA"}) {
        const QStringList c = QString::fromUtf8(linha).split('|');
        exec("INSERT INTO ASSINATURAS (IDASSINATURA, NOME, FUNCAO, LADO, D_CADASTRO, ITBI) VALUES (?, ?, ?, 'ACIMA', ?, ?)",
             {QString::number(++id).rightJustified(6, '0'), c[0], c[1], c[2], c[3]});
    }
    avaliacao("000001", "2024");
    const QString t = imprime("TFrm_Documento1", "000001", "2024");
    EXPECT_TRUE(t.contains(QStringLiteral("SECRETARIO ATUAL"))) << t.toStdString();
    for (const char* s : {"SECRETARIO ANTIGO", "SECRETARIO FUTURO", "OUTRO"}) EXPECT_FALSE(t.contains(QLatin1String(s))) << s;
}

TEST_F(ImpressosITBI, SlipTitleOfItsYearTheBuyerAsPayerAndBothRowsOfAmounts)
{
    avaliacao("000007", "2024");
    avaliacao("000007", "2023");
    const QString titulo = QStringLiteral("DAM ITBI - Imposto de Transmissão de Bens e Imóveis");
    imprime("TFrm_Boleto3", "000007", "2023");
    EXPECT_EQ(conta(titulo + QStringLiteral(" - Dívida Ativa")), 2);  // the title line and "Referência :"
    const QString t = imprime("TFrm_Boleto3", "000007", "2024");
    EXPECT_EQ(conta(titulo), 2);
    for (const char* s : {"Vlr. S/Financiamento :", "100.000,00", "Alíquota C/Financiamento :", "0,50", "ITBI C/Financiamento :",
                          "Valor Total ITBI :", "2.250,00", "Taxa Expediente :", "Valor Documento :", "2.255,00", "JOAO COMPRADOR",
                          "RUA A, 10", "Inscrição Imóvel :", "01.02.003.0004.001", "NOSSO777"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("IMOBILIARIA VENDEDORA")));
    EXPECT_EQ(conta(QStringLiteral("000009")), 1);  // "Cód.Contribuinte :" in six digits
    EXPECT_EQ(conta(QStringLiteral("000007")), 2);  // both document-number boxes
    EXPECT_EQ(t.count(kLinhaDigitavel), 2);
    // Nothing of the slip runs off its page: the second row of amounts moved the rest down.
    for (const auto& b : pages.at(0).bands)
        for (const auto& i : b.items) EXPECT_LT(i.rect.bottom(), 297.0) << i.text.toStdString();
}

// A buyer of the CNPJs with letters given since July 2026: its slip prints the CNPJ as stored, within its box.
TEST_F(ImpressosITBI, ABuyerWithAnAlphanumericCnpjIsPrintedOnItsSlipAsStored)
{
    exec("UPDATE CONTRIBUINTES SET TIPO = 'J', CPF = NULL, CNPJ = '12.ABC.345/01DE-35' WHERE I_IDCONTRIBUINTE = 9");
    avaliacao("000007", "2024");
    const QString t = imprime("TFrm_Boleto3", "000007", "2024");
    EXPECT_EQ(conta(QStringLiteral("12.ABC.345/01DE-35")), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CNPJ : 12.ABC.345/01DE-35"))) << t.toStdString();
    for (const auto& page : pages) {
        const auto falhas = fw::report::checkLayout(page, QStringLiteral("TFrm_Boleto3"));
        EXPECT_TRUE(falhas.empty()) << fw::report::describe(falhas).toStdString();
    }
}

TEST_F(ImpressosITBI, ListOfEveryAssessmentCountsItsRows)
{
    for (int i = 5; i >= 1; --i)
        exec("INSERT INTO ITBI (IDITBI, ANO, D_EMISSAO) VALUES (?, ?, '2021-03-04')",
             {QString::number(i).rightJustified(6, '0'), QString::number(2019 + i)});
    QString caminho;
    onPreview = [&](fw::report::ReportPreview& preview) { caminho = exportFromPreview(preview, fw::report::ExportFormat::Csv, "l.csv"); };
    openList(QStringLiteral("TFrm_Relatorio78"), QStringLiteral("Relatório do ITBI"));
    QFile file(caminho);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0], "Código;Ano;Data de Emissão");
    EXPECT_EQ(linhas[1], "000001;2020;04/03/2021");
    EXPECT_EQ(linhas.last(), "Total de Registros : 005");
}
