#include "reports/DialogoTermo.h"
#include "core/EdicaoDialogo.h"
#include "core/Relogio.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/NotificacaoFixture.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/DateEdit.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace core::testing;

namespace {

class TermoDividaAtiva : public NotificacaoFixture {
protected:
    const QVariant semData = QVariant(QMetaType(QMetaType::QDate));

    void SetUp() override
    {
        NotificacaoFixture::SetUp();
        // 15/03/2025, a year that is not a leap year; the fifth debt year the one before the working year.
        core::DefineHoje(QDate(2025, 3, 15));
        core::AnoTrabalho = "2025";
        core::AnoDivida5 = "2024", core::AnoDivida4 = "2023", core::AnoDivida3 = "2022", core::AnoDivida2 = "2021",
        core::AnoDivida1 = "2020";
    }
    void TearDown() override
    {
        core::DefineHoje({});
        NotificacaoFixture::TearDown();
    }

    void imovel(const char* id, int dono, const QVariant& isento = "N", const QVariant& nulo = "N")
    {
        exec("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, NUMERO, ISENTOIMUNE, NULO) VALUES (?, ?, '12', ?, ?)",
             {QString::fromLatin1(id), dono, isento, nulo});
    }
    void iptu(const char* id, int parcela, const char* ano, const QDate& vencimento, const char* valor = "100.00",
              const QVariant& pagamento = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {QString::fromLatin1(id), QString::number(parcela).rightJustified(2, '0'), QString::fromLatin1(ano),
              QString::fromLatin1(valor), QString::fromLatin1(valor), vencimento, pagamento});
    }
    void indice(const char* tabela, const char* mes, const char* ano, const char* percentual)
    {
        exec(QStringLiteral("INSERT INTO %1 (MES, ANO, N_PERCENTUAL) VALUES (?, ?, ?)").arg(QLatin1String(tabela)),
             {QString::fromLatin1(mes), QString::fromLatin1(ano), QString::fromLatin1(percentual)});
    }
    void taxaExpediente(int id, const char* valor, const QDate& desde)
    {
        exec("INSERT INTO TEXPEDIENTE (I_D, N_VALOR, D_DATA) VALUES (?, ?, ?)", {id, QString::fromLatin1(valor), desde});
    }
    void inscricaoTLF(const char* id, int dono, const QVariant& fim = QVariant(QMetaType(QMetaType::QDate)))
    {
        exec("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, D_INICIOATIVIDADES, D_FIMATIVIDADES, TIPOATIVIDADE) "
             "VALUES (?, ?, '2015-03-02', ?, 'COMERCIO VAREJISTA')",
             {QString::fromLatin1(id), dono, fim});
    }
    void tlf(const char* id, const QString& ano, const QDate& vencimento)
    {
        exec("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) VALUES (?, '01', ?, 100, 100, ?)",
             {QString::fromLatin1(id), ano, vencimento});
    }

    // The dialog as the menu shows it, with its two values typed.
    void preenche(DialogoTermo& d, const QString& multa, const QString& processo)
    {
        d.show();
        d.E_Valor->setText(multa);
        d.E_Valor2->setText(processo);
        d.Memo1->setPlainText(QStringLiteral("Lei Municipal 100/2001, artigos 10 a 12."));
    }

    static void enter(QWidget* alvo)
    {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(alvo, &tecla);
    }

    // The printed lines of a PDF page, spacing evened out.
    static QStringList linhas(const QString& pdf, int pagina)
    {
        QStringList r;
        for (const QString& l : pdfText(pdf, pagina).split('\n'))
            if (!l.trimmed().isEmpty()) r << l.simplified();
        return r;
    }
    static QString linhaCom(const QString& pdf, int pagina, const QString& trecho)
    {
        for (const QString& l : linhas(pdf, pagina))
            if (l.contains(trecho)) return l;
        return {};
    }
};

}  // namespace

