#include "tlf/NotificacaoTLF.h"
#include "core/notices/NotificacaoDebito.h"
#include "core/testing/NotificacaoFixture.h"
#include <QApplication>
#include <QTimer>
#include "framework/forms/SearchDialog.h"
#include "framework/report/Render.h"

using namespace core::testing;

namespace {

class NotificacaoTLF : public NotificacaoFixture {
protected:
    const QDate hoje = QDate::currentDate();
    const QVariant semData = QVariant(QMetaType(QMetaType::QDate));

    void inscricao(const char* id, int dono, const QVariant& fim = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, D_FIMATIVIDADES, "
                            "TIPOATIVIDADE) VALUES (?, ?, ?, ?, 'COMERCIO VAREJISTA')"),
             {QString::fromLatin1(id), dono, QDate(2015, 3, 2), fim});
    }
    void cobranca(const char* id, const char* parcela, const QString& ano, const QDate& vencimento, const char* valor = "100.00",
                  const char* valorFinal = "100.00", const QVariant& pagamento = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec(QStringLiteral("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(id), QString::fromLatin1(parcela), ano, QString::fromLatin1(valor),
              QString::fromLatin1(valorFinal), vencimento, pagamento});
    }
    void acordo(const char* numero, const char* inscricao, const char* parcela, const QString& ano, const QDate& vencimento)
    {
        if (!dm.KDConnection->scalar(QStringLiteral("SELECT 1 FROM SUPER_TLF2 WHERE IDREGISTRO = :R"), {{"R", numero}}).isValid())
            exec(QStringLiteral("INSERT INTO SUPER_TLF2 (IDREGISTRO, IDINSCRICAO) VALUES (?, ?)"),
                 {QString::fromLatin1(numero), QString::fromLatin1(inscricao)});
        exec(QStringLiteral("INSERT INTO TLF_PARCELAS (PARCELAMENTO, ANO, PARCELA, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
                            "VALUES (?, ?, ?, 50, 50, ?)"),
             {QString::fromLatin1(numero), ano, QString::fromLatin1(parcela), vencimento});
    }
    core::Notificacoes prepara(const QString& inicio, const QString& fim)
    {
        TFrm_Notificacao_TLF carta(nullptr, 1);
        QVariantMap p = core::AnosNotificacao();
        p.insert("PONTO1", inicio);
        p.insert("PONTO2", fim);
        carta.prepara(p);
        return carta.notificacoes();
    }
    // The texts a band of the first page prints, the empty ones left out; none when the band is not there.
    QStringList textos(const char* banda, int ocorrencia = 0) const
    {
        QStringList r;
        if (const auto* b = band(pages.at(0), QString::fromLatin1(banda), ocorrencia))
            for (const auto& item : b->items)
                if (!item.text.isEmpty()) r << item.text;
        return r;
    }
    static QStringList linhas(const core::Notificacao& n)
    {
        QStringList r;
        for (const auto& l : n.linhas) r << l.parcelamento + "/" + l.parcela + "/" + l.ano;
        return r;
    }
};

}  // namespace

TEST_F(NotificacaoTLF, DebtorsAreActiveInscriptionsOwingAnOpenOverdueDebtAboveZeroOfTheSixYears)
{
    for (int i = 1; i <= 6; ++i) contribuinte(i, QStringLiteral("CONTRIBUINTE %1").arg(i));
    inscricao("000001", 1);
    cobranca("000001", "02", "2024", hoje.addDays(-40));
    cobranca("000001", "01", "2024", hoje.addDays(-70));
    cobranca("000001", "03", "2024", hoje.addDays(5));                         // not yet due
    cobranca("000001", "04", "2024", hoje.addDays(-10), "100.00", "100.00", hoje);  // paid
    cobranca("000001", "01", "2018", hoje.addDays(-900));                     // older than the six years
    cobranca("000001", "01", "2019", hoje.addDays(-800));
    inscricao("000002", 2, QDate(2023, 6, 30));  // activity ended
    cobranca("000002", "01", "2023", hoje.addDays(-300));
    inscricao("000003", 3);  // its only overdue debt has a base value of 0, though its final value is not
    cobranca("000003", "01", "2024", hoje.addDays(-30), "0.00", "12.00");
    cobranca("000003", "02", "2024", hoje.addDays(30));
    inscricao("000004", 4);  // nothing due yet
    cobranca("000004", "01", "2024", hoje.addDays(1));
    inscricao("000005", 5);  // owes through an agreement only
    acordo("000010", "000005", "002", "2024", hoje.addDays(-5));
    acordo("000010", "000005", "001", "2024", hoje.addDays(-35));
    acordo("000010", "000005", "003", "2024", hoje.addDays(25));
    inscricao("000006", 6);  // outside the range
    cobranca("000006", "01", "2024", hoje.addDays(-40));

    const core::Notificacoes n = prepara("000001", "000005");
    ASSERT_EQ(n.itens.size(), 2u);
    EXPECT_EQ(n.referencia, hoje);
    EXPECT_EQ(n.itens[0].devedor[n.indiceCampo("IDINSCRICAO")].toString(), "000001");
    EXPECT_EQ(linhas(n.itens[0]), (QStringList{"0/1/2019", "0/1/2024", "0/2/2024"}));  // direct: agreement 0, plain number
    EXPECT_EQ(n.itens[1].devedor[n.indiceCampo("IDINSCRICAO")].toString(), "000005");
    EXPECT_EQ(linhas(n.itens[1]), (QStringList{"000010/001/2024", "000010/002/2024"}));
    const auto& l = n.itens[0].linhas[2];  // 40 days late
    EXPECT_EQ(l.valores.multa, fw::Decimal(2));
    EXPECT_EQ(l.valores.juros, fw::Decimal(1));
    EXPECT_EQ(l.valores.taxa, fw::Decimal(2));
    EXPECT_EQ(n.itens[0].linhas.back().acumulado.taxa, fw::Decimal(6));

    EXPECT_TRUE(prepara("", "").itens.empty());  // no range chosen
}

