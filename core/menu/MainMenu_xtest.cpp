#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include "framework/Error.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/Messages.h"
#include "framework/ui/MenuBarRows.h"
#include "framework/ui/TypeAhead.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/report/Preview.h"
#include "framework/report/Report.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QInputDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

using namespace Qt::StringLiterals;

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The period dialog: its two date fields. It notes what they hold and closes once the second is full, or a while
// after it opened when keys were lost: long enough for the keys of a burst to come one by one when each waits for a
// screen reader's answer (which Qt gives up on after a tenth of a second), on a loaded machine.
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
            if (final_->text().size() < 8 && open.elapsed() < 15000) return;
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

// The program's main window with its own menu bar, as the administrator sees it, active, and the menu `menuCaption` (when one is named) open at
// `itemCaption` as Alt and the menu's letter open it, and holding the keyboard.
class MenuOnScreen {
public:
    explicit MenuOnScreen(const QString& menuCaption = {}, const QString& itemCaption = {})
    {
        // As the administrator sees it, whatever test ran before.
        core::UsuarioAdministrador = true;
        core::AnoTrabalho = u"2022"_s;
        core::TituloSistema = u"Fiscora - 2022"_s;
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
    QWindow* window() { return main.windowHandle(); }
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

using fw::testing::allTypedSoFarReached;
using fw::testing::hasTheFocus;

// A clerk at the keyboard: each step is taken once the state it waits for holds, from a timer, which runs in
// whatever event loop the program is in (a box's exec() too).
class Clerk {
public:
    Clerk& waitFor(std::function<bool()> ready) { return step(std::move(ready), [] {}); }
    Clerk& type(const QString& keys)
    {
        return step([] { return true; }, [keys] { fw::testing::XKeyboard().type(keys); });
    }
    Clerk& step(std::function<bool()> ready, std::function<void()> act)
    {
        steps_.emplace_back(std::move(ready), std::move(act));
        return *this;
    }
    // Whether every step was taken within `ms`.
    bool run(int ms)
    {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] {
            while (next_ < steps_.size() && steps_[next_].first()) steps_[next_++].second();
        });
        timer.start(10);
        return QTest::qWaitFor([this] { return next_ == steps_.size(); }, ms);
    }

private:
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps_;
    size_t next_ = 0;
};

bool modalHasTheFocus() { return hasTheFocus(QApplication::activeModalWidget()); }

// A window of the program: a date field and buttons, each doing what the case says when clicked.
class FormWindow : public QDialog {
public:
    explicit FormWindow(QWidget* owner = nullptr) : QDialog(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(data = new QLineEdit(u"31/12/2030"_s, this));
    }
    QPushButton* add(const QString& caption, std::function<void()> onClick)
    {
        auto* button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this, onClick] {
            ++clicks;
            onClick();
        });
        return button;
    }
    QLineEdit* data;
    int clicks = 0;
};

// A box shown by a plain exec(): its fields, and OK, the default, which accepts it. What they held once it closed.
struct SearchBox {
    static QStringList exec(QWidget* owner, int fields)
    {
        QDialog box(owner);
        auto* layout = new QVBoxLayout(&box);
        QList<QLineEdit*> edits;
        for (int i = 0; i < fields; ++i) layout->addWidget(edits.emplace_back(new QLineEdit(&box)));
        auto* ok = new QPushButton(u"OK"_s, &box);
        ok->setDefault(true);
        layout->addWidget(ok);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        QStringList typed;
        if (box.exec() != QDialog::Accepted) return {u"(cancelada)"_s};
        for (QLineEdit* edit : edits) typed << edit->text();
        return typed;
    }
};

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
    core::FeatureRegistry::Restorer registry;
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

// A window that fails while it is made tells why in a box, and the box answers the keyboard: Return and Space
// close it, typed once it shows or typed ahead right behind the menu's Return.
TEST(TypeAheadOnX, TheBoxOfAWindowThatFailsToOpenClosesByReturnOrSpace)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::Messages::setSink(nullptr);
    core::FeatureRegistry::Restorer registry;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget*) -> QDialog* {
        throw fw::Error(u"Atenção, a conexão com o banco de dados foi perdida."_s);
    });
    const struct {
        const char* how;
        QString key;
        bool typedAhead;
    } cases[] = {{"Return typed once the box shows", u"\r"_s, false},
                 {"Return typed ahead", u"\r"_s, true},
                 {"Space typed once the box shows", u" "_s, false},
                 {"Space typed ahead", u" "_s, true}};
    for (const auto& [how, key, typedAhead] : cases) {
        SCOPED_TRACE(how);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        BoxesShown shown;
        QTimer watch;
        bool typed = typedAhead;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (typed || !hasTheFocus(box)) return;
            typed = true;
            keyboard.type(key);
        });
        watch.start(10);
        BoxesLeftOpen leftOpen(5000);
        keyboard.type(typedAhead ? u"\r"_s + key : u"\r"_s);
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
    core::FeatureRegistry::Restorer registry;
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
    core::FeatureRegistry::Restorer registry;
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
    core::FeatureRegistry::Restorer registry;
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
    core::FeatureRegistry::Restorer registry;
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

// F10 opens the menu bar's first menu with its first item chosen, as in the clerks' other programs.
TEST(TypeAheadOnX, F10OpensTheFirstMenuOfTheBar)
{
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    QMenu* orgao = screen.menu(u"Órgão"_s);
    ASSERT_NE(orgao, nullptr);
    fw::testing::XKeyboard keyboard;
    keyboard.type(u"{F10}"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == orgao; }, 5000));
    ASSERT_NE(orgao->activeAction(), nullptr);
    EXPECT_EQ(orgao->activeAction(), orgao->actions().first());
    keyboard.type(u"{Escape}{Escape}"_s);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000));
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
    // A second click would come from the Return reaching the window, which has the focus back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window) && !visualizar->isDown(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(shown.texts, QStringList{u"Atenção, período inválido!"_s});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(leftOpen.closed);
    EXPECT_EQ(data->text(), u"31/12/2030"_s);
}

// A modal window closed by Esc, or by the program itself, leaves the window under it taking keys, though no window
// manager gives it the focus back: Alt+C opens its menu.
TEST(TypeAheadOnX, AModalWindowThatClosesLeavesTheWindowUnderItTakingKeys)
{
    fw::testing::XKeyboard keyboard;
    fw::testing::MessageRecorder messages;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "closed by Esc" : "closed by the program");
        MenuOnScreen screen;
        ASSERT_TRUE(screen.ready());
        QDialog dialog(&screen.main);
        (new QVBoxLayout(&dialog))->addWidget(new QLineEdit(&dialog));
        bool closed = false;
        QTimer::singleShot(0, &dialog, [&] {
            QTimer::singleShot(0, &dialog, [&] {
                if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }, 5000))
                    return;
                if (byKey)
                    keyboard.type(u"{Escape}"_s);
                else
                    dialog.accept();
            });
            dialog.exec();
            closed = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
        // Given back the focus, which no window manager does here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&screen.main); }, 5000));
        keyboard.type(u"{Alt+c}"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 5000));
    }
}