TEST_F(TermoDividaAtiva, PropertyDebtUpdatedTo28thOfThisMonthWithFeeInForceAndInfractionFineOnEveryLine)
{
    indice("IGPM", "12", "2024", "9.00");  // before the due month
    indice("IGPM", "01", "2025", "0.30");
    indice("IPCA", "01", "2025", "0.20");
    indice("IGPM", "02", "2025", "0.40");
    indice("IPCA", "02", "2025", "0.10");
    indice("IGPM", "03", "2025", "5.00");  // the reference month
    taxaExpediente(1, "2.50", QDate(2024, 1, 1));
    taxaExpediente(2, "3.50", QDate(2025, 1, 1));
    taxaExpediente(3, "9.99", QDate(2025, 6, 1));  // not yet in force
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    for (int parcela = 1; parcela <= 3; ++parcela) iptu("01.001.001", parcela, "2025", QDate(2025, 1, 10));

    TFrm_Termo_IPTU dialogo;
    EXPECT_FALSE(dialogo.iAno->isVisible());
    preenche(dialogo, "10,00", "0");
    EXPECT_EQ(dialogo.DataEmissao->date(), QDate(2025, 3, 15));
    const QString pdf = imprime(dialogo, 1, "01.001.001", "01.001.001");
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(pdfPages(pdf), 1);
    const QString texto = pdfText(pdf, 1);
    for (const char* esperado :
         {"TERMO DE INSCRIÇÃO DE DÍVIDA ATIVA", "IDENTIFICAÇÃO DO TERMO DE INSCRIÇÃO DA DÍVIDA ATIVA", "Número da Certidão : 00001",
          "Data da Inscrição : 15/03/2025", "Livro : 0001", "Folha : 0001", "Espécie : Imóvel",
          "Processo Administrativo : 0001/2025", "Data de Emissão : 15/03/2025", "Conferem com os registros",
          "MARIA DA SILVA", "Lei Municipal 100/2001", "DISCRIMINAÇÃO DO DÉBITO", "Multa de Infração", "Fiscal de Tributos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(texto.contains("Data Vencimento"));
    // R = 28/03/2025, 77 days late: fine 2 %, interest 2 %, correction January and February (1 %), fee 3,50.
    const QStringList linhasDebito = linhas(pdf, 1).filter(" 2025 100,00 ");
    ASSERT_EQ(linhasDebito.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(linhasDebito[i], QStringLiteral("0 %1 2025 100,00 2,00 2,00 1,00 3,50 10,00 118,50").arg(i + 1));
    EXPECT_EQ(linhaCom(pdf, 1, "300,00"), "300,00 6,00 6,00 3,00 10,50 30,00 355,50");
    EXPECT_TRUE(linhaCom(pdf, 1, QString::fromUtf8("Endereço :")).endsWith(" N 12"));  // the number beside the address
}

TEST_F(TermoDividaAtiva, TheIssueDateIsTheDateTypedAfterTab)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    iptu("01.001.001", 1, "2025", QDate(2025, 1, 10));
    const struct {
        const char* teclas;
        const char* impresso;  // the dates of the document; empty: refused, nothing previewed
        const char* mensagem;  // on leaving the field
    } casos[] = {
        {"20032025", "20/03/2025", ""},
        {"21/03/2025", "21/03/2025", ""},
        {"29022025", "", "Campo Data Inscrição / Emissão: '29/02/2025' não é uma data válida."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        TFrm_Termo_IPTU dialogo;
        preenche(dialogo, "10,00", "0");
        fw::testing::showActive(&dialogo);
        messages.clear();
        ASSERT_TRUE(fw::testing::typeInto(dialogo.DataEmissao, QString::fromLatin1(c.teclas)));
        EXPECT_EQ(messages.texts().join('|'), QString::fromUtf8(c.mensagem));
        const QString pdf = imprime(dialogo, 1, "01.001.001", "01.001.001");
        EXPECT_EQ(pdf.isEmpty(), !*c.impresso);
        if (*c.impresso) {
            EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Data de Emissão : ") + QLatin1String(c.impresso)));
            EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Data da Inscrição : ") + QLatin1String(c.impresso)));
        }
    }
}

TEST_F(TermoDividaAtiva, SheetsCountEveryPageFromTheLastProcessNumberAgainOnEveryRun)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    for (int parcela = 1; parcela <= 45; ++parcela) iptu("01.001.001", parcela, "2025", QDate(2025, 1, 10));
    imovel("01.001.002", 7);
    iptu("01.001.002", 1, "2024", QDate(2024, 1, 10));

    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "", "");  // empty edits are 0
    const QString pdf = imprime(dialogo, 1, "01.001.001", "01.001.002");
    ASSERT_EQ(pdfPages(pdf), 3);  // the first property's debts fill two pages
    EXPECT_TRUE(pdfText(pdf, 1).contains("Folha : 0001"));
    EXPECT_TRUE(pdfText(pdf, 1).contains("Processo Administrativo : 0001/2025"));
    EXPECT_TRUE(pdfText(pdf, 3).contains("Folha : 0003"));
    EXPECT_TRUE(pdfText(pdf, 3).contains("Processo Administrativo : 0003/2025"));
    EXPECT_TRUE(pdfText(pdf, 3).contains("01.001.002"));
    // The preview's own run numbered alike: each run starts again.
    ASSERT_EQ(pages.size(), 3u);

    preenche(dialogo, "", "41");
    const QString seguinte = imprime(dialogo, 2, "01.001.002", "01.001.002");
    EXPECT_TRUE(pdfText(seguinte, 1).contains("Folha : 0042"));
    EXPECT_TRUE(pdfText(seguinte, 1).contains("Processo Administrativo : 0042/2025"));
    EXPECT_TRUE(pdfText(seguinte, 1).contains(QString::fromUtf8("CERTIDÃO DE DÍVIDA ATIVA")));
    EXPECT_TRUE(pdfText(seguinte, 1).contains(QString::fromUtf8("IDENTIFICAÇÃO DA CERTIDÃO")));
}

TEST_F(TermoDividaAtiva, APropertyHasADocumentWhenAnOpenDebtOfTheSixYearsIsAboveZero)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    struct Caso {
        const char* imovel;
        QVariant isento, nulo;
        std::vector<std::pair<const char*, QVariant>> debitos;  // value, payment
        bool documento;
    };
    const QVariant aberto = semData;
    const Caso casos[] = {
        {"01.001.001", "N", "N", {{"0.00", aberto}, {"50.00", aberto}}, true},  // a first row of 0 hides nothing
        {"01.001.002", "N", "N", {{"0.00", aberto}, {"0.00", aberto}}, false},
        {"01.001.003", "S", "N", {{"50.00", aberto}}, false},
        {"01.001.004", QVariant(), "N", {{"50.00", aberto}}, false},
        {"01.001.005", "N", "S", {{"50.00", aberto}}, false},
        {"01.001.006", "N", QVariant(), {{"50.00", aberto}}, false},
        {"01.001.007", "N", "N", {{"50.00", QDate(2025, 2, 1)}}, false},  // paid
    };
    for (const Caso& c : casos) {
        imovel(c.imovel, 7, c.isento.isValid() ? c.isento : QVariant(QMetaType(QMetaType::QString)),
               c.nulo.isValid() ? c.nulo : QVariant(QMetaType(QMetaType::QString)));
        int parcela = 0;
        for (const auto& [valor, pagamento] : c.debitos) iptu(c.imovel, ++parcela, "2025", QDate(2025, 1, 10), valor, pagamento);
    }
    imovel("01.001.008", 7);
    iptu("01.001.008", 1, "2019", QDate(2019, 1, 10));  // older than the six years

    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "0,00", "0");
    const QString pdf = imprime(dialogo, 1, "01.001.001", "01.001.008");
    ASSERT_EQ(pdfPages(pdf), 1);
    const QString texto = pdfText(pdf, 1);
    for (const Caso& c : casos) EXPECT_EQ(texto.contains(c.imovel), c.documento) << c.imovel;
    EXPECT_FALSE(texto.contains("01.001.008"));
    // Both rows of the first property are listed, the one of 0 too.
    EXPECT_EQ(linhaCom(pdf, 1, "50,00 1,00").isEmpty(), false);

}

