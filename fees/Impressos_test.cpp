// Printouts of the other fees: the DAM slip (titles, typeable line and bars, or neither without any agreement)
// and the lists of the charges and of the taxi points.
#include "core/charges/CobrancasTaxas.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/ListReportFixture.h"
#include "iptu/testing/ImpressaoTeste.h"
#include <QSqlDatabase>

using namespace core::testing;

namespace {

class ImpressosOutrasTaxas : public ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        addOrgao(core::CNPJPrefeitura, QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA"), {});
        exec("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF) VALUES (1, 'ANA LIMA', '111.444.777-35')");
    }
    // An open charge of taxpayer 1 with its bank document built as the form builds it.
    core::DocumentoGerado cobra(const QString& idtaxa, const QString& ano)
    {
        const QDate vencimento(2024, 3, 5);
        const fw::Money valor = fw::Money::fromString("55.00");
        const core::DocumentoGerado d = core::DocumentoDaLinha(core::OutrasTaxas.Documento, [&](const QString& c) -> QVariant {
            if (c == QLatin1String("IDTAXA")) return idtaxa;
            if (c == QLatin1String("ANO")) return ano;
            if (c == QLatin1String("D_VENCIMENTO")) return vencimento;
            return QVariant::fromValue(valor);
        });
        exec("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, I_IDCONTRIBUINTE, TIPOGUIA, D_EMISSAO, D_VENCIMENTO, N_VALOR, "
             "N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC) "
             "VALUES (?, ?, 1, 'TAXA DE EVENTOS', '2024-02-20', ?, 50, 5, 0, 0, 0, 55, ?, ?, ?, ?)",
             {idtaxa, ano, vencimento, d.NossoNumero, d.CodigoBarras, d.LinhaDigitavel, d.TextoBarras});
        return d;
    }
    iptu::testing::Impressao boleto(const QString& idtaxa, const QString& ano)
    {
        return iptu::testing::capturaImpressao([&] {
            EXPECT_TRUE(core::FeatureRegistry::showReport("TFrm_Boleto5", nullptr, {{"UM", idtaxa}, {"DOIS", ano}}));
        });
    }
    void linhas(const QString& sql, int quantas)
    {
        QSqlDatabase database = dm.KDConnection->database();
        database.transaction();
        for (int i = 1; i <= quantas; ++i) exec(sql.arg(i, 6, 10, QLatin1Char('0')));
        database.commit();
    }
    QString lista(const QString& classe, const QString& titulo)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "l.pdf"); };
        openList(classe, titulo);
        return pdfText(pdf).simplified();
    }

    ConfiguracaoBancariaDeTeste banco;
};

}  // namespace