// Space clicks the focused button of a message box and of a dialog, typed once the box has the focus or in one
// burst with the keys behind it, and the window under it takes the keys typed after: Alt+C opens its menu.
TEST(TypeAheadOnX, SpaceClicksTheFocusedButtonOfABoxAndTheWindowTakesTheKeysAfter)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::Messages::setSink(nullptr);
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    QWidget* contribuintes = screen.menu(u"Contribuintes"_s);
    const struct {
        const char* how;
        std::function<QString()> show;
        QString expected;
    } boxes[] = {
        {"the exit question",
         [] { return fw::Messages::ask(u"Deseja sair do sistema?"_s, fw::Button::Yes) ? u"Sim"_s : u"Não"_s; }, u"Não"_s},
        {"a dialog's Fechar",
         [&screen] {
             FormWindow dialog(&screen.main);
             dialog.add(u"&Fechar"_s, [&dialog] { dialog.reject(); });
             return dialog.exec() == QDialog::Rejected && dialog.clicks == 1 ? u"Fechar"_s : u"(sem clique)"_s;
         },
         u"Fechar"_s},
    };
    for (const auto& box : boxes) {
        for (const bool oneBurst : {false, true}) {
            SCOPED_TRACE(std::string(box.how) + (oneBurst ? ", Alt+C in the same burst" : ", Alt+C after"));
            QString answer;
            bool answered = false;
            BoxesLeftOpen leftOpen(8000);
            Clerk clerk;
            QTimer::singleShot(0, &screen.main, [&] {  // out of the clerk's timer, which a box's loop would stop
                answer = box.show();
                answered = true;
            });
            clerk.waitFor(modalHasTheFocus)
                .type(oneBurst ? u"\t {Alt+c}"_s : u"\t "_s)
                .waitFor([&] { return answered; });
            if (!oneBurst) clerk.waitFor([&] { return hasTheFocus(&screen.main); }).type(u"{Alt+c}"_s);
            clerk.waitFor([&] { return QApplication::activePopupWidget() == contribuintes; });
            EXPECT_TRUE(clerk.run(10000));
            EXPECT_FALSE(leftOpen.closed);
            EXPECT_EQ(answer, box.expected);
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&screen.main); }, 5000));
        }
    }
}

// A Space typed ahead behind the menu's Return and a Tab clicks the button the Tab reaches in the window the Return
// opens, and what follows reaches the main window; Space typed ahead still toggles a check box.
TEST(TypeAheadOnX, ASpaceTypedAheadClicksTheButtonOrTogglesTheCheckBox)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::XKeyboard keyboard;
    fw::testing::MessageRecorder messages;
    core::FeatureRegistry::Restorer registry;
    static int clicks = 0;
    static bool checked = false;
    static bool withCheckBox = false;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        auto* window = new FormWindow(owner);
        if (withCheckBox) {
            auto* box = new QCheckBox(u"Somente vencidos"_s, window);
            window->layout()->addWidget(box);
            QObject::connect(box, &QCheckBox::toggled, [](bool on) { checked = on; });
            window->add(u"&Fechar"_s, [window] { window->reject(); });
            QObject::connect(window->data, &QLineEdit::textChanged, window, [window](const QString& text) {
                if (text.endsWith(u'x')) window->reject();  // typed behind the toggle
            });
        } else {
            window->add(u"&Fechar"_s, [window] {
                ++clicks;
                window->reject();
            });
        }
        return window;
    });
    const struct {
        const char* how;
        bool checkBox;
        int focusDelayMs;
        QString keys;
    } cases[] = {
        {"Space on Fechar", false, 0, u"\r\t {Alt+c}"_s},
        {"Space on Fechar, the focus 800 ms late", false, 800, u"\r\t {Alt+c}"_s},
        {"Space on the check box", true, 0, u"\r\t \t\tx"_s},
        {"Space on the check box, the focus 800 ms late", true, 800, u"\r\t \t\tx"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        windowManager.setDelay(c.focusDelayMs);
        clicks = 0;
        checked = false;
        withCheckBox = c.checkBox;
        BoxesLeftOpen leftOpen(6000);
        keyboard.type(c.keys);
        if (c.checkBox) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && checked; }, 10000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 10000));
            EXPECT_EQ(clicks, 1);
        }
        windowManager.setDelay(0);
        EXPECT_FALSE(leftOpen.closed);
        EXPECT_TRUE(checked == c.checkBox);
    }
}