// A range without an open debt (a property whose debts all went into an agreement not yet in instalments, or no
// range at all) prints no page with a header alone: the clerk is told there is nothing to inscribe or certify.
TEST_F(TermoDividaAtiva, ARangeWithoutAnOpenDebtSaysSoInsteadOfAnEmptyPage)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    exec("INSERT INTO IPTU_APARCELAR (PARCELAMENTO, PARCELAMENTOANO, IDIMOVEL, PARCELA, ANO, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
         "VALUES ('000001', '2025', '01.001.001', '01', '2024', 100, 100, '2024-01-10')");
    exec("INSERT INTO SUPER_IPTU (IDREGISTRO, IDIMOVEL) VALUES ('000001', '01.001.001')");
    exec("INSERT INTO SUPER_IPTU2 (IDREGISTRO, IDIMOVEL, ANO) VALUES ('000001', '01.001.001', '2025')");
    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "0,00", "0");
    const struct {
        int tipo;
        const char *inicio, *fim, *mensagem;
    } casos[] = {{1, "01.001.001", "01.001.009", "Atenção, não há débito a inscrever em dívida ativa nesta faixa."},
                 {2, "01.001.001", "01.001.009", "Atenção, não há débito em dívida ativa a certificar nesta faixa."},
                 {1, "", "", "Atenção, não há débito a inscrever em dívida ativa nesta faixa."}};
    for (const auto& c : casos) {
        messages.clear();
        EXPECT_TRUE(imprime(dialogo, c.tipo, c.inicio, c.fim).isEmpty()) << c.inicio;
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.mensagem)}) << c.inicio;
    }
    iptu("01.001.001", 2, "2024", QDate(2024, 2, 10));
    messages.clear();
    EXPECT_FALSE(imprime(dialogo, 1, "01.001.001", "01.001.009").isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TermoDividaAtiva, IssqnCountsTo30April2013AndTlfToToday)
{
    indice("IGPM", "04", "2013", "1.00");  // the cut month: a debt due after it starts at its own month
    indice("IGPM", "05", "2013", "0.50");
    indice("IPCA", "06", "2013", "0.25");
    indice("IGPM", "12", "2014", "0.25");
    contribuinte(12, QStringLiteral("OFICINA DO ZE"), QStringLiteral("11.222.333/0001-81"));
    exec("INSERT INTO ISSQN (IDISSQN, ANO, I_IDCONTRIBUINTE, N_VALOR, N_VALORFINAL, D_VENCIMENTO) "
         "VALUES ('000001', '2024', 12, 100, 100, '2013-05-15')");
    TFrm_Termo_ISSQN issqn;
    preenche(issqn, "0", "0");
    const QString pdf = imprime(issqn, 1, "000010", "000020");
    ASSERT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(linhaCom(pdf, 1, "100,00 0,00"), "0 000 2024 100,00 0,00 0,00 1,00 2,00 0,00 103,00");
    EXPECT_TRUE(pdfText(pdf, 1).contains(QString::fromUtf8("Espécie : Mercantil")));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QString::fromUtf8("Multa Infração")));
    EXPECT_TRUE(pdfText(pdf, 1).contains("11.222.333/0001-81"));
    EXPECT_FALSE(pdfText(pdf, 1).contains("30/04/2013"));

    const QDate hoje = QDate::currentDate();
    core::AnoTrabalho = QString::number(hoje.year());
    inscricaoTLF("000100", 12);
    tlf("000100", core::AnoTrabalho, hoje);
    TFrm_Termo_TLF tlfDialogo;
    preenche(tlfDialogo, "0", "0");
    const QString pdfTLF = imprime(tlfDialogo, 1, "000012", "000012");
    ASSERT_EQ(pdfPages(pdfTLF), 1);
    EXPECT_TRUE(pdfText(pdfTLF, 1).contains("Data Vencimento"));
    EXPECT_EQ(linhaCom(pdfTLF, 1, "100,00"),
              QStringLiteral("0 1 %1 %2 100,00 0,00 0,00 0,00 2,00 0,00 102,00").arg(core::AnoTrabalho, hoje.toString("dd/MM/yyyy")));
}

