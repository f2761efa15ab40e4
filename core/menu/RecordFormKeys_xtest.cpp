// The keys of a record form as a clerk types them on a real X server: Space held on "Novo", Alt letters while a
// record is typed, the pages hidden while it is typed, which no key reaches, and Esc on a detail page.
#include "core/menu/FeatureRegistry.h"
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/TypeAhead.h"
#include "framework/forms/SearchPages.h"
#include "framework/ui/DBGrid.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using State = fw::data::ClientDataset::State;

namespace {

using fw::testing::hasTheFocus;

// Whether every key typed so far has reached `window`.
bool allTypedSoFarReached(QWidget* window)
{
    fw::testing::XKeyboard keyboard;
    return fw::testing::allTypedSoFarReached(window, keyboard);
}

// Rejects every dialog but the form that opens over it (a search a form's Novo opens, say), noting each.
class OtherDialogsClosed : public QObject {
public:
    explicit OtherDialogsClosed(QWidget* form) : form_(form)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal != form_) modal->done(QDialog::Rejected);
        });
        timer->start(20);
    }

private:
    QWidget* form_;
};

class RecordFormKeysOnX : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = u"2024"_s;
        core::AnoDivida1 = u"2018"_s;
    }
    // The form shown as the clerk sees it, active with the X server's focus.
    static bool showWithTheFocus(QWidget& form)
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitFor([&] { return hasTheFocus(&form); }, 5000);
    }
    static QLineEdit* focusedEdit() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    // A name typed on "Novo" in one burst behind Space, held (Space down, the name, Space up) or tapped ("space s i l v
    // a", typed at once, a key each 0 ms or a key event each millisecond), with an accessibility client listening: the
    // keys behind Space wait while the client answers for its press and for its release, and the whole name reaches
    // the new row's field in the order typed, its first letter too, in every round. Qt looks for the accessibility bus
    // once in a program's life: each client has a test of its own.
    void aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens listens)
    {
        if (fw::testing::AccessibilityClient::oneStartedBefore())
            GTEST_SKIP() << "an accessibility client ran before in this program";
        fw::testing::AccessibilityClient client(listens);
        ASSERT_TRUE(client.started());
        const struct {
            const char* how;
            int pauseMs;  // < 0: typed at once
            bool eachEvent;
        } typings[] = {{"Space held, typed at once", -1, false},
                       {"Space tapped, typed at once", -1, false},
                       {"Space tapped, a key each 0 ms", 0, false},
                       {"Space tapped, a key event each 1 ms", 1, true}};
        QStringList typed;
        for (const auto& typing : typings)
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(testing::Message() << typing.how << ", round " << round);
            std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
            auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
            ASSERT_NE(form, nullptr);
            fw::ui::TypeAhead opened(nullptr);  // as the menu opens it: a command that follows its window
            ASSERT_TRUE(opened.showModal(form));
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(form); }, 5000));
            ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::AccessibilityClient::programListens(); }, 20000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
            int clicks = 0;
            QObject::connect(form->Botao_Novo, &QPushButton::clicked, form, [&] { ++clicks; });
            fw::testing::XKeyboard keyboard;
            std::jthread typist;
            if (typing.pauseMs >= 0) {
                typist = std::jthread([typing] {
                    if (typing.eachEvent) fw::testing::XKeyboard().typeEventByEvent(u" silva"_s, typing.pauseMs);
                    else fw::testing::XKeyboard().typeKeyByKey(u" silva"_s, typing.pauseMs);
                });
            } else if (QString::fromLatin1(typing.how).contains(u"held"_s)) {
                keyboard.press(u" "_s);
                keyboard.type(u"silva"_s);
                keyboard.release(u" "_s);
            } else {
                keyboard.type(u" silva"_s);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->cdsDados()->state() == State::Insert; }, 10000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 5000));
            auto* first = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            EXPECT_TRUE(allTypedSoFarReached(form));
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(first->text().toUpper(), u"SILVA"_s);
            typed << first->text().toUpper();
            messages.answer(true);
            form->Botao_Cancelar->click();
        }
        std::printf("names typed: %s\n", qPrintable(typed.join(u' ')));
    }
};

