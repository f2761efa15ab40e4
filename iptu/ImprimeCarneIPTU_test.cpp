/*
 * Drives the booklet dialog against a seeded database and checks what each report kind puts on
 * paper. The fixture seeds one property with three instalments of 2024, sets the globals that the
 * dialog and its reports read, then opens the dialog with the range filled in. The tests press its
 * buttons under a print capture and compare texts, bar codes and button states. The report kind
 * travels through the global core::TipoRelatorio, so it has to be set before the print starts. The
 * last test drops the fixture's dialog and opens its own through the menu items.
 */
#include "iptu/ImprimeCarneIPTU.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "core/menu/MenuTable.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/Error.h"
#include "iptu/testing/IPTUComBarras.h"
#include "iptu/testing/ImpressaoTeste.h"
#include "registers/testing/ImovelSeed.h"
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>

using iptu::testing::barrasLidas;
using iptu::testing::capturaImpressao;
using iptu::testing::simples;
using registers::testing::semeiaImovel;

namespace {

// Both ends of the range take this key, so each print covers a single property.
const QString kImovel = QStringLiteral("1.001.001.0001.0001");

class BookletDialog : public core::testing::RecordFormFixture {
protected:
    // The globals come before the dialog because the year box is expected to show AnoTrabalho as
    // soon as the dialog is open.
    void SetUp() override
    {
        // Has to run first: the seeding below needs the connection it provides.
        RecordFormFixture::SetUp();
        core::NomePrefeitura = QStringLiteral("PREFEITURA MUNICIPAL DE BERLAVIA");
        core::CNPJPrefeitura = QStringLiteral("11.222.333/0001-81");
        core::ComplementoLocalPagamento = QStringLiteral("% DE DESCONTO ATÉ O VENCIMENTO");
        core::AnoTrabalho = QStringLiteral("2024");
        // Paired by index with the pointers below: AnoDivida1 gets 2019 and AnoDivida5 gets 2023,
        // so the oldest year has the lowest number.
        const char* anos[] = {"2019", "2020", "2021", "2022", "2023"};
        QString* dividas[] = {&core::AnoDivida1, &core::AnoDivida2, &core::AnoDivida3, &core::AnoDivida4, &core::AnoDivida5};
        for (int i = 0; i < 5; ++i) *dividas[i] = QLatin1String(anos[i]);
        // UPDATE OR INSERT works whether or not the row is already there. The two texts are the
        // back cover's; the menu test looks for the left one under the "Verso" item.
        exec("UPDATE OR INSERT INTO ORGAO (CNPJ, ORGAO, B_FRENTEVERSO_01, B_FRENTEVERSO_02) VALUES (:C, 'PREFEITURA MUNICIPAL DE BERLAVIA', "
             "'Texto da esquerda.', 'Texto da direita.')",
             {{"C", core::CNPJPrefeitura}});
        semeiaImovel(*dm.KDConnection, kImovel);
        // The month is 3 plus the instalment number: "00" falls due on 10 March, "01" on 10 April
        // and "02" on 10 May. The codes are collected in that order, which the bar code check
        // relies on.
        for (const char* parcela : {"00", "01", "02"})
            codigos << iptu::testing::semeiaIPTUComBarras(*dm.KDConnection, kImovel, parcela, "2024",
                                                          QDate(2024, 3 + QString(parcela).toInt(), 10), "54.00");
        dialogo = std::make_unique<TFrm_ImprimeCarneIPTU>();
        // Shown before the range is typed, so that nothing the dialog does in its showEvent can
        // overwrite these values.
        dialogo->show();
        dialogo->sInicio->setText(kImovel);
        dialogo->sFim->setText(kImovel);
    }
    void TearDown() override
    {
        // The dialog goes first, while the globals and the fixture's database are still in place.
        dialogo.reset();
        core::TipoRelatorio = 0;
        core::AnoTrabalho.clear();
        for (QString* s : {&core::AnoDivida1, &core::AnoDivida2, &core::AnoDivida3, &core::AnoDivida4, &core::AnoDivida5}) s->clear();
        core::ComplementoLocalPagamento.clear();
        core::CNPJPrefeitura.clear();
        RecordFormFixture::TearDown();
    }
    // Calls the slot directly, so the result does not depend on the button being enabled. When no
    // preview opens, as with kind 8, `mostrada` stays false.
    iptu::testing::Impressao imprime(int tipo)
    {
        core::TipoRelatorio = tipo;
        return capturaImpressao([&] { dialogo->Botao_SalvarClick(); });
    }

    core::testing::ConfiguracaoBancariaDeTeste banco;
    std::unique_ptr<TFrm_ImprimeCarneIPTU> dialogo;
    QStringList codigos;  // bar codes of the rows "00", "01" and "02"
};

}  // namespace

