#include "reports/testing/RelatoriosFixture.h"
#include <QRegularExpression>

using reports::testing::Cobranca;
using reports::testing::RelatoriosFixture;

namespace {
const QDate kJaneiro1(2022, 1, 1), kDezembro31(2022, 12, 31);
}

class Extratos : public RelatoriosFixture {
protected:
    QString extrato(const QString& tributo, const QString& classe = QStringLiteral("TFrm_Extratao"))
    {
        return abreCom(classe, {{QStringLiteral("DTI"), kJaneiro1},
                                {QStringLiteral("DTF"), kDezembro31},
                                {QStringLiteral("UM"), 1},
                                {QStringLiteral("TTRIBUTO"), tributo}});
    }
    void imovelDaMaria()
    {
        exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0001.0001', 1)"));
    }
    void iptu(const char* parcela, const char* ano, const QDate& vencimento, const QDate& pagamento = {})
    {
        exec(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO) "
                            "VALUES ('1.001.001.0001.0001', ?, ?, 100, ?, ?, ?)"),
             {QString::fromLatin1(parcela), QString::fromLatin1(ano), vencimento, data(pagamento),
              pagamento.isValid() ? QVariant(100) : QVariant(QMetaType(QMetaType::Int))});
    }
};

// Today 15/07/2022; May and June 2022 carry IGPM 1,25 and IPCA 1,25 only in June.
TEST_F(Extratos, PaidRowsPrintNoOpenValueAndOpenRowsTheirValueUpdatedToToday)
{
    core::DefineHoje(QDate(2022, 7, 15));
    exec(QStringLiteral("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('06', '2022', 1.25)"));
    exec(QStringLiteral("INSERT INTO IPCA (MES, ANO, N_PERCENTUAL) VALUES ('06', '2022', 1.25)"));
    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 1, 10), QDate(2022, 1, 12)});
    outraTaxa({QStringLiteral("000002"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 5, 31)});  // 45 days late
    outraTaxa({QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 7, 25)});  // later this month
    Cobranca outro{QStringLiteral("000004"), QStringLiteral("2022"), QStringLiteral("100,00"), QDate(2022, 5, 31)};
    outro.contribuinte = 2;
    outraTaxa(outro);

    const QString texto = extrato(core::TributoTodos);
    EXPECT_EQ(linha(texto, QStringLiteral("000001")),
              QStringLiteral("000001 00 2022 100,00 0,00 0,00 10/01/2022 100,00 12/01/2022 OUTRAS TAXAS"));
    EXPECT_EQ(linha(texto, QStringLiteral("000002")), QStringLiteral("000002 00 2022 100,00 100,00 105,50 31/05/2022 0,00 OUTRAS TAXAS"));
    EXPECT_EQ(linha(texto, QStringLiteral("000003")), QStringLiteral("000003 00 2022 100,00 100,00 100,00 25/07/2022 0,00 OUTRAS TAXAS"));
    EXPECT_TRUE(linha(texto, QStringLiteral("000004")).isEmpty()) << "another taxpayer's charge";
    for (const char* legenda : {"Imóvel / Lote", "Documento", "Parcela", "Ano", "Valor", "Vlr.em Aberto", "Vlr.em Aberto Atual",
                                "Vencimento", "Valor Pago", "Pagamento", "Tributo"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(legenda))) << legenda;
    EXPECT_FALSE(texto.contains(QStringLiteral("Contribuinte")));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 003 300,00 200,00 205,50 100,00"));
}