// Space held down on "Novo" until it repeats, whatever the keyboard's repeat delay, starts one insert at its
// release, and the keys typed after reach the new row's field.
TEST_F(RecordFormKeysOnX, SpaceHeldOnNovoInsertsOnceAndTheKeysAfterReachTheRow)
{
    for (const int delayMs : {150, 250, 660}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, 33);
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Botao_Novo; }, 5000));
        int clicks = 0;
        QObject::connect(form->Botao_Novo, &QPushButton::clicked, form, [&] { ++clicks; });
        fw::testing::XKeyboard keyboard;
        keyboard.press(u" "_s);
        QTest::qWait(1000);
        keyboard.release(u" "_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->cdsDados()->state() == State::Insert; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
        QLineEdit* first = focusedEdit();
        keyboard.type(u"silva"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(first->text().toUpper(), u"SILVA"_s);
        form->Botao_Cancelar->click();
    }
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAScreenReader)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::WindowsAndKeys);
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAClientReadingEachKeysWindow)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::KeysAndTheirWindow);
}

TEST_F(RecordFormKeysOnX, ANameTypedWhileSpaceIsDownOnNovoReachesTheNewRowWithAClientListeningForWindows)
{
    aNameTypedWhileSpaceIsDownOnNovo(fw::testing::AccessibilityClient::Listens::Windows);
}

// Return held down on "Novo" (or "Alterar", a row shown) clicks it once: the row is typed from the field the click
// put the focus in, and the repeats run through no field; "silva" typed after lands there.
TEST_F(RecordFormKeysOnX, ReturnHeldOnNovoOrAlterarClicksItOnceAndTheFocusStaysInTheRowsFirstField)
{
    exec(u"INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (1, 'SOUZA', 'F')"_s);
    for (const auto [delayMs, intervalMs] : {std::pair{150, 30}, {660, 25}}) {
        for (const bool alterar : {false, true}) {
            SCOPED_TRACE(testing::Message() << (alterar ? "Alterar" : "Novo") << ", repeat delay " << delayMs << " ms");
            const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
            std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
            auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(showWithTheFocus(*form));
            if (alterar) {  // the row highlighted on the search page is shown once the page is left
                form->PageControl1->setCurrentWidget(form->TabPesquisaS);
                form->PageControl1->setCurrentWidget(form->TabCadastro);
                form->Botao_Alterar->setFocus();
            }
            QPushButton* button = alterar ? form->Botao_Alterar : form->Botao_Novo;
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button && button->isEnabled(); }, 5000));
            int clicks = 0;
            QObject::connect(button, &QPushButton::clicked, form, [&] { ++clicks; });
            QWidget* focusAfterClick = nullptr;
            QObject::connect(button, &QPushButton::clicked, form, [&] {
                QTimer::singleShot(0, form, [&] { focusAfterClick = QApplication::focusWidget(); });
            });
            fw::testing::XKeyboard keyboard;
            keyboard.press(u"Return"_s);
            QTest::qWait(delayMs + 700);
            keyboard.release(u"Return"_s);
            EXPECT_TRUE(allTypedSoFarReached(form));
            ASSERT_EQ(form->cdsDados()->state(), alterar ? State::Edit : State::Insert);
            EXPECT_EQ(clicks, 1);
            ASSERT_NE(focusAfterClick, nullptr);
            EXPECT_EQ(QApplication::focusWidget(), focusAfterClick)
                << "the focus on " << QApplication::focusWidget()->objectName().toStdString() << ", not on "
                << focusAfterClick->objectName().toStdString();
            auto* field = qobject_cast<QLineEdit*>(focusAfterClick);
            ASSERT_NE(field, nullptr);
            keyboard.type(u"silva"_s);
            EXPECT_TRUE(allTypedSoFarReached(form));
            EXPECT_EQ(field->text().toUpper(), u"SILVA"_s);
            messages.answer(true);
            form->Botao_Cancelar->click();
        }
    }
}