TEST_F(TermoDividaAtiva, TlfBoundsAreTaxpayerCodesSelectingTheirActiveInscriptions)
{
    const QDate vencido = QDate::currentDate().addDays(-10);
    core::AnoTrabalho = QString::number(vencido.year());
    for (int id : {9, 10, 11, 12, 13}) contribuinte(id, QStringLiteral("CONTRIBUINTE %1").arg(id));
    const std::pair<const char*, int> inscricoes[] = {{"000100", 10}, {"000050", 11}, {"000300", 12}, {"000200", 9}, {"000001", 13}};
    for (const auto& [id, dono] : inscricoes) {
        inscricaoTLF(id, dono);
        tlf(id, core::AnoTrabalho, vencido);
    }
    inscricaoTLF("000051", 11, QDate(2023, 6, 30));  // ended
    tlf("000051", core::AnoTrabalho, vencido);

    TFrm_Termo_TLF dialogo;
    preenche(dialogo, "0", "0");
    const QString pdf = imprime(dialogo, 1, "000010", "000012");
    ASSERT_EQ(pdfPages(pdf), 3);
    const QStringList esperadas{"000050", "000100", "000300"};
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const QString texto = pdfText(pdf, pagina);
        EXPECT_TRUE(texto.contains(esperadas[pagina - 1])) << pagina;
        // each inscription lists its own debt only
        EXPECT_EQ(linhas(pdf, pagina).filter("100,00").size(), 2) << pagina;  // the line and the totals
        for (const char* fora : {"000200", "000001", "000051"}) EXPECT_FALSE(texto.contains(fora)) << fora;
    }
}

