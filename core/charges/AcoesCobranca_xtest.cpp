// The charge popup and its printout key on a search page, as a clerk types them on a real X server: they act on the
// row highlighted there (opened first, as Return opens it) or ask for one; the page left by Ctrl+Tab shows that row;
// a search is sorted by another column from the keyboard.
#include "core/charges/AcoesCobranca.h"
#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/forms/SearchPages.h"
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fw::forms::RecordForm;
using fw::forms::RecordModule;
using fw::testing::hasTheFocus;

namespace {

const QString kEscolha = u"Atenção, primeiro escolha um registro na lista da pesquisa."_s;

// A TLF charge form with both search pages and the popup whose first item, the slip, prints by Ctrl+P.
class CobrancaPesquisada : public RecordForm {
public:
    CobrancaPesquisada()
        : RecordForm(nullptr, {.titulo = u"TLF"_s, .openingKey = {u"000001"_s, u"01"_s, u"2023"_s}},
                     new RecordModule({.table = u"TLF"_s,
                                       .keys = {{u"IDINSCRICAO"_s, 6}, {u"PARCELA"_s, 2}, {u"ANO"_s, 4}},
                                       .sqlDados = u"SELECT IDINSCRICAO, PARCELA, ANO, N_VALORFINAL, D_PAGAMENTO, "
                                                   "DIGITADO, ALTERADO FROM TLF "
                                                   "WHERE IDINSCRICAO = :UM AND PARCELA = :DOIS AND ANO = :TRES"_s,
                                       .sqlPesquisa = u"SELECT IDINSCRICAO, PARCELA, ANO, N_VALORFINAL FROM TLF "
                                                      "ORDER BY IDINSCRICAO"_s,
                                       .sqlPesquisaC = u"SELECT IDINSCRICAO, PARCELA, ANO, N_VALORFINAL FROM TLF\n"_s,
                                       .newKey = fw::forms::NewKeyRule::Typed}))
    {
        addEdit(u"Inscrição"_s, u"K1"_s, u"IDINSCRICAO"_s);
        addEdit(u"Parcela"_s, u"K2"_s, u"PARCELA"_s);
        addEdit(u"Ano"_s, u"K3"_s, u"ANO"_s);
        acoes = new core::AcoesCobranca(
            *this, {.itens = {core::Impressao(u"Boleto"_s, {.relatorio = u"TesteBoleto"_s,
                                                             .parametros = {{u"UM"_s, core::Coluna(u"IDINSCRICAO"_s)}}}),
                              core::Inerte(u"Nada"_s)}});
    }
    QString shown() const { return cdsDados()->field(u"IDINSCRICAO"_s).asString(); }
    core::AcoesCobranca* acoes;
};

QStringList gImpressos;  // the inscription of each slip printed

class ChargeActionsOnX : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        gImpressos.clear();
        core::FeatureRegistry::addReport(u"TesteBoleto"_s, [](QWidget*, const QVariantMap& p) {
            gImpressos << p.value(u"UM"_s).toString();
        });
        for (const char* inscricao : {"000001", "000002", "000003"}) {
            exec(u"INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES (:I)"_s, {{"I", QString::fromLatin1(inscricao)}});
            exec(u"INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, N_VALORFINAL) VALUES (:I, '01', '2023', 100)"_s,
                 {{"I", QString::fromLatin1(inscricao)}});
        }
    }
    // The form shown as the clerk sees it, active with the X server's focus.
    static bool showWithTheFocus(QWidget& form)
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitFor([&] { return hasTheFocus(&form); }, 5000);
    }
    // Types `keys` and waits until the form has read them all.
    static bool type(QWidget* form, const QString& keys)
    {
        fw::testing::XKeyboard keyboard;
        keyboard.type(keys);
        return fw::testing::allTypedSoFarReached(form, keyboard);
    }
    // The search page shown with its grid focused on the row of `inscricao`.
    static void highlight(CobrancaPesquisada& form, QWidget* page, const QString& inscricao)
    {
        form.PageControl1->setCurrentWidget(page);
        auto* grid = page == form.TabPesquisaS ? form.TabPesquisaS->DBGrid1 : form.TabPesquisaC->DBGrid2;
        fw::data::ClientDataset& list = *grid->dataset();
        ASSERT_TRUE(list.locate(u"IDINSCRICAO"_s, inscricao));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 5000));
    }
};