TEST_F(Extratos, RowsComeByDocumentTributeAndDueDateAndOneTributeByItsExactLabel)
{
    imovelDaMaria();
    iptu("02", "2022", QDate(2022, 6, 10));
    iptu("01", "2022", QDate(2022, 5, 10));
    outraTaxa({QStringLiteral("000005"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 3, 1)});
    cobranca(QStringLiteral("ISSQN"), QStringLiteral("IDISSQN"),
             {QStringLiteral("000005"), QStringLiteral("2022"), QStringLiteral("20,00"), QDate(2022, 4, 1)});
    outraTaxa({QStringLiteral("000001"), QStringLiteral("2022"), QStringLiteral("30,00"), QDate(2022, 8, 1)});
    exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE) VALUES ('000051', 1)"));
    exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES ('000051', '01', '2022', 20, '2022-02-10')"));
    exec(QStringLiteral("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO) VALUES ('000052', '000051')"));
    exec(QStringLiteral("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL, D_VENCIMENTO) "
                        "VALUES ('000052', '2022', '001', 30, '2022-02-10')"));
    exec(QStringLiteral("INSERT INTO FEIRA (IDFEIRA, ANO, I_IDCONTRIBUINTE, N_VALORFINAL, D_VENCIMENTO) VALUES ('000061', '2022', 1, 5, '2022-02-11')"));

    const QString geral = extrato(core::TributoTodos);
    QStringList ordem;
    for (const QString& l : geral.split(QLatin1Char('\n')))
        if (QRegularExpression(QStringLiteral("^(\\S+ )?\\d{6} \\d{2} 2022 ")).match(l.simplified()).hasMatch())
            ordem << l.simplified().section(QLatin1Char(' '), 0, 4);
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("1.001.001.0001.0001 000000 01 2022 100,00"),
                                  QStringLiteral("1.001.001.0001.0001 000000 02 2022 100,00"), QStringLiteral("000001 00 2022 30,00 30,00"),
                                  QStringLiteral("000005 00 2022 20,00 20,00"), QStringLiteral("000005 00 2022 10,00 10,00"),
                                  QStringLiteral("000051 01 2022 20,00 20,00"), QStringLiteral("000052 01 2022 30,00 30,00"),
                                  QStringLiteral("000061 00 2022 5,00 5,00")}))
        << geral.toStdString();

    const QString tlf = extrato(QStringLiteral("T L F"));
    EXPECT_TRUE(tlf.contains(QStringLiteral("Total de Registros : 001")));
    EXPECT_FALSE(tlf.contains(QStringLiteral("PARCELAMENTO")));
    EXPECT_TRUE(extrato(QStringLiteral("T L F - PARCELAMENTO")).contains(QStringLiteral("Total de Registros : 001")));
    EXPECT_FALSE(linha(extrato(QStringLiteral("F E I R A  L I V R E")), QStringLiteral("000061")).isEmpty());
    EXPECT_TRUE(linha(extrato(QStringLiteral("F E I R A L I V R E")), QStringLiteral("000061")).isEmpty());
}

// Each invoice adds its own total once: the join takes the invoice of the row's number, its key, so an invoice
// without year keeps its total too.
TEST_F(Extratos, TheInvoiceStatementPrintsEachInvoiceTotalAndSumsThemInT0)
{
    for (const auto& [nota, ano, total] : {std::tuple{"000001", QVariant("2021"), "1000"}, std::tuple{"000002", QVariant("2022"), "500.5"},
                                           std::tuple{"000004", QVariant(), "20"}}) {
        cobranca(QStringLiteral("NOTAAVULSA"), QStringLiteral("IDNOTA"),
                 {QString::fromLatin1(nota), ano, QStringLiteral("50,00"), QDate(2022, 2, 1)}, QStringLiteral("I_IDPRESTADOR"));
        exec(QStringLiteral("UPDATE NOTAAVULSA SET N_TOTALNOTA = %1 WHERE IDNOTA = ?").arg(QString::fromLatin1(total)), {QString::fromLatin1(nota)});
    }
    outraTaxa({QStringLiteral("000003"), QStringLiteral("2022"), QStringLiteral("10,00"), QDate(2022, 3, 1)});
    const QString texto = extrato(QStringLiteral("NOTA FISCAL DE SERVICOS - AVULSA"), QStringLiteral("TFrm_ExtrataoNota"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor Nota Fiscal")));
    EXPECT_TRUE(linha(texto, QStringLiteral("000001")).startsWith(QStringLiteral("000001 00 2021 1.000,00 50,00 50,00")));
    EXPECT_TRUE(linha(texto, QStringLiteral("000002")).startsWith(QStringLiteral("000002 00 2022 500,50 50,00 50,00")));
    EXPECT_TRUE(linha(texto, QStringLiteral("000004")).startsWith(QStringLiteral("000004 00 20,00 50,00 50,00")))
        << linha(texto, QStringLiteral("000004")).toStdString();
    EXPECT_TRUE(linha(texto, QStringLiteral("000003")).isEmpty());
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 003 1.520,50 150,00 150,00 162,00 0,00"))
        << texto.toStdString();
}

// A database of an older installation numbers its invoices anew each year (no key on the number): each invoice is
// counted once, with its own total; one without year keeps its total beside another year's invoice of its number.
TEST_F(Extratos, InvoicesOfOneNumberInTwoYearsPrintOnceEach)
{
    exec(QStringLiteral("ALTER TABLE NOTAAVULSA DROP CONSTRAINT PK_NOTAAVULSA"));
    struct Nota {
        const char* numero;
        QVariant ano;
        const char* total;
    };
    for (const Nota& n : {Nota{"000001", QVariant("2021"), "100"}, Nota{"000001", QVariant("2022"), "200"},
                          Nota{"000002", QVariant("2022"), "40"}, Nota{"000002", QVariant(), "30"}}) {
        cobranca(QStringLiteral("NOTAAVULSA"), QStringLiteral("IDNOTA"),
                 {QString::fromLatin1(n.numero), n.ano, QStringLiteral("10,00"), QDate(2022, 2, 1)}, QStringLiteral("I_IDPRESTADOR"));
        exec(QStringLiteral("UPDATE NOTAAVULSA SET N_TOTALNOTA = %1 WHERE IDNOTA = ? AND ANO IS NOT DISTINCT FROM ?")
                 .arg(QString::fromLatin1(n.total)),
             {QString::fromLatin1(n.numero), n.ano.isNull() ? QVariant(QMetaType(QMetaType::QString)) : n.ano});
    }
    const QString texto = extrato(QStringLiteral("NOTA FISCAL DE SERVICOS - AVULSA"), QStringLiteral("TFrm_ExtrataoNota"));
    QStringList linhas;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        if (l.simplified().startsWith(QStringLiteral("00000"))) linhas << l.simplified().section(QLatin1Char(' '), 0, 3);
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("000001 00 2021 100,00"), QStringLiteral("000001 00 2022 200,00"),
                                   QStringLiteral("000002 00 2022 40,00"), QStringLiteral("000002 00 30,00 10,00")}))
        << texto.toStdString();
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")),
              QStringLiteral("Total de Registros : 004 370,00 40,00 40,00 43,20 0,00"))
        << texto.toStdString();
}