// The box a button's click shows by a plain exec() takes what is typed behind the button's Alt letter, whether the
// letter was typed in the window or typed ahead behind the menu's Return that opens it; nothing reaches the window.
TEST(TypeAheadOnX, TheBoxAClickShowsTakesWhatIsTypedBehindTheAltLetter)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::MessageRecorder messages;
    core::FeatureRegistry::Restorer registry;
    static QStringList typed;
    static QString data;
    static int clicks = 0;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        auto* window = new FormWindow(owner);
        window->add(u"&Exclusivo do administrador"_s, [window] {
            ++clicks;
            typed = SearchBox::exec(window, 2);
            data = window->data->text();
            window->reject();
        });
        return window;
    });
    const struct {
        const char* how;
        int focusDelayMs;
        QString keys;
        QStringList expected;
    } cases[] = {
        {"typed ahead behind the menu's Return", 0, u"\r{Alt+e}1\tadmin\r"_s, {u"1"_s, u"admin"_s}},
        {"typed ahead, the focus 800 ms late", 800, u"\r{Alt+e}1\tadmin\r"_s, {u"1"_s, u"admin"_s}},
        {"typed in the window", 0, u"{Alt+e}silva\r"_s, {u"silva"_s, u""_s}},
        {"typed in the window, the focus 800 ms late", 800, u"{Alt+e}silva\r"_s, {u"silva"_s, u""_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        typed.clear();
        data.clear();
        clicks = 0;
        BoxesLeftOpen leftOpen(8000);
        Clerk clerk;
        if (!c.keys.startsWith(u'\r')) clerk.type(u"\r"_s).waitFor(modalHasTheFocus);
        clerk.step([] { return true; }, [&] { windowManager.setDelay(c.focusDelayMs); })
            .type(c.keys)
            .waitFor([] { return !typed.isEmpty(); });
        const bool finished = clerk.run(10000);
        windowManager.setDelay(0);
        ASSERT_TRUE(finished);
        EXPECT_EQ(typed, c.expected);
        EXPECT_EQ(data, u"31/12/2030"_s);
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(leftOpen.closed);
    }
}

// Keys typed behind the key that closes a window reach the window that takes the focus after it: Esc then Alt+C on
// a window open a while, and two Esc behind each other with a preview open over it, with or without Alt+C behind.
TEST(TypeAheadOnX, KeysTypedBehindTheKeyThatClosesAWindowOpenAWhileReachTheWindowUnderIt)
{
    fw::testing::SlowWindowManager windowManager;
    ASSERT_TRUE(windowManager.running());
    fw::testing::MessageRecorder messages;
    core::FeatureRegistry::Restorer registry;
    static QPointer<FormWindow> window;
    static QString data;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        window = new FormWindow(owner);
        window->add(u"&Visualizar"_s, [] {
            QDialog preview(window);
            (new QVBoxLayout(&preview))->addWidget(new QPushButton(u"&Imprimir"_s, &preview));
            preview.exec();
        });
        QObject::connect(window, &QDialog::finished, [] { data = window->data->text(); });
        return window;
    });
    const struct {
        const char* how;
        bool preview;
        QString keys;
        bool menu;
    } cases[] = {
        {"Esc Alt+C", false, u"{Escape}{Alt+c}"_s, true},
        {"Esc Esc over a preview", true, u"{Escape}{Escape}"_s, false},
        {"Esc Esc Alt+C over a preview", true, u"{Escape}{Escape}{Alt+c}"_s, true},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << c.how << ", round " << round);
            MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
            ASSERT_TRUE(screen.ready());
            data.clear();
            BoxesLeftOpen leftOpen(8000);
            Clerk clerk;
            clerk.type(u"\r"_s).waitFor([] { return window && hasTheFocus(window); });
            if (c.preview)
                clerk.type(u"{Alt+v}"_s).waitFor([] { return modalHasTheFocus() && QApplication::activeModalWidget() != window; });
            clerk.type(c.keys).waitFor([] { return !window && !QApplication::activeModalWidget(); });
            EXPECT_TRUE(clerk.run(10000));
            if (c.menu) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 5000));
            } else {
                fw::testing::XKeyboard keyboard;
                EXPECT_TRUE(allTypedSoFarReached(&screen.main, keyboard));
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            }
            EXPECT_EQ(data, u"31/12/2030"_s);
            EXPECT_FALSE(leftOpen.closed);
        }
    }
}

// Holds a key down for `ms`, as a clerk does: the server repeats it meanwhile, and one release ends it. Steps of the
// clerk, so the hold runs in whatever loop the program is in.
Clerk& holdDown(Clerk& clerk, const QString& key, int ms)
{
    auto since = std::make_shared<QElapsedTimer>();
    return clerk.step([] { return true; }, [key, since] {
                    since->start();
                    fw::testing::XKeyboard().press(key);
                })
        .step([since, ms] { return since->elapsed() >= ms; }, [key] { fw::testing::XKeyboard().release(key); });
}

// Space held down on a focused button long enough to repeat clicks it once, at its release, as Qt's own buttons do,
// and the window takes the keys typed after: a button that stays (the keys reach its window's field, Esc closes
// it), a dialog's Fechar, a question's "Não" and an information box's OK (Alt+C opens the main window's menu).
TEST(TypeAheadOnX, SpaceHeldDownClicksOnceAtItsReleaseAndTheWindowTakesTheKeysAfter)
{
    fw::Messages::setSink(nullptr);
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    QWidget* contribuintes = screen.menu(u"Contribuintes"_s);
    static int clicks = 0;
    static QString typedAfter;
    const struct {
        const char* how;
        std::function<QString()> show;
        QString expected;
    } cases[] = {
        {"a window's Novo, which stays",
         [&screen] {
             FormWindow dialog(&screen.main);
             dialog.data->clear();
             dialog.add(u"&Novo"_s, [] { ++clicks; })->setFocus();
             dialog.exec();
             typedAfter = dialog.data->text();
             return u"Novo"_s;
         },
         u"Novo"_s},
        {"a dialog's Fechar",
         [&screen] {
             FormWindow dialog(&screen.main);
             dialog.add(u"&Fechar"_s, [&dialog] {
                 ++clicks;
                 dialog.reject();
             })->setFocus();
             dialog.exec();
             return u"Fechar"_s;
         },
         u"Fechar"_s},
        {"the exit question's Não",
         [] {
             return fw::Messages::ask(u"Deseja sair do sistema?"_s, fw::Button::No) ? u"Sim"_s : u"Não"_s;
         },
         u"Não"_s},
        {"an information box's OK",
         [] {
             fw::Messages::inform(u"Atenção, período inválido!"_s);
             return u"OK"_s;
         },
         u"OK"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const bool staysOpen = QString::fromLatin1(c.how).contains(u"stays"_s);
        clicks = 0;
        typedAfter.clear();
        QString answer;
        bool answered = false;
        BoxesLeftOpen leftOpen(10000);
        QTimer::singleShot(0, &screen.main, [&] {
            answer = c.show();
            answered = true;
        });
        Clerk clerk;
        clerk.waitFor([] { return modalHasTheFocus() && qobject_cast<QPushButton*>(QApplication::focusWidget()); });
        holdDown(clerk, u" "_s, 1000);
        if (staysOpen) {
            clerk.waitFor([] { return clicks > 0; }).type(u"\t12{Escape}"_s).waitFor([&] { return answered; });
        } else {
            clerk.waitFor([&] { return answered && hasTheFocus(&screen.main); })
                .type(u"{Alt+c}"_s)
                .waitFor([&] { return QApplication::activePopupWidget() == contribuintes; });
        }
        EXPECT_TRUE(clerk.run(12000));
        EXPECT_FALSE(leftOpen.closed);
        EXPECT_EQ(answer, c.expected);
        if (staysOpen) EXPECT_EQ(typedAfter, u"12"_s);
        if (QString(c.how).contains(u"Novo"_s) || QString(c.how).contains(u"Fechar"_s)) EXPECT_EQ(clicks, 1);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget() && hasTheFocus(&screen.main); }, 5000));
    }
}

// The presses and releases of one key the controls of a window were given, and whether each press came as a repeat.
class KeysSeen : public QObject {
public:
    KeysSeen(QWidget* window, int key) : key_(key)
    {
        for (QWidget* control : window->findChildren<QWidget*>()) control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || key->key() != key_) return false;
        if (event->type() == QEvent::KeyPress) {
            ++presses;
            if (key->isAutoRepeat()) ++repeats;
        } else if (!key->isAutoRepeat()) {
            ++releases;
        }
        return false;
    }
    int presses = 0, repeats = 0, releases = 0;