// Ctrl+P and the popup's items, by the menu key, on a search page act on the row highlighted there, which the record
// page then shows; with no row to act on (the composed search not run) they ask for one and print nothing.
TEST_F(ChargeActionsOnX, OnASearchPageTheActionsActOnTheHighlightedRow)
{
    CobrancaPesquisada form;
    ASSERT_TRUE(showWithTheFocus(form));
    ASSERT_EQ(form.shown(), u"000001"_s);
    const struct {
        const char* what;
        bool composed;
        const char* highlighted;  // null: the composed search not run
        const char* keys;
        const char* printed;  // null: nothing printed
        const char* shown;
    } cases[] = {
        {"Ctrl+P on the simple search", false, "000002", "{Ctrl+p}", "000002", "000002"},
        {"the popup's slip on the simple search", false, "000003", "{Shift+F10}\r", "000003", "000003"},
        {"another popup item on the simple search", false, "000001", "{Shift+F10}{Down}\r", nullptr, "000001"},
        {"Ctrl+P on the composed search", true, "000002", "{Ctrl+p}", "000002", "000002"},
        {"Ctrl+P on a composed search not run", true, nullptr, "{Ctrl+p}", nullptr, "000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        gImpressos.clear();
        QWidget* page = c.composed ? static_cast<QWidget*>(form.TabPesquisaC) : form.TabPesquisaS;
        form.PageControl1->setCurrentWidget(page);
        if (c.composed) {
            form.module()->cdsPesquisaC->close();
            if (c.highlighted) form.TabPesquisaC->BitBtn4Click();  // run with no condition: every row
        }
        if (c.highlighted) {
            highlight(form, page, QString::fromLatin1(c.highlighted));
        } else {
            form.TabPesquisaC->ProcuraC->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.TabPesquisaC->ProcuraC; }, 5000));
        }
        ASSERT_TRUE(type(&form, QString::fromLatin1(c.keys)));
        EXPECT_EQ(gImpressos, c.printed ? QStringList{QString::fromLatin1(c.printed)} : QStringList{});
        EXPECT_EQ(form.shown(), QString::fromLatin1(c.shown));
        EXPECT_EQ(form.PageControl1->currentWidget(), c.highlighted ? form.TabCadastro : page);
        EXPECT_EQ(messages.texts(), c.highlighted ? QStringList{} : QStringList{kEscolha}) << core::testing::joined(messages.texts());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    }
}

// Leaving a search page by Ctrl+Tab or Ctrl+Shift+Tab shows the row highlighted there; a look at the list and back,
// the highlight not moved, keeps the row shown.
TEST_F(ChargeActionsOnX, LeavingASearchPageByKeysShowsTheHighlightedRow)
{
    CobrancaPesquisada form;
    ASSERT_TRUE(showWithTheFocus(form));
    const struct {
        const char* highlighted;  // null: not moved
        const char* keys;
        const char* shown;
    } cases[] = {
        {"000003", "{Ctrl+Shift+Tab}", "000003"},
        {nullptr, "{Ctrl+Shift+Tab}", "000003"},
        {"000002", "{Ctrl+Tab}{Ctrl+Tab}", "000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        form.PageControl1->setCurrentWidget(form.TabCadastro);
        if (c.highlighted) {
            highlight(form, form.TabPesquisaS, QString::fromLatin1(c.highlighted));
        } else {
            ASSERT_TRUE(type(&form, u"{Ctrl+Tab}"_s));
            ASSERT_EQ(form.PageControl1->currentWidget(), form.TabPesquisaS);
            EXPECT_EQ(form.module()->cdsPesquisa->field(u"IDINSCRICAO"_s).asString(), form.shown());
        }
        ASSERT_TRUE(type(&form, QString::fromLatin1(c.keys)));
        ASSERT_EQ(form.PageControl1->currentWidget(), form.TabCadastro);
        EXPECT_EQ(form.shown(), QString::fromLatin1(c.shown));
        EXPECT_EQ(static_cast<QLineEdit*>(form.findChild<QWidget*>(u"K1"_s))->text(), QString::fromLatin1(c.shown));
    }
}

// Ctrl+O sorts the search by the column after the one it is sorted by, Ctrl+Shift+O by the one before, from its
// grid or its search box, as a click on the column's title does.
TEST_F(ChargeActionsOnX, CtrlOSortsTheSearchByTheNextColumn)
{
    CobrancaPesquisada form;
    ASSERT_TRUE(showWithTheFocus(form));
    form.PageControl1->setCurrentWidget(form.TabPesquisaS);
    fw::forms::SimpleSearchPage& page = *form.TabPesquisaS;
    page.DBGrid1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == page.DBGrid1; }, 5000));
    const struct {
        const char* keys;
        const char* field;
    } cases[] = {
        {"{Ctrl+o}", "IDINSCRICAO"}, {"{Ctrl+o}", "PARCELA"},     {"{Ctrl+o}{Ctrl+o}", "N_VALORFINAL"},
        {"{Ctrl+o}", "IDINSCRICAO"}, {"{Ctrl+Shift+o}", "N_VALORFINAL"}, {"{Ctrl+Shift+o}", "ANO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(type(&form, QString::fromLatin1(c.keys)));
        EXPECT_EQ(form.module()->cdsPesquisa->indexFieldName(), QString::fromLatin1(c.field));
        EXPECT_EQ(page.LProcura->text(), u"Informe "_s + QString::fromLatin1(c.field));
        EXPECT_EQ(QApplication::focusWidget(), page.Procura);  // typing looks the column up, as after a click
    }
    // The sorted column is the one typing looks up.
    ASSERT_TRUE(type(&form, u"{Ctrl+o}{Ctrl+o}000003"_s));
    EXPECT_EQ(form.module()->cdsPesquisa->field(u"IDINSCRICAO"_s).asString(), u"000003"_s);
    // The search box's Return opens it.
    ASSERT_TRUE(type(&form, u"\r"_s));
    EXPECT_EQ(form.shown(), u"000003"_s);
}

}  // namespace