// On the search page of a form whose record menu was added to its record page ("Imóveis"), the menu key and
// Shift+F10 open that menu over the row highlighted there, which the record page then shows, as Ctrl+P acts on it.
TEST_F(RecordFormKeysOnX, TheRecordsMenuOpensFromTheSearchPageOverTheHighlightedRow)
{
    for (const char* imovel : {"1.001.003.0001.0001", "1.001.003.0002.0001", "1.001.003.0003.0001"})
        exec(u"INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE) VALUES (:I, 1)"_s, {{"I", QString::fromLatin1(imovel)}});
    for (const QString key : {u"{Shift+F10}"_s, u"{Menu}"_s}) {
        SCOPED_TRACE(key.toStdString());
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Imoveis"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        auto* menu = form->findChild<QMenu*>(u"PopupMenu1"_s);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        form->PageControl1->setCurrentWidget(form->TabPesquisaS);
        fw::ui::DBGrid* grid = form->TabPesquisaS->DBGrid1;
        ASSERT_TRUE(grid->dataset()->locate(u"IDIMOVEL"_s, u"1.001.003.0002.0001"_s));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, 5000));
        const QPoint row = grid->mapToGlobal(grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        fw::testing::XKeyboard().type(key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 5000));
        EXPECT_TRUE(menu->geometry().contains(row) || (menu->y() - row.y() >= 0 && menu->y() - row.y() < 40))
            << "the menu at " << menu->x() << "," << menu->y() << ", the row at " << row.x() << "," << row.y();
        EXPECT_EQ(form->PageControl1->currentWidget(), form->TabCadastro);
        EXPECT_EQ(form->cdsDados()->field(u"IDIMOVEL"_s).asString(), u"1.001.003.0002.0001"_s);
        menu->close();
        form->hide();
    }
}

// "Parâmetros" of "Imóveis": each factor's code box is named by its caption, and Ctrl+Tab onto the page puts the
// focus in the first code box, from which Tab reaches its "..." and then the next code.
TEST_F(RecordFormKeysOnX, CtrlTabOntoTheParametersOfAPropertyLandsInTheFirstCodeBox)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Imoveis"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    auto* parametros = form->findChild<QWidget*>(u"TabSheet2"_s);
    ASSERT_NE(parametros, nullptr);
    QStringList named;
    for (const QLabel* label : parametros->findChildren<QLabel*>())
        if (label->buddy()) named << label->text() + u'=' + label->buddy()->objectName();
    EXPECT_EQ(named.join(u", "_s), u"Conservação=DBEdit24, Pedologia=DBEdit27, Topografia=DBEdit30, Situação=DBEdit33, "
                                   u"Tipo Imóvel=DBEdit36"_s);
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    form->PageControl1->setCurrentWidget(form->findChild<QWidget*>(u"TabSheet1"_s));
    fw::testing::XKeyboard().type(u"{Ctrl+Tab}"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    ASSERT_EQ(form->PageControl1->currentWidget(), parametros);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit24"_s);
    fw::testing::XKeyboard().type(u"\t\t"_s);
    EXPECT_TRUE(allTypedSoFarReached(form));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBEdit27"_s);
    messages.answer(true);
    form->Botao_Cancelar->click();
}

// While a record is typed an Alt letter never types into the focused field: not the letter of "Fechar", disabled
// meanwhile, nor a letter no control of the window has.
TEST_F(RecordFormKeysOnX, AltLettersOfDisabledAndAbsentButtonsTypeNothingIntoAnEditedRecord)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    QLineEdit* field = focusedEdit();
    fw::testing::XKeyboard keyboard;
    keyboard.type(u"silva"_s);
    ASSERT_TRUE(allTypedSoFarReached(form));
    const QString typed = field->text();
    ASSERT_FALSE(typed.isEmpty());
    ASSERT_FALSE(form->Botao_Fechar->isEnabled());
    ASSERT_EQ(fw::ui::acceleratorOf(form->Botao_Fechar->text()), u'F');
    // A letter no control of the window answers.
    QString letters;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
        if (const QChar c = fw::ui::acceleratorOf(caption); !c.isNull()) letters += c.toLower();
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (const QChar c = fw::ui::acceleratorOf(bar->tabText(i)); !c.isNull()) letters += c.toLower();
    }
    QChar absent;
    for (char c = 'a'; c <= 'z' && absent.isNull(); ++c)
        if (!letters.contains(QLatin1Char(c))) absent = QLatin1Char(c);
    ASSERT_FALSE(absent.isNull());
    for (const QString letter : {u"f"_s, QString(absent)}) {
        SCOPED_TRACE(letter.toStdString());
        field->selectAll();
        keyboard.type(u"{Alt+"_s + letter + u'}');
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(form->cdsDados()->state(), State::Insert);
    }
    form->Botao_Cancelar->click();
}