private:
    int key_;
};

// A key held down repeats as the keyboard is set, whatever its repeat delay: Space held on a button clicks it once,
// at its release; a letter and BackSpace held in a field, Down held in a list, Tab held in a grid and Tab held on a
// button, from button to button, act once for each press. As in any Qt program the first press is a press of its own, the rest repeats, and one release ends it.
TEST(TypeAheadOnX, AKeyHeldDownRepeatsAsTheKeyboardIsSet)
{
    fw::testing::MessageRecorder messages;
    const struct {
        const char* how;
        QString key;
        int qtKey;
        // Makes the control in the window, to have the focus; how many times the held key acted on it.
        std::function<std::function<int()>(FormWindow&)> make;
    } cases[] = {
        {"Space on a button", u" "_s, Qt::Key_Space,
         [](FormWindow& w) -> std::function<int()> {
             w.add(u"&Novo"_s, [] {})->setFocus();
             return [&w] { return w.clicks; };
         }},
        {"a letter in a field", u"a"_s, Qt::Key_A,
         [](FormWindow& w) -> std::function<int()> {
             w.data->clear();
             w.data->setFocus();
             return [&w] { return w.data->text() == QString(w.data->text().size(), u'a') ? int(w.data->text().size()) : -1; };
         }},
        {"BackSpace in a field", u"BackSpace"_s, Qt::Key_Backspace,
         [](FormWindow& w) -> std::function<int()> {
             w.data->setText(QString(300, u'x'));
             w.data->setFocus();
             return [&w] { return 300 - int(w.data->text().size()); };
         }},
        {"Down in a list", u"Down"_s, Qt::Key_Down,
         [](FormWindow& w) -> std::function<int()> {
             auto* list = new QListWidget(&w);
             for (int i = 0; i < 300; ++i) list->addItem(QString::number(i));
             w.layout()->addWidget(list);
             list->setCurrentRow(0);
             list->setFocus();
             return [list] { return list->currentRow(); };
         }},
        {"Tab on a button", u"\t"_s, Qt::Key_Tab,
         [](FormWindow& w) -> std::function<int()> {
             QList<QPushButton*> buttons;
             for (int i = 0; i < 100; ++i) buttons << w.add(QString::number(i), [] {});
             buttons.first()->setFocus();
             return [buttons] { return int(buttons.indexOf(QApplication::focusWidget())); };
         }},
        {"Tab in a grid", u"\t"_s, Qt::Key_Tab,
         [](FormWindow& w) -> std::function<int()> {
             auto* grid = new QTableWidget(300, 3, &w);
             w.layout()->addWidget(grid);
             grid->setCurrentCell(0, 0);
             grid->setFocus();
             return [grid] { return grid->currentRow() * 3 + grid->currentColumn(); };
         }},
    };
    for (const int delayMs : {150, 250, 660}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, 33);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            FormWindow window;
            const std::function<int()> acted = c.make(window);
            QWidget* control = window.focusWidget();
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window) && QApplication::focusWidget() == control; }, 5000));
            if (auto* field = qobject_cast<QLineEdit*>(control)) field->end(false);  // the focus selected its text
            KeysSeen seen(&window, c.qtKey);
            int actedBeforeRelease = -1;
            Clerk clerk;
            auto since = std::make_shared<QElapsedTimer>();
            clerk.step([] { return true; }, [&] {
                     since->start();
                     fw::testing::XKeyboard().press(c.key);
                 })
                .step([&] { return since->elapsed() >= delayMs + 600; }, [&] {
                    actedBeforeRelease = acted();
                    fw::testing::XKeyboard().release(c.key);
                });
            EXPECT_TRUE(clerk.run(8000));
            fw::testing::XKeyboard keyboard;
            EXPECT_TRUE(allTypedSoFarReached(&window, keyboard));
            EXPECT_GE(seen.presses, 3);
            EXPECT_EQ(seen.repeats, seen.presses - 1);
            EXPECT_EQ(seen.releases, 1);
            if (c.qtKey == Qt::Key_Space) {
                EXPECT_EQ(actedBeforeRelease, 0);
                EXPECT_EQ(acted(), 1);
            } else {
                EXPECT_EQ(acted(), seen.presses);
            }
        }
    }
}

// A key held down acts once where it was pressed: its repeats reach no window the press opened and no button it
// was not pressed on, and a button answers one press of a key that clicks it. Return held on "Excluir", whose click
// asks, clicks it once and leaves the question to the clerk; Return held in the field before it moves the focus on
// to it and clicks nothing.
TEST(TypeAheadOnX, ReturnHeldDownActsOnceWhereItWasPressed)
{
    fw::Messages::setSink(nullptr);
    const struct {
        const char* how;
        bool onExcluir;  // else in the date field before it
    } cases[] = {{"on Excluir, whose click asks", true}, {"in the field before Excluir", false}};
    for (const int delayMs : {150, 660}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, 25);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            FormWindow window;
            fw::ui::installEnterAsTab(&window);
            QStringList clicked;
            QString answer;
            QPushButton* excluir = window.add(u"&Excluir"_s, [&] {
                clicked << u"Excluir"_s;
                answer = fw::Messages::ask(u"Confirma a exclusão ?"_s, fw::Button::No) ? u"Sim"_s : u"Não"_s;
            });
            for (const QString caption : {u"&Novo"_s, u"&Alterar"_s, u"&Cancelar"_s})
                window.add(caption, [&clicked, caption] { clicked << caption.mid(1); });
            QWidget* pressedOn = c.onExcluir ? static_cast<QWidget*>(excluir) : window.data;
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window); }, 5000));
            pressedOn->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == pressedOn; }, 5000));
            BoxesShown shown;
            BoxesLeftOpen leftOpen(15000);
            bool questionOpenAfter = false;
            fw::testing::XKeyboard keyboard;
            Clerk clerk;
            holdDown(clerk, u"\r"_s, delayMs + 600);
            // Every repeat read before the question is looked at.
            clerk.step([] { return true; }, [&] {
                QWidget* top = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window;
                const bool reached = allTypedSoFarReached(top, keyboard);
                const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                questionOpenAfter = reached && box && box->text() == u"Confirma a exclusão ?"_s && answer.isEmpty();
            });
            if (c.onExcluir) clerk.type(u"{Escape}"_s);
            clerk.waitFor([&] { return !QApplication::activeModalWidget() && hasTheFocus(&window); });
            EXPECT_TRUE(clerk.run(20000));
            EXPECT_FALSE(leftOpen.closed);
            EXPECT_EQ(clicked, c.onExcluir ? QStringList{u"Excluir"_s} : QStringList{});
            EXPECT_EQ(shown.texts, c.onExcluir ? QStringList{u"Confirma a exclusão ?"_s} : QStringList{});
            EXPECT_EQ(questionOpenAfter, c.onExcluir);
            EXPECT_EQ(answer, c.onExcluir ? u"Não"_s : u""_s);
            EXPECT_EQ(QApplication::focusWidget(), excluir);
        }
    }
}

