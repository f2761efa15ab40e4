#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/x11/XServer.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include "framework/ui/MenuBarRows.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QInputDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The period dialog: its two date fields. It notes what they hold and closes once the second is full, or a while
// after it opened when keys were lost.
class PeriodWindow : public QDialog {
public:
    explicit PeriodWindow(QWidget* owner) : QDialog(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(inicial_ = new QLineEdit(this));
        layout->addWidget(final_ = new QLineEdit(this));
    }
    int exec() override
    {
        QElapsedTimer open;
        open.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (final_->text().size() < 8 && open.elapsed() < 3000) return;
            typed = {inicial_->text(), final_->text()};
            accept();
        });
        poll.start(20);
        return QDialog::exec();
    }
    static inline QStringList typed;

private:
    QLineEdit* inicial_;
    QLineEdit* final_;
};

// The program's main window with its own menu bar, active, and the menu `menuCaption` (when one is named) open at
// `itemCaption` as Alt and the menu's letter open it, and holding the keyboard.
class MenuOnScreen {
public:
    explicit MenuOnScreen(const QString& menuCaption = {}, const QString& itemCaption = {})
    {
        bar_ = new fw::ui::MenuBarRows(&main);
        main.setMenuWidget(bar_);
        core::menu::buildMenuBar(bar_, &main, [](const core::menu::MenuItem&) { return true; });
        main.resize(1366, 700);
        main.show();
        main.activateWindow();
        if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }, 5000)) return;
        ready_ = menuCaption.isEmpty();
        if (ready_) return;
        QMenu* menu = this->menu(menuCaption);
        QMenuBar* row = nullptr;
        for (QMenuBar* r : bar_->rows())
            if (r->actions().contains(menu ? menu->menuAction() : nullptr)) row = r;
        QAction* item = nullptr;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (core::menu::captionWithoutAccelerator(a->text()) == itemCaption) item = a;
        if (!row || !item) return;
        row->setActiveAction(menu->menuAction());
        menu->setActiveAction(item);
        ready_ = QTest::qWaitForWindowExposed(menu) && QTest::qWaitFor([] { return fw::testing::XKeyboard().grabbedElsewhere(); }, 5000);
    }
    ~MenuOnScreen()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    bool ready() const { return ready_; }
    QMenu* menu(const QString& caption) const
    {
        for (QMenuBar* r : bar_->rows())
            for (QAction* a : r->actions())
                if (a->menu() && core::menu::captionWithoutAccelerator(a->text()) == caption) return a->menu();
        return nullptr;
    }
    QMainWindow main;

private:
    fw::ui::MenuBarRows* bar_;
    bool ready_ = false;
};

// Ends a case whose box no key answered: after `ms` it rejects every modal window still open, and says so.
class BoxesLeftOpen {
public:
    explicit BoxesLeftOpen(int ms)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (int i = 0; i < 5; ++i)
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    closed = true;
                    box->done(QDialog::Rejected);
                }
        });
        timer_.start(ms);
    }
    bool closed = false;

private:
    QTimer timer_;
};

// The texts of the message boxes shown while it lives.
class BoxesShown : public QObject {
public:
    BoxesShown() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) texts << box->text();
        return false;
    }
    QStringList texts;
};

// The window system's focus is on `w` (a box), which takes keys typed now.
bool hasTheFocus(const QWidget* w) { return w && w->isVisible() && QGuiApplication::focusWindow() == w->windowHandle(); }

const QString kRelatorios = u"Relatórios Eventuais"_s;
const QString kDevedoresPorPeriodo = u"G E R A L - Devedores por Período"_s;