// While a row is inserted the pages the form hides (its searches; the agreement wizard's later steps while the
// header is unsaved) are out of reach of Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PgDn/PgUp (which turn no page), in every
// record form that hides some.
TEST_F(RecordFormKeysOnX, CtrlTabNeverReachesAPageHiddenWhileARecordIsTyped)
{
    QStringList tried;
    QStringList names = core::FeatureRegistry::names();
    names.sort();
    for (const QString& name : names) {
        std::unique_ptr<QDialog> window;
        if (!dm.KDConnection->isOpen()) db.openWith(*dm.KDConnection);  // a window before closed it
        try {
            window.reset(core::FeatureRegistry::create(name, nullptr));
        } catch (...) {
            continue;  // a window that cannot open on an empty database hides no page from anyone
        }
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        if (!form) continue;
        SCOPED_TRACE(name.toStdString());
        OtherDialogsClosed others(form);
        if (!showWithTheFocus(*form)) {
            ADD_FAILURE() << "no focus";
            continue;
        }
        form->PageControl1->setCurrentWidget(form->TabCadastro);
        if (form->Botao_Novo->isEnabled()) form->Botao_Novo->click();
        QApplication::processEvents();
        QTabWidget* pages = form->PageControl1;
        bool hides = false;
        for (int i = 0; i < pages->count(); ++i) hides = hides || !pages->isTabVisible(i);
        if (!form->Botao_Cancelar->isEnabled() || !hides || !hasTheFocus(form)) {
            form->hide();
            continue;
        }
        tried << name;
        QStringList reached;
        QObject::connect(pages, &QTabWidget::currentChanged, form, [&](int index) {
            if (index >= 0 && !pages->isTabVisible(index)) reached << pages->tabText(index);
        });
        fw::testing::XKeyboard().type(
            u"{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Shift+Tab}{Ctrl+Shift+Tab}{Ctrl+Next}{Ctrl+Next}{Ctrl+Prior}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(reached.join(u", "_s), u""_s);
        EXPECT_TRUE(pages->isTabVisible(pages->currentIndex()));
        if (form->Botao_Cancelar->isEnabled()) form->Botao_Cancelar->click();
        form->hide();
    }
    std::printf("record forms with pages hidden while a row is typed: %lld\n", static_cast<long long>(tried.size()));
    EXPECT_TRUE(tried.contains(u"TFrm_Contribuintes"_s));
    EXPECT_TRUE(tried.contains(u"TFrm_SUPER_IPTU"_s));  // the agreement wizard
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page whatever control has the focus: "Pesquisa Composta" opens with it on
// the list box "LÓGICA", which takes a key's text to look its items up by. Each key goes round all three pages.
TEST_F(RecordFormKeysOnX, CtrlTabTurnsThePageFromAListBox)
{
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_Contribuintes"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    QTabWidget* pages = form->PageControl1;
    const QStringList forward{u"Cadastro"_s, u"Pesquisa Simples"_s, u"Pesquisa Composta"_s};
    const QStringList back{u"Pesquisa Simples"_s, u"Cadastro"_s, u"Pesquisa Composta"_s};
    for (const auto& [key, order] : {std::pair{u"{Ctrl+Tab}"_s, forward}, std::pair{u"{Ctrl+Shift+Tab}"_s, back}}) {
        SCOPED_TRACE(key.toStdString());
        pages->setCurrentIndex(forward.indexOf(u"Pesquisa Composta"_s));
        auto* logica = form->findChild<QComboBox*>(u"LOGICA"_s);
        ASSERT_NE(logica, nullptr);
        logica->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == logica; }, 5000));
        QStringList reached;
        for (qsizetype i = 0; i < order.size(); ++i) {
            fw::testing::XKeyboard().type(key);
            EXPECT_TRUE(allTypedSoFarReached(form));
            reached << pages->tabText(pages->currentIndex());
        }
        EXPECT_EQ(reached, order);
    }
}

