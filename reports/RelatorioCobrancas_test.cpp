#include "reports/testing/RelatoriosFixture.h"

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QDate kJaneiro1(2022, 1, 1), kJaneiro31(2022, 1, 31);
}

// Today is 31/07/2022; June 2022 has IGPM 1,25 and IPCA 1,25; April and May have no index rows.
TEST_F(RelatoriosFixture, DebtorsPrintEachOpenValueUpdatedToTodayAndSumThemExactly)
{
    exec(QStringLiteral("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('06', '2022', 1.25)"));
    exec(QStringLiteral("INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('06', '2022', 1.25)"));
    struct Caso {
        const char* documento;
        QDate vencimento;
        const char* atualizado;
    };
    const Caso casos[] = {
        {"000001", QDate(2022, 7, 2), "102,00"},   // 29 days late: the fine only
        {"000002", QDate(2022, 7, 1), "103,00"},   // 30 days: fine 2 % and interest 1 %
        {"000003", QDate(2022, 7, 31), "100,00"},  // due today: the value
        {"000004", QDate(2022, 6, 15), "105,50"},  // due last month: fine, 1 % and June's IGPM and IPCA both
        {"000005", QDate(2022, 4, 15), "107,50"},  // April has no index rows: fine, 3 % and still June's 2,50 %
    };
    for (const Caso& c : casos) outraTaxa({QString::fromLatin1(c.documento), QStringLiteral("2022"), QStringLiteral("100,00"), c.vencimento});
    outraTaxa({QStringLiteral("000006"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 5, 2), QDate(2022, 5, 2)});

    const QString texto = abre(QStringLiteral("TFrm_Devedores"), kJaneiro1, QDate(2022, 7, 31));
    for (const Caso& c : casos) {
        const QString l = linha(texto, QString::fromLatin1(c.documento));
        EXPECT_TRUE(l.contains(QStringLiteral("100,00 100,00 %1 %2").arg(QString::fromLatin1(c.atualizado), fw::ptbr::formatDate(c.vencimento))))
            << c.documento << ": " << l.toStdString();
    }
    EXPECT_TRUE(linha(texto, QStringLiteral("000006")).isEmpty()) << "a paid charge is no debt";
    const QString total = linha(texto, QStringLiteral("Total de Registros"));
    EXPECT_TRUE(total.contains(QStringLiteral("Total de Registros : 005 500,00 500,00 518,00 0,00"))) << total.toStdString();
}

TEST_F(RelatoriosFixture, ReceiptsOfAnEarlierYearOrWithoutYearAreOnlyInTheDividaAtivaCopies)
{
    outraTaxa({QStringLiteral("000021"), QStringLiteral("2021"), QStringLiteral("50,00"), QDate(2021, 12, 10), QDate(2022, 1, 10),
               QDate(2022, 1, 11)});
    outraTaxa({QStringLiteral("000022"), QStringLiteral("2022"), QStringLiteral("70,00"), QDate(2022, 1, 20), QDate(2022, 1, 15),
               QDate(2022, 1, 16)});
    cobranca(QStringLiteral("NOTAAVULSA"), QStringLiteral("IDNOTA"),
             {QStringLiteral("000023"), QVariant(), QStringLiteral("30,00"), QDate(2022, 1, 5), QDate(2022, 1, 12), QDate(2022, 1, 13)},
             QStringLiteral("I_IDPRESTADOR"));
    struct Caso {
        const char* classe;
        bool doAno;  // lists the 2022 charge; the other two otherwise
    };
    for (const Caso& c : {Caso{"TFrm_Recebimentos", true}, Caso{"TFrm_RecebimentosLiberacao", true},
                          Caso{"TFrm_RecebimentosDATIVA", false}, Caso{"TFrm_RecebimentosDATIVALIBERACAO", false},
                          Caso{"TFrm_RecebimentosDATIVA2", false}}) {
        const QString texto = abre(QString::fromLatin1(c.classe), kJaneiro1, kJaneiro31);
        EXPECT_EQ(!linha(texto, QStringLiteral("000022")).isEmpty(), c.doAno) << c.classe;
        EXPECT_EQ(!linha(texto, QStringLiteral("000021")).isEmpty(), !c.doAno) << c.classe;
        EXPECT_EQ(!linha(texto, QStringLiteral("000023")).isEmpty(), !c.doAno) << c.classe;
        EXPECT_TRUE(texto.contains(c.doAno ? QStringLiteral("Total de Registros : 001") : QStringLiteral("Total de Registros : 002")))
            << c.classe;
    }
}