TEST_F(ImpressosOutrasTaxas, SlipShowsItsTitlesLineAndBars)
{
    const core::DocumentoGerado d = cobra("000001", "2024");
    const iptu::testing::Impressao atual = boleto("000001", "2024");
    ASSERT_TRUE(atual.mostrada);
    const QString texto = atual.texto.simplified();
    EXPECT_EQ(texto.count("DAM Outras Taxas - TAXA DE EVENTOS"), 2) << texto.toStdString();  // title and reference
    EXPECT_FALSE(texto.contains("Dívida Ativa"));
    for (const QString& esperado : {QStringLiteral("Valor Outras Taxas :"), QStringLiteral("ANA LIMA"), QStringLiteral("55,00"),
                                    QStringLiteral("Nº Documento :"), QStringLiteral("ANA LIMA 000001 2024 05/03/2024"),
                                    QStringLiteral("Parcela : Vencimento : 00 05/03/2024")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(d.LinhaDigitavel)) << d.LinhaDigitavel.toStdString();
    EXPECT_EQ(iptu::testing::barrasLidas(atual.paginas), QStringList{d.CodigoBarras});

    // A charge of an earlier year prints as dívida ativa.
    cobra("000002", "2023");
    const QString anterior = boleto("000002", "2023").texto.simplified();
    EXPECT_EQ(anterior.count("DAM Outras Taxas - TAXA DE EVENTOS - Dívida Ativa"), 2) << anterior.toStdString();

    // No agreement with any bank: neither the typeable line nor the bars.
    core::CodigoBeneficiario = "000000";
    core::ConvenioArrecadacao = "0000";
    core::AgenciaBradesco = "0000";
    const iptu::testing::Impressao sem = boleto("000001", "2024");
    EXPECT_TRUE(sem.texto.simplified().contains("DAM Outras Taxas - TAXA DE EVENTOS"));
    EXPECT_FALSE(sem.texto.simplified().contains(d.LinhaDigitavel));
    EXPECT_TRUE(iptu::testing::barrasLidas(sem.paginas).isEmpty());
}

TEST_F(ImpressosOutrasTaxas, PaidChargePrintsTheHeaderOnly)
{
    const core::DocumentoGerado d = cobra("000001", "2024");
    exec("UPDATE OUTRASTAXAS SET D_PAGAMENTO = '2024-03-01'");
    const iptu::testing::Impressao pago = boleto("000001", "2024");
    ASSERT_TRUE(pago.mostrada);
    const QString texto = pago.texto.simplified();
    EXPECT_TRUE(texto.contains("PREFEITURA MUNICIPAL DE BERLAVIA"));
    EXPECT_FALSE(texto.contains("ANA LIMA"));
    EXPECT_FALSE(texto.contains(d.LinhaDigitavel));
}

TEST_F(ImpressosOutrasTaxas, ChargesListCountsItsRows)
{
    const QString vazia = lista("TFrm_Relatorio61", QStringLiteral("Relatório de Outras Taxas"));
    EXPECT_TRUE(QString(vazia).remove(' ').contains("DatadeEmissãoTOTAL")) << vazia.toStdString();  // "T O T A L"

    linhas(QStringLiteral("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, D_EMISSAO) VALUES ('%1', '2024', '2024-02-20')"), 7);
    const QString sete = lista("TFrm_Relatorio61", QStringLiteral("Relatório de Outras Taxas"));
    for (const char* esperado : {"Relatório de Outras Taxas", "Exercício : 2024", "Código", "Ano", "Data de Emissão",
                                 "000007 2024 20/02/2024", "Total de Registros : 007"})
        EXPECT_TRUE(sete.contains(QString::fromUtf8(esperado))) << esperado << "\n" << sete.toStdString();

    exec("DELETE FROM OUTRASTAXAS");
    linhas(QStringLiteral("INSERT INTO OUTRASTAXAS (IDTAXA, ANO) VALUES ('%1', '2024')"), 1234);
    EXPECT_TRUE(lista("TFrm_Relatorio61", QStringLiteral("Relatório de Outras Taxas")).contains("Total de Registros : 1.234"));
}

TEST_F(ImpressosOutrasTaxas, TaxiPointsListShowsEveryPointByCode)
{
    exec("INSERT INTO TAXI_PONTOS (IDPONTO, ENDERECOFISCAL, CNH, D_FIMATIV) VALUES ('000002', 'PRACA DA MATRIZ', '0987', '2023-01-01')");
    exec("INSERT INTO TAXI_PONTOS (IDPONTO, ENDERECOFISCAL, CNH) VALUES ('000001', 'RUA DO PORTO 12', '12345678901')");
    const QString texto = lista("TFrm_Relatorio58", QStringLiteral("Relatório dos Pontos de Táxi"));
    for (const char* esperado : {"Relatório dos Pontos de Táxi", "Código", "Endereço Fiscal", "CNH", "Total de Registros : 002"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    const qsizetype primeiro = texto.indexOf("000001 RUA DO PORTO 12 12345678901");
    EXPECT_GE(primeiro, 0) << texto.toStdString();
    EXPECT_GT(texto.indexOf("000002 PRACA DA MATRIZ 0987"), primeiro);  // ended points too, in code order
}