TEST_F(TermoDividaAtiva, AValueThatIsNoNumberIsRefusedNamingItsField)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    iptu("01.001.001", 1, "2025", QDate(2025, 1, 10));
    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "1,2,3", "0");
    EXPECT_TRUE(imprime(dialogo, 1, "01.001.001", "01.001.001").isEmpty());
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.last().contains(QString::fromUtf8("Multa de Infração"))) << messages.last().toStdString();
    preenche(dialogo, "0,00", "1,2");
    EXPECT_TRUE(imprime(dialogo, 1, "01.001.001", "01.001.001").isEmpty());
    EXPECT_TRUE(messages.last().contains(QString::fromUtf8("Último número do Processo"))) << messages.last().toStdString();
    preenche(dialogo, "0,00", "0");
    EXPECT_FALSE(imprime(dialogo, 1, "01.001.001", "01.001.001").isEmpty());
}

TEST_F(TermoDividaAtiva, ADatabaseErrorIsShownAndTheDialogStaysUsable)
{
    exec("ALTER TABLE IMOVEIS ALTER COLUMN ISENTOIMUNE TO ISENTO_IMUNE");
    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "0,00", "0");
    EXPECT_TRUE(imprime(dialogo, 1, "01", "02").isEmpty());
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_TRUE(messages.last().contains("ISENTOIMUNE")) << messages.last().toStdString();
    EXPECT_TRUE(dialogo.isVisible());
}