// Return held down on a box's answer answers it once: the box closes, and its repeats reach neither the window it
// revealed nor the control that has the focus there, whatever the repeat delay. "Não" of a question a button's click
// asks leaves the focus on that button, clicked once; OK of a box a field's Return shows leaves it where that Return
// moved it, on the button after the field, clicked by no repeat.
TEST(TypeAheadOnX, ReturnHeldOnABoxsAnswerAnswersOnce)
{
    fw::Messages::setSink(nullptr);
    for (const auto [delayMs, intervalMs] : {std::pair{150, 30}, {660, 25}}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
        for (const bool question : {true, false}) {
            SCOPED_TRACE(question ? "Não of a question" : "OK of an information box");
            FormWindow window;
            fw::ui::installEnterAsTab(&window);
            QStringList clicked;
            QPushButton* excluir = window.add(u"&Excluir"_s, [&] {
                clicked << u"Excluir"_s;
                fw::Messages::ask(u"Confirma a exclusão ?"_s, fw::Button::No);
            });
            for (const QString caption : {u"&Novo"_s, u"&Alterar"_s})
                window.add(caption, [&clicked, caption] { clicked << caption.mid(1); });
            QObject::connect(window.data, &QLineEdit::returnPressed, &window,
                             [] { fw::Messages::inform(u"Campo com preenchimento obrigatório!"_s); });
            QWidget* tapped = question ? static_cast<QWidget*>(excluir) : window.data;
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window); }, 5000));
            tapped->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tapped; }, 5000));
            BoxesShown shown;
            BoxesLeftOpen leftOpen(15000);
            Clerk clerk;
            // The box opened by a tap, then the answer held.
            clerk.type(u"\r"_s).waitFor([] { return modalHasTheFocus() && qobject_cast<QPushButton*>(QApplication::focusWidget()); });
            holdDown(clerk, u"\r"_s, delayMs + 700);
            clerk.waitFor([&] { return !QApplication::activeModalWidget() && hasTheFocus(&window); });
            EXPECT_TRUE(clerk.run(20000));
            fw::testing::XKeyboard keyboard;
            EXPECT_TRUE(allTypedSoFarReached(&window, keyboard));
            EXPECT_FALSE(leftOpen.closed);
            EXPECT_EQ(clicked, question ? QStringList{u"Excluir"_s} : QStringList{});
            EXPECT_EQ(shown.texts.size(), 1) << shown.texts.join(u" | "_s).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), excluir);
        }
    }
}

// Return held down on a menu's item opens its window once, and the focus stays in the window's first field, where
// the window put it: the repeats run through none of its fields and click none of its buttons.
TEST(TypeAheadOnX, ReturnHeldOnAMenuItemOpensItsWindowOnce)
{
    fw::testing::MessageRecorder messages;
    core::FeatureRegistry::Restorer registry;
    static int opened = 0;
    static QPointer<FormWindow> window;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
        ++opened;
        window = new FormWindow(owner);
        window->layout()->addWidget(new QLineEdit(window));
        window->add(u"&Visualizar"_s, [] {});
        window->add(u"&Fechar"_s, [] { window->reject(); });
        fw::ui::installEnterAsTab(window);
        return window;
    });
    for (const auto [delayMs, intervalMs] : {std::pair{150, 30}, {660, 25}}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        opened = 0;
        BoxesLeftOpen leftOpen(15000);
        bool inTheFirstField = false;
        int clicks = -1;
        Clerk clerk;
        holdDown(clerk, u"\r"_s, delayMs + 700);
        clerk.waitFor([] { return window && hasTheFocus(window); })
            .step([] { return true; }, [&] {
                fw::testing::XKeyboard keyboard;
                if (!allTypedSoFarReached(window, keyboard)) return;
                inTheFirstField = QApplication::focusWidget() == window->data;
                clicks = window->clicks;
            })
            .type(u"{Escape}"_s)
            .waitFor([] { return !window && !QApplication::activeModalWidget(); });
        EXPECT_TRUE(clerk.run(20000));
        EXPECT_FALSE(leftOpen.closed);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(inTheFirstField);
    }
}

// A button pressed by Space holds what is typed for what its click opens; when the click can no longer come (the
// focus moved off the button, the button disabled or hidden while down) the keys held go to the window, in order,
// and nothing is clicked. Tab, Shift+Tab and Esc typed while Space is down go where they would go with Space up, as on
// any button: Tab and Shift+Tab move the focus and the keys after them reach the field; Esc takes the press back and
// the window stays.
TEST(TypeAheadOnX, AHoldWhoseClickNeverComesGivesItsKeysBack)
{
    fw::testing::MessageRecorder messages;
    const auto none = [](FormWindow&, QPushButton*) {};
    const struct {
        const char* how;
        QString typed;
        std::function<void(FormWindow&, QPushButton*)> act;
        QString inField;
    } cases[] = {
        {"the focus moved to the field", u"12"_s,
         [](FormWindow& w, QPushButton*) { w.data->setFocus(Qt::TabFocusReason); }, u"12"_s},
        {"the button disabled", u"12"_s, [](FormWindow&, QPushButton* b) { b->setEnabled(false); }, u"12"_s},
        {"the button hidden", u"12"_s, [](FormWindow&, QPushButton* b) { b->hide(); }, u"12"_s},
        {"Tab typed, then 01", u"\t01"_s, none, u"01"_s},
        {"Shift+Tab typed, then 01", u"{Shift+Tab}01"_s, none, u"01"_s},
        {"Esc typed", u"{Escape}"_s, none, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FormWindow window;
        window.data->clear();
        QPushButton* novo = window.add(u"&Novo"_s, [] {});
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window); }, 5000));
        novo->setFocus();
        Clerk clerk;
        auto since = std::make_shared<QElapsedTimer>();
        clerk.step([] { return true; }, [] { fw::testing::XKeyboard().press(u" "_s); })
            .waitFor([novo] { return novo->isDown(); })
            .type(c.typed)
            .step([] { return true; }, [since] { since->start(); })
            .step([since] { return since->elapsed() > 300; }, [&] { c.act(window, novo); })
            .step([] { return true; }, [] { fw::testing::XKeyboard().release(u" "_s); })
            .waitFor([&] { return window.data->text() == c.inField; });
        EXPECT_TRUE(clerk.run(8000));
        fw::testing::XKeyboard keyboard;
        EXPECT_TRUE(allTypedSoFarReached(&window, keyboard));
        EXPECT_EQ(window.data->text(), c.inField);
        EXPECT_EQ(window.clicks, 0);
        EXPECT_FALSE(novo->isDown());
    }
}

