/*
 * Drives the taxi notice dialog end to end: each test inserts points and debts, prints a range
 * through the dialog and reads the result back as PDF text, page count and report bands. SetUp
 * must run first, since it fixes the working year, the debt years, the price index and the one
 * taxpayer and vehicle that the points refer to. The helpers ponto and cobranca then add the rows
 * a test varies, and linhas picks out the debt lines of a printed page. The last test covers the
 * point search that fills the dialog's range.
 */
#include "fees/NotificacaoTaxi.h"
#include "core/testing/NotificacaoFixture.h"
#include <QApplication>
#include <QTimer>

using namespace core::testing;

namespace {

class NotificacaoTaxi : public NotificacaoFixture {
protected:
    void SetUp() override
    {
        NotificacaoFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2014");
        // Numbered from oldest to newest: 2009 in AnoDivida1 up to 2013 in AnoDivida5. With the
        // working year 2014 they make the six years a letter covers.
        core::AnoDivida5 = "2013", core::AnoDivida4 = "2012", core::AnoDivida3 = "2011", core::AnoDivida2 = "2010",
        core::AnoDivida1 = "2009";
        exec(QStringLiteral("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('01', 'MOTO TAXI')"));
        exec(QStringLiteral("INSERT INTO TAXI_TIPOS (IDTAXITIPO, TIPO) VALUES ('02', 'TAXI COMUM')"));
        exec(QStringLiteral("INSERT INTO CALCULO_TAXI (ANO, IDTAXITIPO, N_VALORISS) VALUES ('2014', '01', 45.5)"));
        exec(QStringLiteral("INSERT INTO VEICULOS (IDVEICULO, VEICULO, PLACA, RENAVAM) VALUES ('000001', 'CG 160', 'ABC1234', '998877')"));
        // The index exists for January to April 2013 only, so a debt due in any other month finds
        // no percentage and gets no correction.
        for (const char* mes : {"01", "02", "03", "04"})
            exec(QStringLiteral("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES (?, '2013', 0.5)"), {QString::fromLatin1(mes)});
        contribuinte(1, QStringLiteral("JOAO DA MOTO"));
    }
    // Without fim the point is active: the default is a null that still carries the QDate type, so
    // it is bound as an empty date.
    void ponto(const char* id, const char* tipo = "01", const QVariant& fim = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO TAXI_PONTOS (IDPONTO, IDTAXITIPO, I_IDCONTRIBUINTE, IDVEICULO, ENDERECOFISCAL, CNH, "
                            "D_FIMATIV) VALUES (?, ?, 1, '000001', 'PRACA DA MATRIZ', '123456', ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(tipo), fim});
    }
    // The same amount goes into N_VALOR and N_VALORFINAL, and the instalment is fixed at '00'.
    // Leaving out pagamento makes an open debt.
    void cobranca(const char* id, const char* ano, const QDate& vencimento, const char* valor = "100.00",
                  const QVariant& pagamento = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO TAXI (IDPONTO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                            "VALUES (?, '00', ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(ano), QString::fromLatin1(valor), QString::fromLatin1(valor),
              vencimento, pagamento});
    }
    static QStringList textos(const fw::report::PlacedBand& b)
    {
        QStringList r;
        for (const auto& item : b.items) r << item.text;
        return r;
    }
    // A page that was not printed gives an empty list, so a caller should assert the size before
    // indexing. Call it after imprime.
    std::vector<QStringList> linhas(size_t pagina = 0)
    {
        std::vector<QStringList> r;
        if (pagina < pages.size())
            for (const auto& b : pages[pagina].bands)
                if (b.name == "DetailBand2") r.push_back(textos(b));
        return r;
    }
};

}  // namespace