// Keys a clerk types at full speed right after choosing the item with Return, reaching the program through the X
// server as a clerk's keys do. The window system hands a key to the window that has the focus when the program
// reads it, and the program reads all that waits at once; keys it hands to the main window once the period dialog
// blocks it are dropped unless they are taken before.
TEST(TypeAheadOnX, KeysTypedRightAfterTheMenuReachThePeriodFieldsInOrder)
{
    const struct {
        const char* how;
        bool busy;         // the event loop does not run while the Return and the keys are typed
        int focusDelayMs;  // the window manager maps the dialog, which then takes the focus, this late
    } cases[] = {
        {"typed at once while the program waits", false, 0},
        {"typed while the program is busy", true, 0},
        {"the dialog gets the focus 800 ms late", false, 800},
        {"busy, and the focus 800 ms late", true, 800},
    };
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    ASSERT_TRUE(keyboard.connected());
    fw::testing::MessageRecorder messages;
    core::UsuarioAdministrador = true;
    core::AnoTrabalho = u"2022"_s;
    core::TituloSistema = u"Fiscora - 2022"_s;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* { return new PeriodWindow(owner); });
    const QString keys = u"\r01012022\t31122022"_s;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        windowManager.setDelay(c.focusDelayMs);
        PeriodWindow::typed.clear();
        std::thread typist;
        if (c.busy) {
            keyboard.type(keys);
            QThread::msleep(400);
        } else {
            typist = std::thread([&keys] { fw::testing::XKeyboard().type(keys); });
        }
        const bool finished = QTest::qWaitFor([&] { return !PeriodWindow::typed.isEmpty(); }, 20000);
        if (typist.joinable()) typist.join();
        windowManager.setDelay(0);
        ASSERT_TRUE(finished);
        EXPECT_EQ(PeriodWindow::typed, (QStringList{u"01012022"_s, u"31122022"_s}));
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

// A window that fails while it is made tells why in a box, and the box answers the keyboard: Return closes it,
// typed once it shows or typed ahead right behind the menu's Return.
TEST(TypeAheadOnX, TheBoxOfAWindowThatFailsToOpenClosesByReturn)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::Messages::setSink(nullptr);
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget*) -> QDialog* {
        throw fw::Error(u"Atenção, a conexão com o banco de dados foi perdida."_s);
    });
    for (const bool typedAhead : {false, true}) {
        SCOPED_TRACE(typedAhead ? "Return typed ahead" : "Return typed once the box shows");
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        BoxesShown shown;
        QTimer watch;
        bool typed = typedAhead;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (typed || !hasTheFocus(box)) return;
            typed = true;
            keyboard.type(u"\r"_s);
        });
        watch.start(10);
        BoxesLeftOpen leftOpen(5000);
        keyboard.type(typedAhead ? u"\r\r"_s : u"\r"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.texts.isEmpty() && !QApplication::activeModalWidget(); }, 10000));
        EXPECT_EQ(shown.texts, QStringList{u"Atenção, a conexão com o banco de dados foi perdida."_s});
        EXPECT_FALSE(leftOpen.closed);
    }
}

// A question asked while the window is made is answered by the keys typed ahead, and the keys behind the answer
// reach the window.
TEST(TypeAheadOnX, AQuestionAskedWhileTheWindowOpensTakesTheKeysTypedAhead)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::Messages::setSink(nullptr);
    static QString answer;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        answer = fw::Messages::ask(u"Confirma o período?"_s, fw::Button::No) ? u"Sim"_s : u"Não"_s;
        return new PeriodWindow(owner);
    });
    for (const int focusDelayMs : {0, 800}) {
        SCOPED_TRACE(focusDelayMs);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        windowManager.setDelay(focusDelayMs);
        answer.clear();
        PeriodWindow::typed.clear();
        BoxesLeftOpen leftOpen(6000);
        keyboard.type(u"\rs01012022\t31122022"_s);
        const bool finished = QTest::qWaitFor([&] { return !PeriodWindow::typed.isEmpty(); }, 20000);
        windowManager.setDelay(0);
        ASSERT_TRUE(finished);
        EXPECT_EQ(answer, u"Sim"_s);
        EXPECT_EQ(PeriodWindow::typed, (QStringList{u"01012022"_s, u"31122022"_s}));
        EXPECT_FALSE(leftOpen.closed);
    }
}

// Return opens the window, Esc closes it, and Alt+C typed in the same burst opens the main window's menu.
TEST(TypeAheadOnX, KeysTypedBehindTheKeyThatClosesTheWindowReachTheMainWindow)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::testing::MessageRecorder messages;
    static int opened = 0;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        ++opened;
        auto* window = new QDialog(owner);
        (new QVBoxLayout(window))->addWidget(new QLineEdit(window));
        return window;
    });
    for (const int focusDelayMs : {0, 800}) {
        SCOPED_TRACE(focusDelayMs);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        windowManager.setDelay(focusDelayMs);
        opened = 0;
        BoxesLeftOpen leftOpen(5000);
        keyboard.type(u"\r{Escape}{Alt+c}"_s);
        const bool menuOpen = QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 10000);
        windowManager.setDelay(0);
        EXPECT_TRUE(menuOpen);
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(leftOpen.closed);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