// A row picked from a search while another is typed asks before the typed one is dropped, as leaving it does; No
// keeps it.
TEST_F(RecordFormKeysOnX, ARowPickedWhileAnotherIsTypedAsksFirst)
{
    exec(u"INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('01', '2022', 1)"_s);
    std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_IGPM"_s, nullptr));
    auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(showWithTheFocus(*form));
    form->PageControl1->setCurrentIndex(1);
    fw::data::ClientDataset& list = *form->module()->cdsPesquisa;
    ASSERT_FALSE(list.isEmpty());
    form->PageControl1->setCurrentWidget(form->TabCadastro);
    form->Botao_Novo->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEdit() != nullptr; }, 5000));
    fw::testing::XKeyboard().type(u"12"_s);
    ASSERT_TRUE(allTypedSoFarReached(form));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        messages.clear();
        messages.answer(yes);
        form->openPicked(list);
        EXPECT_EQ(messages.texts(), QStringList{u"Confirma o cancelamento da digitação ?"_s});
        EXPECT_EQ(form->cdsDados()->state(), yes ? State::Browse : State::Insert);
    }
}

// On a detail page Esc ends the detail row being typed (asking first when something was typed in it) and keeps the
// rows posted there; the next Esc is the form's. A page turn lands where the clerk can type, never on a locked field.
TEST_F(RecordFormKeysOnX, EscOnADetailPageEndsOnlyTheRowBeingTypedThere)
{
    exec(u"INSERT INTO FCONSERVACAO (IDCONSERVACAO, DESCRICAO) VALUES ('0001', 'BOM')"_s);
    const struct {
        const char* what;
        QString pending;  // typed into the new row before Esc
        bool asked;
    } cases[] = {{"something typed", u"3"_s, true}, {"nothing typed", u""_s, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::unique_ptr<QDialog> window(core::FeatureRegistry::create(u"TFrm_FConservacao"_s, nullptr));
        auto* form = qobject_cast<fw::forms::RecordForm*>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(showWithTheFocus(*form));
        fw::data::ClientDataset& values = *form->module()->details().first();
        auto* page = form->findChild<QWidget*>(u"TabSheet1"_s);
        auto* novo = form->findChild<QWidget*>(u"BitBtn5"_s);
        auto* registro = form->findChild<QWidget*>(u"DD1"_s);
        ASSERT_TRUE(page && novo && registro);
        fw::testing::XKeyboard keyboard;

        keyboard.type(u"{Alt+a}{Ctrl+Tab}"_s);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(form->PageControl1->currentWidget(), page);
        EXPECT_EQ(QApplication::focusWidget(), novo);  // not the locked "Registro"
        keyboard.type(u"{Alt+n}2\t1{comma}05\t01012023{Alt+s}"_s);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(values.state(), State::Browse);
        ASSERT_EQ(values.recordCount(), 1);
        keyboard.type(u"{Alt+n}"_s + c.pending);
        ASSERT_TRUE(allTypedSoFarReached(form));
        ASSERT_EQ(values.state(), State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), registro);

        messages.answer(true);
        keyboard.type(u"{Escape}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(messages.texts(), c.asked ? QStringList{u"Confirma o cancelamento da digitação ?"_s} : QStringList{});
        EXPECT_EQ(values.state(), State::Browse);
        ASSERT_EQ(values.recordCount(), 1);
        EXPECT_EQ(values.field(u"I_D"_s).asInteger(), 2);
        EXPECT_EQ(form->cdsDados()->state(), State::Edit);
        EXPECT_EQ(form->PageControl1->currentWidget(), page);
        EXPECT_EQ(QApplication::focusWidget(), novo);

        // The next Esc is the form's: the posted row goes with the edit it belongs to.
        messages.clear();
        messages.answer(true);
        keyboard.type(u"{Escape}"_s);
        EXPECT_TRUE(allTypedSoFarReached(form));
        EXPECT_EQ(messages.texts(), QStringList{u"Confirma o cancelamento da digitação ?"_s});
        EXPECT_EQ(form->cdsDados()->state(), State::Browse);
        EXPECT_EQ(values.recordCount(), 0);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(count(u"VFCONSERVACAO"_s), 0);
        form->hide();
    }
}

}  // namespace