TEST_F(TermoDividaAtiva, TheDialogsFitTheScreenAndShowTheirStartingValues)
{
    TFrm_Termo_IPTU iptu;
    TFrm_Termo_TLF tlf;
    TFrm_Termo_ISSQN issqn;
    for (DialogoTermo* d : std::initializer_list<DialogoTermo*>{&iptu, &tlf, &issqn}) {
        d->show();
        EXPECT_LE(d->width(), 1366);
        EXPECT_LE(d->height(), 740);
        EXPECT_EQ(d->E_Valor->text(), "0,00");
        EXPECT_EQ(d->E_Valor2->text(), "0");
        EXPECT_EQ(d->Botao_Salvar->text(), "&Visualizar");
        EXPECT_FALSE(d->iAno->isVisible());
        EXPECT_EQ(d->DataEmissao->date(), QDate(2025, 3, 15));
    }
    EXPECT_EQ(iptu.Label1->text(), QString::fromUtf8("Código Imóvel - Inicial :"));
    EXPECT_GT(tlf.Botao_Fechar->y(), tlf.Botao_Salvar->y());  // the twins stack their buttons
    EXPECT_EQ(iptu.Botao_Fechar->y(), iptu.Botao_Salvar->y());
    EXPECT_EQ(tlf.Label1->text(), QString::fromUtf8("Código Contribuinte - Inicial :"));
}

// The range a search fills is read-only the same way in every debt and notice dialog: silver, and neither Tab nor
// a click gives it the focus.
TEST_F(TermoDividaAtiva, TheRangeBoxesOfEveryDialogAreReadOnlyBoxes)
{
    for (const char* janela : {"TFrm_Termo_IPTU", "TFrm_Termo_TLF", "TFrm_Termo_ISSQN", "TFrm_PorContribuinteISSQN",
                               "TFrm_PorTaxi", "TFrm_PorTLF"}) {
        SCOPED_TRACE(janela);
        std::unique_ptr<QDialog> dialogo(core::FeatureRegistry::create(QString::fromLatin1(janela), nullptr));
        ASSERT_NE(dialogo, nullptr);
        core::testing::showActive(*dialogo);
        for (const char* nome : {"sInicio", "sFim"}) {
            auto* ponta = dialogo->findChild<QLineEdit*>(QLatin1String(nome));
            ASSERT_NE(ponta, nullptr) << nome;
            EXPECT_TRUE(ponta->isReadOnly()) << nome;
            EXPECT_EQ(ponta->palette().color(QPalette::Base), fw::ui::CorBloqueado) << nome;
            EXPECT_EQ(ponta->focusPolicy() & Qt::TabFocus, 0) << nome;
            QTest::mouseClick(ponta, Qt::LeftButton);
            EXPECT_NE(QApplication::focusWidget(), ponta) << nome;
        }
    }
}

TEST_F(TermoDividaAtiva, EnterMovesThroughTheDialogAndPressesVisualizar)
{
    contribuinte(7, QStringLiteral("MARIA DA SILVA"));
    imovel("01.001.001", 7);
    iptu("01.001.001", 1, "2025", QDate(2025, 1, 10));
    TFrm_Termo_IPTU dialogo;
    preenche(dialogo, "0,00", "0");
    core::testing::showActive(dialogo);
    dialogo.sInicio->setText("01.001.001");
    dialogo.sFim->setText("01.001.001");
    core::TipoRelatorio = 1;
    dialogo.E_Valor->setFocus();
    enter(dialogo.E_Valor);
    EXPECT_EQ(dialogo.focusWidget(), dialogo.E_Valor2);
    bool mostrou = false;
    onPreview = [&](fw::report::ReportPreview&) { mostrou = true; };
    dialogo.Botao_Salvar->setFocus();
    enter(dialogo.Botao_Salvar);
    EXPECT_TRUE(mostrou);
}