TEST_F(Extratos, ThePropertyStatementMixesIPTUAndAgreementInstalmentsByYearAndInstalment)
{
    imovelDaMaria();
    exec(QStringLiteral("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES ('1.001.001.0002.0001', 1)"));
    iptu("04", "2022", QDate(2022, 4, 10), QDate(2022, 4, 8));
    iptu("01", "2021", QDate(2021, 12, 10));
    exec(QStringLiteral("INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL) VALUES ('000077', '1.001.001.0001.0001')"));
    exec(QStringLiteral("INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL) VALUES ('000078', '1.001.001.0002.0001')"));
    for (const char* parcela : {"003", "005"})
        exec(QStringLiteral("INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL, D_VENCIMENTO) "
                            "VALUES ('000077', '2022', ?, 40, '2022-03-10')"),
             {QString::fromLatin1(parcela)});
    exec(QStringLiteral("INSERT INTO IPTU_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALORFINAL, D_VENCIMENTO) "
                        "VALUES ('000078', '2022', '001', 40, '2022-03-10')"));  // another property's agreement

    const QString texto = abreCom(QStringLiteral("TFrm_Relatorio54"), {{QStringLiteral("DTI"), QDate(2021, 1, 1)},
                                                                        {QStringLiteral("DTF"), kDezembro31},
                                                                        {QStringLiteral("UM"), QStringLiteral("1.001.001.0001.0001")}});
    // pdftotext joins the spaced letters of a lone "I P T U "
    QStringList linhas;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("MARIA"))) linhas << l.simplified();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("MARIA DAS DORES 000000 01 2021 100,00 100,00 109,00 10/12/2021 0,00 IPTU"),
                                   QStringLiteral("MARIA DAS DORES 000000 03 2022 40,00 40,00 42,40 10/03/2022 0,00 I P T U - PARCELAMENTO"),
                                   QStringLiteral("MARIA DAS DORES 000000 04 2022 100,00 0,00 0,00 10/04/2022 100,00 08/04/2022 IPTU"),
                                   QStringLiteral("MARIA DAS DORES 000000 05 2022 40,00 40,00 42,40 10/03/2022 0,00 I P T U - PARCELAMENTO")}))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Proprietário")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Imóvel / Lote")));
    EXPECT_EQ(linha(texto, QStringLiteral("Total de Registros")), QStringLiteral("Total de Registros : 004 280,00 180,00 193,80 100,00"));
}