// Each kind is recognised by a phrase expected in its own report, so a kind wired to another
// report fails on its phrase.
TEST_F(BookletDialog, EveryKindPrintsItsReportForTheRange)
{
    EXPECT_TRUE(core::FeatureRegistry::has(QStringLiteral("TFrm_ImprimeCarneIPTU")));
    EXPECT_EQ(dialogo->iAno->text(), QStringLiteral("2024"));
    EXPECT_EQ(dialogo->PDesconto->text(), QStringLiteral("0"));
    // Read-only stops typing, not setText, which is how the fixture fills both boxes.
    EXPECT_TRUE(dialogo->sInicio->isReadOnly());
    const struct {
        int tipo;
        const char* marca;
    } casos[] = {
        {1, "Parcela 01 IPTU - 2024"},         {2, "proceder o pagamento do débito"}, {3, "Inscrição ...: 1.001.001.0001.0001"},
        {4, "LEIA, É IMPORTANTE !"},           {5, "quitar o débito em Aberto."},     {6, "Parcela 02 IPTU - 2024"},
        {7, "D A M - Doc.Arrecadação Municipal"},
    };
    for (const auto& c : casos) {
        const iptu::testing::Impressao r = imprime(c.tipo);
        // ASSERT ends the test here, since the text of a report that was not shown has nothing to
        // check.
        ASSERT_TRUE(r.mostrada) << c.tipo;
        EXPECT_TRUE(simples(r.texto).contains(QString::fromUtf8(c.marca))) << c.tipo << simples(r.texto).toStdString();
        // Checked after each print, because the buttons are disabled while one runs.
        EXPECT_TRUE(dialogo->Botao_Salvar->isEnabled());
    }
    EXPECT_TRUE(simples(imprime(4).texto).contains("PREFEITURA MUNICIPAL DE BERLAVIA - IPTU 2024"));
    // A kind outside 1 to 7 opens no preview at all.
    EXPECT_FALSE(imprime(8).mostrada);
}

TEST_F(BookletDialog, DiscountTextBankCaptionsAndTheBarsSwitch)
{
    // The field is compared as text, not as a number: "0" gives an empty sentence while "0,0"
    // still gives one.
    EXPECT_EQ(TFrm_ImprimeCarneIPTU::TextoDesconto("0"), QString());
    EXPECT_EQ(TFrm_ImprimeCarneIPTU::TextoDesconto("10"), "10 % DE DESCONTO ATÉ O VENCIMENTO");
    EXPECT_EQ(TFrm_ImprimeCarneIPTU::TextoDesconto("0,0"), "0,0 % DE DESCONTO ATÉ O VENCIMENTO");
    // PDesconto still holds the "0" it opened with, so the sentence must not appear.
    EXPECT_FALSE(simples(imprime(1).texto).contains("DE DESCONTO"));
    dialogo->PDesconto->setText("10");
    // Three matches the number of instalments seeded for the property.
    EXPECT_EQ(simples(imprime(7).texto).count("10 % DE DESCONTO ATÉ O VENCIMENTO"), 3);

    core::CodigoBanco = "999";
    iptu::testing::Impressao r = imprime(1);
    EXPECT_TRUE(simples(r.texto).contains("Pagável no Banco do Brasil, Banco Popular do Brasil e Agente Arrecadador do Banco do Brasil"));
    // Compares whole lists: the same codes in the seeding order "00", "01", "02", with none added
    // or lost.
    EXPECT_EQ(barrasLidas(r.paginas), codigos);
    EXPECT_TRUE(r.texto.contains(iptu::testing::linhaDeTeste(codigos[1])));

    // The three settings change together, so this shows that the bars and the "LINHA " texts
    // disappear with them, not which one decides it.
    core::CodigoBeneficiario = "000000";
    core::ConvenioArrecadacao = "0000";
    core::AgenciaBradesco = "0000";
    r = imprime(6);
    EXPECT_TRUE(barrasLidas(r.paginas).isEmpty());
    EXPECT_FALSE(r.texto.contains("LINHA "));
}

// The year and discount boxes are given values that must leave no trace: 1999 may not replace the
// working year 2024 in the notice number, and the 5 may not bring in a discount sentence.
TEST_F(BookletDialog, NoticeModeTakesTheYearsOfTheLogIn)
{
    dialogo->iAno->setText("1999");
    dialogo->PDesconto->setText("5");
    const QString texto = simples(imprime(5).texto);
    EXPECT_TRUE(texto.contains("N O T I F I C A Ç Ã O - 0001/2024")) << texto.toStdString();
    // Agreement "0" stands for a plain IPTU row, followed by instalment 2, its year and its
    // amount.
    EXPECT_TRUE(texto.contains("0 2 2024 54,00"));
    EXPECT_FALSE(texto.contains("DESCONTO"));
}

