#include "reports/testing/RelatoriosFixture.h"

using reports::testing::RelatoriosFixture;

namespace {
const QDate kMarco1(2022, 3, 1), kMarco31(2022, 3, 31);
}

class PeriodoIPTU : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        exec(QStringLiteral("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO) VALUES (7, 'RUA DAS FLORES')"));
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO) "
                            "VALUES ('1.001.001.0001.0001', 1, 7, '12')"));
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL) VALUES ('1.001.001.0002.0001')"));  // no owner, no street
    }
    void iptu(const char* imovel, const char* parcela, const char* ano, const QDate& vencimento, const QDate& pagamento,
              const char* multa = "0", const char* juros = "0")
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_IPTULIQUIDO, N_TAXAS, N_MULTA, N_JUROS, N_VALORFINAL, "
                            "D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) VALUES (?, ?, ?, 80, 20, %1, %2, 100 + %1 + %2, ?, ?, ?)")
                 .arg(QString::fromLatin1(multa), QString::fromLatin1(juros)),
             {QString::fromLatin1(imovel), QString::fromLatin1(parcela), QString::fromLatin1(ano), vencimento, data(pagamento),
              pagamento.isValid() ? QVariant(100) : QVariant(QMetaType(QMetaType::Int))});
    }
};

TEST_F(PeriodoIPTU, ChargesOfAnEarlierYearPaidInThePeriodAreTheDividaAtivaCollected)
{
    iptu("1.001.001.0001.0001", "01", "2021", QDate(2021, 3, 10), QDate(2022, 3, 15));
    iptu("1.001.001.0001.0001", "02", "2022", QDate(2022, 3, 10), QDate(2022, 3, 16));
    const QString arrecadado = abre(QStringLiteral("TFrm_Relatorio28"), kMarco1, kMarco31, {});
    const QString dividaAtiva = abre(QStringLiteral("TFrm_Relatorio39"), kMarco1, kMarco31, {});
    EXPECT_TRUE(arrecadado.contains(QStringLiteral("16/03/2022")));
    EXPECT_FALSE(arrecadado.contains(QStringLiteral("15/03/2022")));
    EXPECT_TRUE(dividaAtiva.contains(QStringLiteral("15/03/2022")));
    EXPECT_FALSE(dividaAtiva.contains(QStringLiteral("16/03/2022")));
    EXPECT_TRUE(linha(arrecadado, QStringLiteral("1.001.001.0001.0001"))
                    .contains(QStringLiteral("1.001.001.0001.0001 MARIA DAS DORES RUA DAS FLORES 12 80,00 20,00 0,00 0,00 100,00 "
                                             "10/03/2022 100,00 16/03/2022")))
        << arrecadado.toStdString();
    for (const char* legenda : {"Código", "Imóvel", "Proprietário", "Logradouro", "Número", "IPTU Líquido", "Taxas", "Multa", "Juros",
                                "Valor Final", "Vencimento", "Valor Pago", "Pagamento"})
        EXPECT_TRUE(arrecadado.contains(QString::fromUtf8(legenda))) << legenda;
}

TEST_F(PeriodoIPTU, OpenChargesPrintTheStoredFineAndInterestAndNoPaidColumns)
{
    iptu("1.001.001.0001.0001", "03", "2022", QDate(2022, 3, 10), {}, "2.50", "1.25");
    iptu("1.001.001.0002.0001", "01", "2022", QDate(2022, 3, 20), {});
    const QString texto = abre(QStringLiteral("TFrm_Relatorio30"), kMarco1, kMarco31, {});
    EXPECT_TRUE(linha(texto, QStringLiteral("1.001.001.0001.0001")).contains(QStringLiteral("80,00 20,00 2,50 1,25 103,75 10/03/2022")));
    EXPECT_EQ(linha(texto, QStringLiteral("1.001.001.0002.0001")),
              QStringLiteral("1.001.001.0002.0001 80,00 20,00 0,00 0,00 100,00 20/03/2022"));  // no owner, no street
    EXPECT_FALSE(texto.contains(QStringLiteral("Valor Pago")));
    EXPECT_TRUE(linha(texto, QStringLiteral("Total de Registros"))
                    .contains(QStringLiteral("Total de Registros : 002 160,00 40,00 2,50 1,25 203,75")))
        << texto.toStdString();
}

TEST_F(PeriodoIPTU, FairChargesPaidInThePeriodAreListedWhateverTheirYear)
{
    exec(QStringLiteral("INSERT INTO FEIRA (IDFEIRA, ANO, I_IDCONTRIBUINTE, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, "
                        "N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                        "VALUES ('000001', '2019', 1, 10, 1, 0.5, 0.25, 0.75, 11, '2019-05-05', '2022-03-02', 11)"));
    exec(QStringLiteral("INSERT INTO FEIRA (IDFEIRA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                        "VALUES ('000002', '2022', 10, 10, '2022-03-05', '2022-04-02')"));
    const QString texto = abre(QStringLiteral("TFrm_Relatorio29"), kMarco1, kMarco31, {});
    EXPECT_EQ(linha(texto, QStringLiteral("000001")),
              QStringLiteral("000001 MARIA DAS DORES 10,00 1,00 0,50 0,25 0,75 11,00 05/05/2019 11,00 02/03/2022"));
    EXPECT_TRUE(linha(texto, QStringLiteral("000002")).isEmpty());
    EXPECT_TRUE(linha(texto, QStringLiteral("Total de Registros"))
                    .contains(QStringLiteral("Total de Registros : 001 10,00 1,00 0,50 0,25 0,75 11,00 11,00")));
}