TEST_F(NotificacaoTaxi, TheLinesAreUpdatedTo30April2013AndAgreementsShowTheirInstalment)
{
    ponto("000001");
    cobranca("000001", "2013", QDate(2013, 1, 10));
    cobranca("000001", "2014", QDate(2013, 5, 10));
    // The agreement reaches the point in two steps: SUPER_TAXI2 ties 000007 to the point, and the
    // instalment refers to 000007 through PARCELAMENTO.
    exec(QStringLiteral("INSERT INTO SUPER_TAXI2 (IDREGISTRO, IDPONTO) VALUES ('000007', '000001')"));
    exec(QStringLiteral("INSERT INTO TAXI_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                        "VALUES ('000007', '2013', '001', 50, 50, '2013-01-10')"));
    TFrm_PorTaxi dialogo;
    EXPECT_EQ(dialogo.windowTitle(), QString::fromUtf8("Imprimir Notificação - T Á X I"));
    const QString pdf = imprime(dialogo, 1, "000001", "000009");
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = pdfText(pdf);
    EXPECT_TRUE(texto.contains(QString::fromUtf8("0001/2014")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("DÍVIDA ATIVA DA LICENÇA PARA MOTO")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Moto-Táxi.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("108,50")));
    EXPECT_TRUE(texto.contains(QStringLiteral("ABC1234")));
    const auto l = linhas();
    ASSERT_EQ(l.size(), 3u);
    // Ordered by year, instalment, agreement: the yearly charges show agreement 0 and instalment 0.
    // Due 10/01/2013: 110 days late, fine 2 %, interest 3 %, January to March at 0,50, fee 2,00.
    EXPECT_EQ(l[0], (QStringList{"0", "0", "2013", "100,00", "2,00", "3,00", "1,50", "2,00", "108,50"}));
    // On 50,00: fine 2 % is 1,00, interest 3 % is 1,50 and three months at 0,50 % are 0,75. The
    // fee stays 2,00 whatever the amount, which gives 55,25.
    EXPECT_EQ(l[1], (QStringList{"000007", "001", "2013", "50,00", "1,00", "1,50", "0,75", "2,00", "55,25"}));
    // Due after the reference date: no fine nor interest, May has no index.
    EXPECT_EQ(l[2], (QStringList{"0", "0", "2014", "100,00", "0,00", "0,00", "0,00", "2,00", "102,00"}));
}

TEST_F(NotificacaoTaxi, OnlyActiveMotoTaxiPointsWithAnOpenOverdueDebtGetALetterNumberedPerRun)
{
    ponto("000001");
    ponto("000002", "02");                       // another type
    ponto("000003", "01", QDate(2012, 12, 31));  // inactive
    ponto("000004");                             // only a zero base value
    ponto("000005");                             // only paid or not yet due
    ponto("000006");
    // Points 000002 and 000003 owe the same overdue debt as the two that get letters, so only
    // their type or end date can keep them out.
    for (const char* p : {"000001", "000002", "000003", "000006"}) cobranca(p, "2013", QDate(2013, 1, 10));
    cobranca("000004", "2013", QDate(2013, 1, 10), "0.00");
    cobranca("000005", "2013", QDate(2013, 1, 10), "100.00", QDate(2013, 2, 1));
    // Counted from today, because a due date after 30/04/2013 does not exclude a debt by itself:
    // the test above lists one due on 10/05/2013.
    cobranca("000005", "2014", QDate::currentDate().addDays(30));
    TFrm_PorTaxi dialogo;
    for (int vez = 0; vez < 2; ++vez) {  // a second run starts its counter again
        const QString pdf = imprime(dialogo, 1, "000001", "000009");
        ASSERT_FALSE(pdf.isEmpty());
        ASSERT_EQ(pdfPages(pdf), 2);
        EXPECT_TRUE(pdfText(pdf, 1).contains("0001/2014"));
        EXPECT_TRUE(pdfText(pdf, 1).contains("000001"));
        EXPECT_TRUE(pdfText(pdf, 2).contains("0002/2014"));
        EXPECT_TRUE(pdfText(pdf, 2).contains("000006"));
    }
    // Empty range ends still produce a PDF, but one without the debt history.
    const QString vazio = imprime(dialogo, 1, "", "");
    ASSERT_FALSE(vazio.isEmpty());
    EXPECT_FALSE(pdfText(vazio).contains(QString::fromUtf8("HISTÓRICO")));
    EXPECT_TRUE(imprime(dialogo, 2, "000001", "000009").isEmpty());
}

TEST_F(NotificacaoTaxi, ThePointSearchFillsTheTypedCodeAndShowsTheTypesISSValue)
{
    ponto("000005");
    ponto("000012");
    TFrm_PorTaxi dialogo;
    // SpeedButton2Click blocks while the search is open, so the steps are queued beforehand and
    // run inside the dialog's own event loop.
    QTimer::singleShot(0, &dialogo, [] {
        auto* p = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Pesquisa - Inscrição Táxi"));
        p->Procura->setText("12");
        // setText does not emit textEdited, which Qt keeps for the user's typing, so the signal is
        // sent by hand.
        emit p->Procura->textEdited(p->Procura->text());  // as if typed
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(p->Procura, &enter);
        // Closes the search if Enter did not, or the blocked click would never return.
        if (p->isVisible()) p->reject();
    });
    dialogo.SpeedButton2Click();
    // Point 000005 is there too, so a search that ignored the typed 12 and took the first row
    // would fail here.
    EXPECT_EQ(dialogo.sFim->text(), "000012");
}