// No plain letter closes an information box: an "o" typed ahead behind the Return whose field shows it is not
// taken as its OK, and the box stays until Return closes it.
TEST(TypeAheadOnX, ALetterTypedAheadIntoAnInformationBoxIsNotItsButton)
{
    fw::Messages::setSink(nullptr);
    fw::testing::XKeyboard keyboard;
    FormWindow window;
    window.data->clear();
    BoxesShown shown;
    QObject::connect(window.data, &QLineEdit::returnPressed, &window,
                     [] { fw::Messages::inform(u"Atenção, informe o nome do contribuinte."_s); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window); }, 5000));
    window.data->setFocus();
    bool reached = false;
    bool boxOpen = false;
    Clerk clerk;
    clerk.type(u"\rjoao"_s)
        .waitFor(modalHasTheFocus)
        .step([] { return true; }, [&] {
            auto* box = QApplication::activeModalWidget();
            reached = allTypedSoFarReached(box, keyboard);
            boxOpen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == box;
        })
        .type(u"\r"_s)
        .waitFor([&] { return !QApplication::activeModalWidget() && hasTheFocus(&window); });
    EXPECT_TRUE(clerk.run(10000));
    EXPECT_TRUE(reached);
    EXPECT_TRUE(boxOpen);
    EXPECT_EQ(shown.texts, QStringList{u"Atenção, informe o nome do contribuinte."_s});
    EXPECT_EQ(window.data->text(), u""_s);
}

// An Alt letter is a command, never text: whether its button is enabled, disabled or absent, nothing is typed into
// the focused field, whose text stays selected as it was.
TEST(TypeAheadOnX, AnAltLetterTypesNothingIntoAField)
{
    fw::testing::MessageRecorder messages;
    fw::testing::XKeyboard keyboard;
    FormWindow window;
    window.data->setText(u"01/02/2018"_s);
    window.add(u"&Fechar"_s, [] {})->setEnabled(false);
    window.add(u"&Visualizar"_s, [] {});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheFocus(&window); }, 5000));
    window.data->setFocus();
    window.data->selectAll();
    // Fechar disabled, no button with Q, Visualizar enabled, Fechar again.
    keyboard.type(u"{Alt+f}{Alt+q}{Alt+v}{Alt+f}"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.clicks == 1; }, 5000));
    EXPECT_TRUE(allTypedSoFarReached(&window, keyboard));
    EXPECT_EQ(window.data->text(), u"01/02/2018"_s);
    EXPECT_EQ(window.clicks, 1);
}

// The window system tells the program it lost the focus some time after a window of it closed: on a loaded machine,
// after the clerk opened a menu with the next keys. While the X server's focus is in the program's window that word
// is late and the menu stays open; once the server gives the focus away (the clerk turned to another program) the
// menu closes.
TEST(TypeAheadOnX, AMenuStaysOpenThroughALateWordOfTheFocusLostAndClosesOnceTheServerGivesItAway)
{
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    QMenu* contribuintes = screen.menu(u"Contribuintes"_s);
    ASSERT_NE(contribuintes, nullptr);
    fw::testing::XKeyboard keyboard;
    keyboard.type(u"{Alt+c}"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == contribuintes; }, 10000));
    ASSERT_EQ(keyboard.inputFocus(), screen.window()->winId());
    fw::ui::queueFocusLost();
    QTest::qWait(500);
    EXPECT_EQ(QApplication::activePopupWidget(), contribuintes);
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    keyboard.setInputFocus(1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 10000));
    keyboard.setInputFocus(screen.window()->winId());
}