// The error is thrown while the preview is being shown, the point where the buttons must be off.
// The click has to catch it, show its text as a message and enable both buttons again.
TEST_F(BookletDialog, ButtonsAreDisabledDuringAPrintAndBackAfterAnError)
{
    core::TipoRelatorio = 3;
    QList<bool> durante;
    // setInterceptor hands back the previous interceptor, which is kept so that it can be put
    // back.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview&) {
        durante << dialogo->Botao_Salvar->isEnabled() << dialogo->Botao_Fechar->isEnabled();
        throw fw::Error(QStringLiteral("Impressora indisponível."));
    });
    dialogo->Botao_SalvarClick();
    // This lambda refers to a local list of the test, so it must not stay installed after the test
    // ends.
    fw::report::ReportPreview::setInterceptor(anterior);
    EXPECT_EQ(durante, (QList<bool>{false, false}));
    EXPECT_TRUE(dialogo->Botao_Salvar->isEnabled());
    EXPECT_TRUE(dialogo->Botao_Fechar->isEnabled());
    EXPECT_EQ(messages.texts(), QStringList{"Impressora indisponível."});
}

// A property code shows whole in the range's boxes, with the discount and year rows too or without them (the
// notices): the box is not scrolled to the code's end.
TEST_F(BookletDialog, TheRangeBoxesShowAWholePropertyCode)
{
    for (const bool notificacao : {false, true}) {
        SCOPED_TRACE(notificacao ? "notice" : "booklet");
        // Switches between the two layouts by hand, without going through the menu item that would
        // choose one.
        for (QWidget* w : {static_cast<QWidget*>(dialogo->Label4), static_cast<QWidget*>(dialogo->PDesconto),
                           static_cast<QWidget*>(dialogo->Label2), static_cast<QWidget*>(dialogo->iAno)})
            w->setVisible(!notificacao);
        // The new size and layout have to be applied before positions inside the boxes are
        // measured.
        dialogo->adjustSize();
        QApplication::processEvents();
        for (QLineEdit* caixa : {dialogo->sInicio, dialogo->sFim}) {
            caixa->setText(kImovel);
            caixa->setCursorPosition(int(kImovel.size()));
            const QRect cursor = caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            // With the cursor at the end, a box that is too narrow scrolls its text left, and the
            // cursor then sits at a smaller x than the width of the whole code. A larger x means
            // that the first character is still in view.
            EXPECT_GT(cursor.center().x(), caixa->fontMetrics().horizontalAdvance(kImovel))
                << caixa->objectName().toStdString() << " " << caixa->width() << " px";
        }
    }
}

TEST_F(BookletDialog, TheSevenMenuItemsPrintFromTheDialogTheyOpen)
{
    // The menu item creates its own dialog, so the fixture's is closed beforehand.
    dialogo.reset();
    const struct {
        const char* item;
        const char* marca;
        bool notificacao;
    } casos[] = {
        {"Carnês - I P T U / 23cm", "Parcela 01 IPTU - 2024", false},
        {"Notificação - IPTU  /  Texo 01", "proceder o pagamento do débito", true},
        {"Carnês - I P T U / Frente", "Inscrição ...: 1.001.001.0001.0001", false},
        {"Carnês - I P T U / Verso", "Texto da esquerda.", false},
        {"Notificação - IPTU  /  Texo 02", "quitar o débito em Aberto.", true},
        {"Carnês - I P T U - Pequenos", "Parcela 02 IPTU - 2024", false},
        {"Carnês - I P T U / 20cm", "D A M - Doc.Arrecadação Municipal", false},
    };
    QWidget principal;
    for (const auto& c : casos) {
        const QString legenda = QString::fromUtf8(c.item);
        const core::menu::MenuItem* item = nullptr;
        // The loop runs to the end, so the last item with this caption is the one used.
        for (const auto& i : core::menu::menuItems())
            if (i.caption == legenda) item = &i;
        ASSERT_TRUE(item) << c.item;
        iptu::testing::Impressao r;
        QString titulo, botao;
        bool anoVisivel = true;
        // Queued before runMenuItem, which blocks while the modal dialog is open; the timer then
        // fires inside that dialog's event loop. If the active window is another one, `r` stays
        // unprinted and the ASSERT below reports it.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrm_ImprimeCarneIPTU*>(QApplication::activeModalWidget());
            if (!d) return;
            titulo = d->windowTitle();
            botao = d->Botao_Salvar->text();
            anoVisivel = d->iAno->isVisible() && d->PDesconto->isVisible();
            d->sInicio->setText(kImovel);
            d->sFim->setText(kImovel);
            r = capturaImpressao([&] { d->Botao_Salvar->click(); });
            // Ends the modal loop, so that runMenuItem returns and the checks can run.
            d->Botao_Fechar->click();
        });
        core::menu::runMenuItem(*item, &principal);
        ASSERT_TRUE(r.mostrada) << c.item;
        EXPECT_TRUE(simples(r.texto).contains(QString::fromUtf8(c.marca))) << c.item;
        // Booklets need both the year and the discount boxes visible; for a notice this holds as
        // soon as one of them is hidden.
        EXPECT_EQ(anoVisivel, !c.notificacao) << c.item;
        EXPECT_EQ(titulo, c.notificacao ? QStringLiteral("Notificação - IPTU") : QStringLiteral("Imprimir Carnê - I P T U"));
        EXPECT_EQ(botao, c.notificacao ? QStringLiteral("&Imprimir Notificação - I P T U") : QStringLiteral("&Imprimir Carnê - I P T U"));
    }
}