TEST_F(NotificacaoTLF, TheCounterNumbersThePagesOfARunAndStartsAgainOnTheNextRun)
{
    contribuinte(1, QStringLiteral("LOJA GRANDE"));
    contribuinte(2, QStringLiteral("LOJA PEQUENA"));
    inscricao("000001", 1);
    for (int p = 1; p <= 60; ++p) acordo("000020", "000001", QString::number(p).rightJustified(3, '0').toLatin1().constData(), "2023",
                                          hoje.addDays(-400 + p));
    inscricao("000002", 2);
    cobranca("000002", "01", "2024", hoje.addDays(-31));

    TFrm_PorTLF dialogo;
    QStringList titulos;
    onPreview = [&](fw::report::ReportPreview& preview) {
        for (int run = 0; run < 2; ++run) {  // the preview's run and a print from it
            const QString pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, QStringLiteral("r%1.pdf").arg(run));
            for (int p = 1; p <= pdfPages(pdf); ++p) {
                const QString t = pdfText(pdf, p);
                const qsizetype i = t.indexOf("N O T I F I C A");
                titulos << t.mid(i, t.indexOf('\n', i) - i).simplified();
            }
        }
    };
    core::TipoRelatorio = 1;
    dialogo.sInicio->setText("000001");
    dialogo.sFim->setText("000002");
    dialogo.Botao_Salvar->click();
    const QString u = QString::fromUtf8("N O T I F I C A Ç Ã O - ");
    EXPECT_EQ(titulos, (QStringList{u + "0001/2024", u + "0002/2024", u + "0003/2024", u + "0001/2024", u + "0002/2024",
                                    u + "0003/2024"}));
    ASSERT_EQ(pages.size(), 3u);
    const auto* titulo = band(pages[0], "PageHeaderBand1");
    bool exato = false;
    for (const auto& item : titulo->items) exato |= item.text == QString::fromUtf8("N O T I F I C A Ç Ã O  -  0001/2024");
    EXPECT_TRUE(exato);
    EXPECT_EQ(countBands(pages[2], "DetailBand1"), 1);  // the second notice starts its own page
}