// A report's dates dialog, its preview and the print dialog over them, then Esc Esc Esc Alt+C in one burst: each Esc
// closes one window (Visualizar is disabled while its preview is up, so the dates dialog's focus is in its date) and
// Alt+C opens the main window's menu; the date is untouched. The keys of a burst often share one X time stamp.
class ThreeStackedWindows {
public:
    ThreeStackedWindows()
    {
        core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* {
            window = new FormWindow(owner);
            QPushButton* visualizar = window->add(u"&Visualizar"_s, [] {});
            QObject::connect(visualizar, &QPushButton::clicked, window, [visualizar] {
                const fw::ui::DisabledWhile busy{visualizar};
                // The report's own preview, whose Imprimir (a tool bar's) shows Qt's own print dialog.
                fw::report::Report report;
                report.title = u"G E R A L - Devedores por Período"_s;
                fw::report::ReportPreview::showModal(report, window);
            });
            QObject::connect(window, &QDialog::finished, [] { data = window->data->text(); });
            return window;
        });
    }
    ~ThreeStackedWindows() { fw::testing::XKeyboard().movePointer(683, 384); }  // back where the server put it

    // How the clerk opens the windows: the dates dialog from the menu at its item as the program leaves it and
    // Return, or by the menu's Alt letter and the item's letter, and the preview and the print dialog by their Alt
    // letters; or the dates dialog from the menu and the other two by Space on Visualizar and on Imprimir, which
    // click at the release.
    enum class Opening { MenuAtTheItem, Letters, SpaceOnTheButtons };
    // How the burst is typed: at once (`pauseMs` < 0), a key each `pauseMs`, or (`eachEvent`) each press and release
    // `pauseMs` after the event before, as a key tool given a delay types.
    struct Typing {
        int pauseMs;
        bool eachEvent = false;
        std::string said() const
        {
            if (pauseMs < 0) return "typed at once";
            return (eachEvent ? "a key event each " : "a key each ") + std::to_string(pauseMs) + " ms";
        }
    };
    // Opens the three windows, then types the burst; counts the rounds in which every window closed and those that
    // ended in the open "Contribuintes" menu.
    void burst(Opening opening, Typing typing)
    {
        SCOPED_TRACE(opening == Opening::Letters             ? "opened by letters"
                     : opening == Opening::SpaceOnTheButtons ? "opened from the menu and by Space on the buttons"
                                                             : "opened from the menu at its item");
        MenuOnScreen screen(opening == Opening::Letters ? QString() : kRelatorios,
                            opening == Opening::Letters ? QString() : kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        data.clear();
        BoxesLeftOpen leftOpen(10000);
        auto depth = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal()) ++n;
            return n;
        };
        QMenu* relatorios = screen.menu(kRelatorios);
        ASSERT_NE(relatorios, nullptr);
        QString item;
        for (QAction* a : relatorios->actions())
            if (core::menu::captionWithoutAccelerator(a->text()) == kDevedoresPorPeriodo) item = a->text();
        const QChar menuLetter = fw::ui::acceleratorOf(relatorios->menuAction()->text());
        const QChar itemLetter = fw::ui::acceleratorOf(item);
        ASSERT_FALSE(menuLetter.isNull() || itemLetter.isNull());
        std::jthread typist;
        Clerk clerk;
        if (opening == Opening::Letters)
            clerk.type(u"{Alt+"_s + menuLetter.toLower() + u'}')
                .waitFor([&] { return QApplication::activePopupWidget() == relatorios; })
                .type(QString(itemLetter.toLower()));
        else
            clerk.type(u"\r"_s);
        clerk.waitFor([] { return window && hasTheFocus(window); });
        if (opening == Opening::SpaceOnTheButtons) {
            // Tab from the date to Visualizar; the preview's Imprimir, some Tabs away, is given the focus.
            clerk.type(u"\t"_s)
                .waitFor([] { return qobject_cast<QPushButton*>(QApplication::focusWidget()); })
                .type(u" "_s)
                .waitFor([&] { return modalHasTheFocus() && depth() == 2; })
                .step([] { return true; }, [] {
                    for (auto* button : QApplication::activeModalWidget()->findChildren<QToolButton*>())
                        if (button->defaultAction() && button->defaultAction()->iconText() == u"&Imprimir"_s)
                            button->setFocus(Qt::TabFocusReason);
                })
                .waitFor([] { return qobject_cast<QToolButton*>(QApplication::focusWidget()); })
                .type(u" "_s);
        } else {
            clerk.type(u"{Alt+v}"_s)
                .waitFor([&] { return modalHasTheFocus() && depth() == 2; })
                .type(u"{Alt+i}"_s);
        }
        clerk.waitFor([&] { return modalHasTheFocus() && depth() == 3; })
            // The pointer rests below the main window: without a window manager the keys typed while no window has
            // the focus are addressed to the window under it, none of the program's.
            .step([] { return true; }, [] { fw::testing::XKeyboard().movePointer(1360, 760); })
            .step([] { return true; }, [&] {
                typist = std::jthread([typing] {
                    const QString keys = u"{Escape}{Escape}{Escape}{Alt+c}"_s;
                    if (typing.eachEvent) fw::testing::XKeyboard().typeEventByEvent(keys, typing.pauseMs);
                    else fw::testing::XKeyboard().typeKeyByKey(keys, typing.pauseMs);
                });
            })
            .waitFor([&] { return !window && !QApplication::activeModalWidget(); });
        if (clerk.run(10000)) ++closedAll;
        const bool menu =
            QTest::qWaitFor([&] { return QApplication::activePopupWidget() == screen.menu(u"Contribuintes"_s); }, 3000);
        menus += menu;
        const QWidget* focus = QApplication::focusWidget();
        const QWindow* focusWindow = QGuiApplication::focusWindow();
        const unsigned long xFocus = fw::testing::XKeyboard().inputFocus();
        EXPECT_TRUE(menu) << "the focus on " << (focus ? focus->metaObject()->className() : "no control")
                          << (QApplication::activePopupWidget() ? ", a popup open" : "") << "; the program's focus window "
                          << (focusWindow == screen.window() ? "the main window" : focusWindow ? "another" : "none")
                          << ", the server's "
                          << (xFocus == screen.window()->winId() ? "the main window" : xFocus <= 1 ? "none" : "another");
        EXPECT_EQ(data, u"31/12/2030"_s);
        EXPECT_FALSE(leftOpen.closed);
    }
    int closedAll = 0;
    int menus = 0;

private:
    fw::testing::MessageRecorder messages_;
    core::FeatureRegistry::Restorer registry_;
    static inline QPointer<FormWindow> window;
    static inline QString data;
};

// Without a window manager the X server gives the focus of a window that closes to none, and the keys typed
// meanwhile are addressed to no window of the program. Typed at once the program reads the four keys together; typed
// a key at a time, as a key tool or fast fingers type, it reads some while the windows under them close. Each way of
// opening, pause and window manager is a test of its own, so a run spreads them over the processors.
using StackedWindowsCase = std::tuple<ThreeStackedWindows::Opening, int, bool>;  // opening, pause (ms), window manager

class EscEscEscAltCOverThreeStackedWindows : public testing::TestWithParam<StackedWindowsCase> {};

TEST_P(EscEscEscAltCOverThreeStackedWindows, ClosesEachAndOpensTheMenu)
{
    const auto [opening, pauseMs, withWindowManager] = GetParam();
    std::optional<fw::testing::SlowWindowManager> windowManager;
    if (withWindowManager) {
        windowManager.emplace();
        ASSERT_TRUE(windowManager->running());
    }
    ThreeStackedWindows windows;
    // Opening by Space takes longest and is the screen-reader tests' own case: fewer rounds of it here.
    const int rounds = opening == ThreeStackedWindows::Opening::SpaceOnTheButtons ? 8 : 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        windows.burst(opening, ThreeStackedWindows::Typing{pauseMs});
    }
    EXPECT_EQ(windows.closedAll, rounds);
    EXPECT_EQ(windows.menus, rounds);
}

std::string stackedWindowsCaseName(const testing::TestParamInfo<StackedWindowsCase>& info)
{
    const auto [opening, pauseMs, withWindowManager] = info.param;
    const std::string opened = opening == ThreeStackedWindows::Opening::Letters             ? "OpenedByLetters"
                               : opening == ThreeStackedWindows::Opening::SpaceOnTheButtons ? "OpenedBySpaceOnTheButtons"
                                                                                            : "OpenedFromTheMenuAtTheItem";
    const std::string typed = pauseMs < 0 ? "TypedAtOnce" : "AKeyEach" + std::to_string(pauseMs) + "ms";
    return opened + "_" + typed + (withWindowManager ? "_WithAWindowManager" : "_WithoutAWindowManager");
}

INSTANTIATE_TEST_SUITE_P(TypeAheadOnX, EscEscEscAltCOverThreeStackedWindows,
                         testing::Combine(testing::Values(ThreeStackedWindows::Opening::MenuAtTheItem,
                                                          ThreeStackedWindows::Opening::Letters,
                                                          ThreeStackedWindows::Opening::SpaceOnTheButtons),
                                          testing::Values(-1, 0, 1, 5), testing::Bool()),
                         stackedWindowsCaseName);

