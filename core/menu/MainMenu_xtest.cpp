#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/MenuCommands.h"
#include "framework/testing/MessageRecorder.h"
#include "framework/testing/x11/XServer.h"
#include "framework/ui/MenuBarRows.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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
        // The program's own menu bar; its menu is opened from its row, as Alt and the menu's letter open it.
        QMainWindow main;
        auto* bar = new fw::ui::MenuBarRows(&main);
        main.setMenuWidget(bar);
        core::menu::buildMenuBar(bar, &main, [](const core::menu::MenuItem&) { return true; });
        main.resize(1366, 700);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == main.windowHandle(); }, 5000));
        QMenu* menu = nullptr;
        QMenuBar* row = nullptr;
        for (QMenuBar* r : bar->rows())
            for (QAction* a : r->actions())
                if (a->menu() && core::menu::captionWithoutAccelerator(a->text()) == u"Relatórios Eventuais"_s)
                    menu = a->menu(), row = r;
        ASSERT_TRUE(menu);
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (core::menu::captionWithoutAccelerator(a->text()) == u"G E R A L - Devedores por Período"_s) item = a;
        ASSERT_TRUE(item);
        row->setActiveAction(menu->menuAction());
        menu->setActiveAction(item);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(100);  // the open menu holds the keyboard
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

}  // namespace