TEST_F(NotificacaoTLF, EachLetterPrintsItsMunicipalityTextAndTheStatementWithItsTotals)
{
    contribuinte(7, QStringLiteral("MERCADO CENTRAL LTDA"));
    inscricao("000007", 7);
    cobranca("000007", "01", "2024", hoje.addDays(-61), "100.00", "100.00");
    cobranca("000007", "02", "2024", hoje.addDays(-1), "50.00", "50.00");
    TFrm_PorTLF dialogo;
    for (int tipo = 1; tipo <= 3; ++tipo) {
        const QString pdf = imprime(dialogo, tipo, "000007", "000007");
        ASSERT_FALSE(pdf.isEmpty());
        comparaReferencia(carta(pdf), __FILE__, QStringLiteral("Notificacao_TLF_%1.txt").arg(tipo));
        // The spacing of the lines and the bold pieces as printed (the text extraction evens spaces out).
        QString letra;
        for (const auto& item : band(pages[0], "ChildBand1")->items) letra += item.text + '\n';
        EXPECT_TRUE(letra.contains(QString::fromUtf8("fiscal,  <b>NOTIFICA</b> ")));
        EXPECT_TRUE(letra.contains(QString::fromUtf8("<b>e Funcionamento),</b> conforme")));
        const char* respacada[] = {"", "de Berlavia,  na", "de   Bertual,   na", "de   Pessala,   na"};
        EXPECT_TRUE(letra.contains(QString::fromUtf8(respacada[tipo]))) << tipo;
        const char* encaminhado[] = {"", "Municipal  de  Berlavia  os ", "Municipal   de   Bertual  os ", "Municipal   de   Pessala   os "};
        EXPECT_TRUE(letra.contains(QString::fromUtf8(encaminhado[tipo]))) << tipo;
        if (qEnvironmentVariableIsSet("FISCORA_PAGINA")) fw::report::renderPage(pages[0], 100).save(QStringLiteral("/tmp/notificacao_tlf_%1.png").arg(tipo));
    }
    // The statement: each line's due date and amounts; the totals under them (no index rows: no correction).
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textos("GroupFooterBand1"), (QStringList{"150,00", "3,00", "2,00", "0,00", "4,00", "159,00", "Fiscal de Tributos"}));
    EXPECT_EQ(textos("DetailBand2"), (QStringList{"0", "1", "2024", hoje.addDays(-61).toString("dd/MM/yyyy"), "100,00", "2,00",
                                                  "2,00", "0,00", "2,00", "106,00"}));
}

// Two debts of 33,33 two periods late owe 0,6666 of fine and of interest each: the lines print 0,67 and the
// totals add what the lines print (1,34, not the exact sums' 1,33).
TEST_F(NotificacaoTLF, TheTotalsUnderTheStatementAreTheSumsOfItsPrintedLines)
{
    contribuinte(7, QStringLiteral("MERCADO CENTRAL LTDA"));
    inscricao("000007", 7);
    cobranca("000007", "01", "2024", hoje.addDays(-61), "33.33", "33.33");
    cobranca("000007", "02", "2024", hoje.addDays(-61), "33.33", "33.33");
    TFrm_PorTLF dialogo;
    ASSERT_FALSE(imprime(dialogo, 1, "000007", "000007").isEmpty());
    ASSERT_EQ(pages.size(), 1u);
    for (int ocorrencia : {0, 1})
        EXPECT_EQ(textos("DetailBand2", ocorrencia).mid(4), (QStringList{"33,33", "0,67", "0,67", "0,00", "2,00", "36,67"})) << ocorrencia;
    EXPECT_EQ(textos("GroupFooterBand1").mid(0, 6), (QStringList{"66,66", "1,34", "1,34", "0,00", "4,00", "73,34"}));
}

TEST_F(NotificacaoTLF, AnotherKindPrintsNothingAndAnEmptyRangeAPageWithTheHeaderOnly)
{
    contribuinte(7, QStringLiteral("MERCADO CENTRAL LTDA"));
    inscricao("000007", 7);
    cobranca("000007", "01", "2024", hoje.addDays(-61));
    TFrm_PorTLF dialogo;
    EXPECT_TRUE(imprime(dialogo, 4, "000007", "000007").isEmpty());
    const QString pdf = imprime(dialogo, 1, "", "");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_TRUE(pdfText(pdf).contains("PREFEITURA MUNICIPAL DE BERLAVIA"));
    EXPECT_FALSE(pdfText(pdf).contains(QString::fromUtf8("HISTÓRICO")));
}

TEST_F(NotificacaoTLF, TheEndsArePickedThroughTheInscriptionSearch)
{
    contribuinte(7, QStringLiteral("MERCADO CENTRAL LTDA"));
    inscricao("000007", 7);
    TFrm_PorTLF dialogo;
    dialogo.show();
    EXPECT_EQ(dialogo.windowTitle(), QString::fromUtf8("Imprimir Notificação - T L F"));
    EXPECT_EQ(dialogo.iAno->text(), "2024");
    EXPECT_TRUE(dialogo.sInicio->isReadOnly());
    QTimer::singleShot(0, &dialogo, [] {
        auto* pesquisa = qobject_cast<fw::forms::SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pesquisa, nullptr);
        pesquisa->Procura->setText("7");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(pesquisa->Procura, &enter);
        if (pesquisa->isVisible()) pesquisa->reject();
    });
    dialogo.SpeedButton2Click();
    EXPECT_EQ(dialogo.sFim->text(), "000007");
    EXPECT_TRUE(dialogo.sInicio->text().isEmpty());
}