// With an accessibility client listening, as a screen reader does, Qt hands each key to the accessibility bus and
// sends it on once the clients answered: the burst closes what it closes without one, over windows opened from the
// menu, by their letters or by Space on their buttons (a window opened at a key's release, while that release is
// still being delivered), typed at once, a key at a time and a key event at a time, and the keys typed behind the
// Return that opens a window reach its fields. A client that listens to keys answers for each; one that also reads
// each key's window asks the program about it first, and answers after Qt stopped waiting; one that listens for
// windows only is answered by the bus. Each client and way of opening is a test of its own (Qt hears one client in a
// program's life, and ctest runs each test in a program of its own).
using ScreenReaderCase = std::tuple<fw::testing::AccessibilityClient::Listens, ThreeStackedWindows::Opening>;

class AnEscBurstWithAScreenReader : public testing::TestWithParam<ScreenReaderCase> {};

TEST_P(AnEscBurstWithAScreenReader, ClosesEachWindowAndOpensTheMenu)
{
    const auto [listens, opening] = GetParam();
    if (fw::testing::AccessibilityClient::oneStartedBefore())
        GTEST_SKIP() << "an accessibility client ran before in this program";
    fw::testing::AccessibilityClient client(listens);
    ASSERT_TRUE(client.started());
    {
        const MenuOnScreen screen;  // a window for the client to notice
        ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::AccessibilityClient::programListens(); }, 20000));
    }
    {
        ThreeStackedWindows windows;
        int rounds = 0;
        for (const ThreeStackedWindows::Typing typing : {ThreeStackedWindows::Typing{-1}, {0}, {5}, {2, true}}) {
            // Keys read one by one while the windows opened by Space close: the rounds that once lost a key one time
            // in ten get rounds enough to show it.
            const int roundsOfTyping =
                opening == ThreeStackedWindows::Opening::SpaceOnTheButtons && typing.eachEvent ? 30 : 8;
            for (int round = 0; round < roundsOfTyping; ++round, ++rounds) {
                SCOPED_TRACE(testing::Message() << typing.said() << ", round " << round);
                windows.burst(opening, typing);
            }
        }
        EXPECT_EQ(windows.closedAll, rounds);
        EXPECT_EQ(windows.menus, rounds);
    }
    if (opening != ThreeStackedWindows::Opening::MenuAtTheItem) return;
    // The keys typed behind the Return that opens a window reach its fields.
    fw::testing::MessageRecorder messages;
    core::FeatureRegistry::Restorer registry;
    core::FeatureRegistry::add(u"TFrm_Datas"_s, [](QWidget* owner) -> QDialog* { return new PeriodWindow(owner); });
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message() << "period typed ahead, round " << round);
        MenuOnScreen screen(kRelatorios, kDevedoresPorPeriodo);
        ASSERT_TRUE(screen.ready());
        PeriodWindow::typed.clear();
        fw::testing::XKeyboard().type(u"\r01012022\t31122022"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !PeriodWindow::typed.isEmpty(); }, 20000));
        EXPECT_EQ(PeriodWindow::typed, (QStringList{u"01012022"_s, u"31122022"_s}));
    }
}

std::string screenReaderCaseName(const testing::TestParamInfo<ScreenReaderCase>& info)
{
    using Listens = fw::testing::AccessibilityClient::Listens;
    const auto [listens, opening] = info.param;
    const std::string client = listens == Listens::WindowsAndKeys       ? "AClientListeningToKeys"
                               : listens == Listens::KeysAndTheirWindow ? "AClientReadingEachKeysWindow"
                                                                        : "AClientListeningForWindows";
    const std::string opened = opening == ThreeStackedWindows::Opening::Letters             ? "OpenedByLetters"
                               : opening == ThreeStackedWindows::Opening::SpaceOnTheButtons ? "OpenedBySpaceOnTheButtons"
                                                                                            : "OpenedFromTheMenuAtTheItem";
    return client + "_" + opened;
}

INSTANTIATE_TEST_SUITE_P(TypeAheadWithAScreenReaderOnX, AnEscBurstWithAScreenReader,
                         testing::Combine(testing::Values(fw::testing::AccessibilityClient::Listens::WindowsAndKeys,
                                                          fw::testing::AccessibilityClient::Listens::KeysAndTheirWindow,
                                                          fw::testing::AccessibilityClient::Listens::Windows),
                                          testing::Values(ThreeStackedWindows::Opening::MenuAtTheItem,
                                                          ThreeStackedWindows::Opening::Letters,
                                                          ThreeStackedWindows::Opening::SpaceOnTheButtons)),
                         screenReaderCaseName);

// Space held down on a question's button, reached by Tab, while a client reads each key's window: the repeats that
// come while the client answers do nothing, and the release clicks the button once, as it comes.
TEST(TypeAheadWithAScreenReaderOnX, SpaceHeldDownOnAButtonClicksItOnceAtItsReleaseWithAClientReadingEachKeysWindow)
{
    if (fw::testing::AccessibilityClient::oneStartedBefore())
        GTEST_SKIP() << "an accessibility client ran before in this program";
    fw::testing::AccessibilityClient client(fw::testing::AccessibilityClient::Listens::KeysAndTheirWindow);
    ASSERT_TRUE(client.started());
    fw::Messages::setSink(nullptr);
    MenuOnScreen screen;
    ASSERT_TRUE(screen.ready());
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::AccessibilityClient::programListens(); }, 20000));
    // Repeats that come faster than the client answers, as on a loaded machine, and a clerk's usual rates.
    for (const auto [delayMs, intervalMs] : {std::pair{150, 5}, {150, 33}, {660, 40}}) {
        SCOPED_TRACE(testing::Message() << "repeat delay " << delayMs << " ms, a repeat each " << intervalMs << " ms");
        const fw::testing::KeyboardRepeat rate(delayMs, intervalMs);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            QString answer;
            bool answered = false;
            BoxesLeftOpen leftOpen(15000);
            QTimer::singleShot(0, &screen.main, [&] {
                answer = fw::Messages::ask(u"Deseja sair do sistema?"_s, fw::Button::Yes) ? u"Sim"_s : u"Não"_s;
                answered = true;
            });
            const auto focusedCaption = [] {
                const auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
                return modalHasTheFocus() && button ? button->text().remove(u'&') : QString();
            };
            Clerk clerk;
            clerk.waitFor([&] { return focusedCaption() == u"Sim"_s; })
                .type(u"\t"_s)
                .waitFor([&] { return focusedCaption() == u"Não"_s; });
            holdDown(clerk, u" "_s, 2000);
            clerk.waitFor([&] { return answered && hasTheFocus(&screen.main); });
            EXPECT_TRUE(clerk.run(20000));
            EXPECT_FALSE(leftOpen.closed);
            EXPECT_EQ(answer.toStdString(), "Não");
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 20000));
        }
    }
}

}  // namespace