TEST_F(RelatoriosFixture, ReceiptsPrintNoOpenValueAndTheCopiesTheirOwnColumns)
{
    exec(QStringLiteral("INSERT INTO RECEITAS (IDRECEITA, RECEITA) VALUES ('1.1.2.1.01.1.1.9', 'TAXA DE EXEMPLO')"));
    outraTaxa({QStringLiteral("000031"), QStringLiteral("2022"), QStringLiteral("1234,50"), QDate(2022, 1, 5), QDate(2022, 1, 10),
               QDate(2022, 1, 11)});
    outraTaxa({QStringLiteral("000032"), QStringLiteral("2021"), QStringLiteral("10,00"), QDate(2021, 1, 5), QDate(2022, 1, 10),
               QDate(2022, 1, 11)});

    const QString recebimentos = abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31);
    for (const char* esperado : {"Imóvel / Lote", "Documento", "Parcela", "Ano", "Valor", "Vlr.em Aberto", "Vlr.em Aberto Atual",
                                 "Vencimento", "Valor Pago", "Pagamento", "Tributo", "Contribuinte"})
        EXPECT_TRUE(recebimentos.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_TRUE(linha(recebimentos, QStringLiteral("000031"))
                    .contains(QStringLiteral("000031 00 2022 1.234,50 0,00 0,00 05/01/2022 1.234,50 10/01/2022 OUTRAS TAXAS MARIA DAS DORES")))
        << linha(recebimentos, QStringLiteral("000031")).toStdString();
    EXPECT_TRUE(linha(recebimentos, QStringLiteral("Total de Registros")).contains(QStringLiteral("1.234,50 0,00 0,00 1.234,50")));

    const QString liberacao = abre(QStringLiteral("TFrm_RecebimentosLiberacao"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(liberacao.contains(QStringLiteral("Liberação")));
    EXPECT_FALSE(liberacao.contains(QStringLiteral("Contribuinte")));
    EXPECT_TRUE(linha(liberacao, QStringLiteral("000031")).contains(QStringLiteral("11/01/2022 OUTRAS TAXAS")));

    const QString dativa2 = abre(QStringLiteral("TFrm_RecebimentosDATIVA2"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(dativa2.contains(QStringLiteral("Receita")));
    EXPECT_TRUE(linha(dativa2, QStringLiteral("000032")).contains(QStringLiteral("TAXA DE EXEMPLO MARIA DAS DORES")))
        << linha(dativa2, QStringLiteral("000032")).toStdString();
}

TEST_F(RelatoriosFixture, PaidInThePeriodAndReleasedAfterItIsInThePaymentCopiesOnly)
{
    outraTaxa({QStringLiteral("000041"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 1, 5), QDate(2022, 1, 28),
               QDate(2022, 2, 2)});
    EXPECT_FALSE(linha(abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31), QStringLiteral("000041")).isEmpty());
    EXPECT_TRUE(linha(abre(QStringLiteral("TFrm_RecebimentosLiberacao"), kJaneiro1, kJaneiro31), QStringLiteral("000041")).isEmpty());
    EXPECT_FALSE(linha(abre(QStringLiteral("TFrm_RecebimentosLiberacao"), kJaneiro1, QDate(2022, 2, 28)), QStringLiteral("000041")).isEmpty());
}

TEST_F(RelatoriosFixture, OneTributeReceiptsLeaveOutTheAgreementInstalmentsThatAllTributesList)
{
    exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000051', 1)"));
    exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                        "VALUES ('000051', '01', '2022', 20, '2022-01-10', '2022-01-10', 20)"));
    exec(QStringLiteral("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                        "VALUES ('000052', '2022', '001', 30, '2022-01-10', '2022-01-12', 30)"));
    const QString geral = abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31);
    EXPECT_TRUE(geral.contains(QStringLiteral("T L F - PARCELAMENTO")));
    EXPECT_TRUE(geral.contains(QStringLiteral("Total de Registros : 002")));
    const QString tlf = abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31, QStringLiteral("T L F"));
    EXPECT_FALSE(tlf.contains(QStringLiteral("PARCELAMENTO")));
    EXPECT_TRUE(tlf.contains(QStringLiteral("Total de Registros : 001")));
}

TEST_F(RelatoriosFixture, AnEmptyPeriodPrintsTheTotalCaptionAndZeroInEveryTotal)
{
    const QString texto = abre(QStringLiteral("TFrm_Devedores"), kJaneiro1, kJaneiro31);
    // pdftotext joins the spaced letters of the caption
    EXPECT_EQ(linha(texto, QStringLiteral("0,00")), QStringLiteral("TOTAL 0,00 0,00 0,00 0,00")) << texto.toStdString();
}

TEST_F(RelatoriosFixture, ThePeriodLinePrintsOnlyWhenTheOpenerSetsIt)
{
    const QString sem = abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31);
    EXPECT_FALSE(sem.contains(QStringLiteral("Período")));
    const QString com = abre(QStringLiteral("TFrm_Recebimentos"), kJaneiro1, kJaneiro31, core::TributoTodos,
                             QStringLiteral("Período : 01/01/2022 à 31/01/2022"));
    EXPECT_TRUE(com.contains(QStringLiteral("Período : 01/01/2022 à 31/01/2022")));
    EXPECT_LT(com.indexOf(QStringLiteral("Exercício : 2024")), com.indexOf(QStringLiteral("Período :")));
}

