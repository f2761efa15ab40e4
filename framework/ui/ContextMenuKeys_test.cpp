// The context-menu key and Shift+F10 open the right-click menu of the record where the focus is; Ctrl+P runs the
// window's main printout.
#include "framework/ui/ContextMenuKeys.h"
#include "framework/testing/Typing.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A menu shown on right click over `target`, as the forms declare theirs; `asked` is where it was asked for.
QMenu* rightClickMenu(QWidget* target, QPoint& asked)
{
    auto* menu = new QMenu(target);
    menu->addAction(u"Imprimir"_s);
    // This policy is what openMenu() looks for on its way up from the focus, and it makes Qt emit
    // the signal connected below.
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is captured by reference, so it must still exist whenever a menu is asked for.
    // popup() returns at once, where exec() would hold the test until the menu closed.
    QObject::connect(target, &QWidget::customContextMenuRequested, menu, [menu, target, &asked](const QPoint& at) {
        asked = target->mapToGlobal(at);
        menu->popup(asked);
    });
    return menu;
}

}  // namespace

TEST(ContextMenuKeys, TheKeysOpenTheMenuOfTheNearestControlThatHasOneAtTheFocusedControl)
{
    // The filter sits on the application and is installed once, so further calls in the same
    // program change nothing.
    fw::ui::installContextMenuKeys();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* record = new QWidget;
    auto* recordLayout = new QVBoxLayout(record);
    auto* edit = new QLineEdit;
    auto* settlement = new QLineEdit;
    recordLayout->addWidget(edit);
    recordLayout->addWidget(settlement);
    auto* outside = new QPushButton(u"&Fechar"_s);
    auto* exit = new QToolButton;
    exit->setFocusPolicy(Qt::NoFocus);
    // The button and the tool button stand beside the record, not inside it, so the walk up from
    // either never meets the record's menu.
    for (QWidget* w : {record, static_cast<QWidget*>(outside), static_cast<QWidget*>(exit)}) layout->addWidget(w);
    QPoint asked;
    QMenu* recordMenu = rightClickMenu(record, asked);
    QMenu* settlementMenu = rightClickMenu(settlement, asked);
    window.show();
    // The filter compares the receiver with the application's focus widget, which needs an active
    // window.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    // A null menu means that no pop-up may appear. The last case depends on no control of the
    // window being marked yet with setKeyboardMenuControl().
    const struct {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QMenu* opened;
    } cases[] = {
        {"menu key in an edit of the record", edit, Qt::Key_Menu, Qt::NoModifier, recordMenu},
        {"Shift+F10 in an edit of the record", edit, Qt::Key_F10, Qt::ShiftModifier, recordMenu},
        {"a control with a menu of its own", settlement, Qt::Key_Menu, Qt::NoModifier, settlementMenu},
        {"F10 alone opens nothing", edit, Qt::Key_F10, Qt::NoModifier, nullptr},
        {"outside the record, no menu around", outside, Qt::Key_F10, Qt::ShiftModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus->setFocus();
        // Cleared so that a point left by the case before cannot satisfy the check below.
        asked = {};
        QTest::keyClick(c.focus, c.key, c.modifiers);
        EXPECT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(c.opened));
        if (!c.opened) continue;
        // Even when the menu belongs to the record around the edit, it is asked for at the edit
        // that has the focus.
        EXPECT_TRUE(QRect(c.focus->mapToGlobal(QPoint()), c.focus->size()).contains(asked));
        // The filter ignores the keys while a pop-up is open, so each case has to close its own.
        c.opened->close();
    }

    // A window whose menu hangs on a control that never takes the focus names it.
    QMenu* exitMenu = rightClickMenu(exit, asked);
    // Marked only now, after the cases above that expect nothing to open. The tool button is no
    // ancestor of the focused button, so only this mark leads to its menu.
    fw::ui::setKeyboardMenuControl(exit);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Menu);
    EXPECT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(exitMenu));
    exitMenu->close();
}

// Opened by the keyboard, the menu has its first item the clerk can take chosen, so Return takes it; keys reach
// the window as the window system hands them over.
TEST(ContextMenuKeys, TheMenuOpensWithItsFirstItemChosenAndReturnTakesIt)
{
    fw::ui::installContextMenuKeys();
    QDialog window;
    auto* edit = new QLineEdit;
    (new QVBoxLayout(&window))->addWidget(edit);
    QPoint asked;
    QMenu* menu = rightClickMenu(edit, asked);  // "Imprimir", disabled below
    // A disabled item, a separator and a hidden item come before "Boleto": one of each kind that
    // the choice of the first item must skip. "Baixa Manual" after it shows that the first usable
    // item is chosen, not the last.
    menu->actions().constFirst()->setEnabled(false);
    menu->addSeparator();
    QAction* hidden = menu->addAction(u"Oculto"_s);
    hidden->setVisible(false);
    QAction* boleto = menu->addAction(u"Boleto"_s);
    menu->addAction(u"Baixa Manual"_s);
    int taken = 0;
    QObject::connect(boleto, &QAction::triggered, [&] { ++taken; });
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}, std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(key);
        edit->setFocus();
        fw::testing::typeAsTheWindowSystem(window.windowHandle(), key, modifiers);
        // Stops the test here if no menu opened, since the Return below would have nothing to
        // choose from.
        ASSERT_EQ(QApplication::activePopupWidget(), static_cast<QWidget*>(menu));
        EXPECT_EQ(menu->activeAction(), boleto);
        fw::testing::typeAsTheWindowSystem(window.windowHandle(), Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        // Waits up to two seconds for the menu to close; one still open would keep the second key
        // from opening it again.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000));
    }
    // Once for each of the two keys.
    EXPECT_EQ(taken, 2);
}

TEST(ContextMenuKeys, CtrlPRunsTheMainPrintoutFromAnywhereInTheWindow)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    auto* menu = new QMenu(&window);
    QAction* certidao = menu->addAction(u"Certidão"_s);
    int printed = 0;
    QObject::connect(certidao, &QAction::triggered, [&] { ++printed; });
    // This also adds the action to the window itself, so the key works although the menu is never
    // opened here.
    fw::ui::setMainPrintout(&window, certidao);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(certidao->shortcut(), QKeySequence(u"Ctrl+P"_s));
}