// The year prompt of a report by year takes the year typed right behind the menu's Return, and its Return.
TEST(TypeAheadOnX, AYearTypedAheadReachesTheYearPrompt)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::Messages::setSink(nullptr);
    core::AnoTrabalho = u"2022"_s;
    static QVariant year;
    core::FeatureRegistry::addReport(u"TFrm_DividaAtivaAno"_s,
                                     [](QWidget*, const QVariantMap& parameters) { year = parameters.value(u"AANO"_s); });
    for (const int focusDelayMs : {0, 800}) {
        SCOPED_TRACE(focusDelayMs);
        MenuOnScreen screen(kRelatorios, u"G E R A L - Dívida Ativa por Ano"_s);
        ASSERT_TRUE(screen.ready());
        windowManager.setDelay(focusDelayMs);
        year.clear();
        BoxesLeftOpen leftOpen(5000);
        keyboard.type(u"\r2021\r"_s);
        const bool finished = QTest::qWaitFor([&] { return year.isValid() || leftOpen.closed; }, 10000);
        windowManager.setDelay(0);
        ASSERT_TRUE(finished);
        EXPECT_EQ(year.toInt(), 2021);
        EXPECT_FALSE(leftOpen.closed);
    }
}

// Once the menu's window has the focus, keys typed into another window of the main window (a prompt it owns) are
// that window's.
TEST(TypeAheadOnX, OnceTheWindowHasTheFocusOtherWindowsOfTheMainWindowTakeTheirOwnKeys)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::testing::MessageRecorder messages;
    static QString typed;
    typed.clear();
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        auto* window = new QDialog(owner);
        (new QVBoxLayout(window))->addWidget(new QLineEdit(window));
        QTimer::singleShot(0, window, [window, owner] {
            if (!QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 5000)) return;
            QInputDialog prompt(owner);
            QTimer::singleShot(0, &prompt, [&prompt] {
                if (QTest::qWaitFor([&prompt] { return QGuiApplication::focusWindow() == prompt.windowHandle(); }, 5000))
                    fw::testing::XKeyboard().type(u"2021\r"_s);
            });
            if (prompt.exec() == QDialog::Accepted) typed = prompt.textValue();
            window->reject();
        });
        return window;
    });
    MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
    ASSERT_TRUE(screen.ready());
    BoxesLeftOpen leftOpen(6000);
    keyboard.type(u"\r"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !typed.isEmpty() || leftOpen.closed; }, 10000));
    EXPECT_EQ(typed, u"2021"_s);
    EXPECT_FALSE(leftOpen.closed);
}

// A button pressed by its Alt letter shows its press before it clicks; a box its click shows takes the Return typed
// right behind the letter, which neither reaches the window nor clicks the button again.
TEST(TypeAheadOnX, TheBoxAButtonShowsTakesTheKeysTypedBehindItsAltLetter)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::Messages::setSink(nullptr);
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* data = new QLineEdit(u"31/12/2030"_s, &window);
    auto* visualizar = new QPushButton(u"&Visualizar"_s, &window);
    layout->addWidget(data);
    layout->addWidget(visualizar);
    int clicks = 0;
    QObject::connect(visualizar, &QPushButton::clicked, [&] {
        ++clicks;
        fw::Messages::inform(u"Atenção, período inválido!"_s);
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5000));
    data->setFocus();
    BoxesShown shown;
    BoxesLeftOpen leftOpen(5000);
    keyboard.type(u"{Alt+v}\r"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.texts.isEmpty() && !QApplication::activeModalWidget(); }, 10000));
    QTest::qWait(300);  // a second click would show its box by now
    EXPECT_EQ(shown.texts, QStringList{u"Atenção, período inválido!"_s});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(leftOpen.closed);
    EXPECT_EQ(data->text(), u"31/12/2030"_s);
}

// A modal window closed by Esc leaves the window under it taking keys, though no window manager gives it the focus
// back: Alt+C opens its menu.
TEST(TypeAheadOnX, AModalWindowThatClosesLeavesTheWindowUnderItTakingKeys)
{
    fw::testing::XKeyboard keyboard;
    fw::testing::MessageRecorder messages;
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    QDialog dialog(&screen.main);
    (new QVBoxLayout(&dialog))->addWidget(new QLineEdit(&dialog));
    bool closed = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(0, &dialog, [&] {
            if (QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }, 5000))
                keyboard.type(u"{Escape}"_s);
        });
        dialog.exec();
        closed = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
    QTest::qWait(200);
    keyboard.type(u"{Alt+c}"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 5000));
}

}  // namespace