// Each line prints its updated value in cents (fine, interest and correction rounded once per debt) and the total
// adds what the lines print: unrounded, these three would sum 89,7366 and print a cent more than their rows.
TEST_F(RelatoriosFixture, TheUpdatedTotalIsTheSumOfItsPrintedRowsAndPrintingAgainGivesTheSame)
{
    struct Caso {
        const char* documento;
        const char* valor;
        QDate vencimento;
        const char* atualizado;
    };
    const Caso casos[] = {
        {"000061", "33,33", QDate(2022, 6, 1), "34,66"},   // 60 days late: 34,6632
        {"000062", "33,33", QDate(2022, 6, 1), "34,66"},   // the same
        {"000063", "20,01", QDate(2022, 7, 30), "20,41"},  // a day late, the fine only: 20,4102
    };
    for (const Caso& c : casos)
        outraTaxa({QString::fromLatin1(c.documento), QStringLiteral("2022"), QString::fromLatin1(c.valor), c.vencimento});
    QStringList textos;
    onPreview = [&](fw::report::ReportPreview& preview) {
        for (const char* nome : {"um.pdf", "dois.pdf"})
            textos << core::testing::pdfText(exportFromPreview(preview, fw::report::ExportFormat::Pdf, QString::fromLatin1(nome)));
    };
    openList(QStringLiteral("TFrm_Devedores"), QStringLiteral("Devedores"),
             {{QStringLiteral("DTI"), kJaneiro1}, {QStringLiteral("DTF"), QDate(2022, 7, 31)}, {QStringLiteral("TTRIBUTO"), core::TributoTodos}});
    ASSERT_EQ(textos.size(), 2);
    fw::Decimal somaDasLinhas;
    for (const Caso& c : casos) {
        // The updated value is the amount printed just before the due date.
        const QStringList l = linha(textos[0], QString::fromLatin1(c.documento)).split(QLatin1Char(' '));
        const qsizetype vencimento = l.indexOf(fw::ptbr::formatDate(c.vencimento));
        ASSERT_GT(vencimento, 0) << c.documento;
        EXPECT_EQ(l.at(vencimento - 1), QString::fromLatin1(c.atualizado)) << c.documento;
        somaDasLinhas += fw::Decimal::fromString(l.at(vencimento - 1));
    }
    // "Total de Registros : 003", then the totals of Valor, Vlr.em Aberto, Vlr.em Aberto Atual and Valor Pago.
    const QString total = linha(textos[0], QStringLiteral("Total de Registros"));
    const QStringList totais = total.section(QStringLiteral(" : "), 1).split(QLatin1Char(' '));
    ASSERT_EQ(totais.size(), 5) << total.toStdString();
    EXPECT_EQ(fw::Decimal::fromString(totais.at(3)), somaDasLinhas) << total.toStdString();
    EXPECT_EQ(total, QStringLiteral("Total de Registros : 003 86,67 86,67 89,73 0,00"));
    EXPECT_EQ(linha(textos[1], QStringLiteral("Total de Registros")), total);
}
