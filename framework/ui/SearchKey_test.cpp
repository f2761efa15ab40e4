/*
 * Sends single keystrokes to a field tied to a search button and counts the button's clicks. The
 * cases cover both opening keys, near misses (Down without Alt, F4 with Ctrl) and a disabled
 * button.
 */
#include "framework/ui/SearchKey.h"
#include "framework/testing/Typing.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// F4 and Alt+Down in a field open its search, as they open a combo box's list; other keys type on.
TEST(SearchKey, F4OrAltDownInTheFieldPressesItsSearchButton)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        int presses;
    } cases[] = {
        {Qt::Key_F4, Qt::NoModifier, true, 1},  {Qt::Key_Down, Qt::AltModifier, true, 1},
        {Qt::Key_Down, Qt::NoModifier, true, 0}, {Qt::Key_F4, Qt::ControlModifier, true, 0},
        {Qt::Key_F4, Qt::NoModifier, false, 0},
    };
    for (const auto& c : cases) {
        // A new window for each case, so no filter or connection from the last one adds to the
        // count.
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* search = new QToolButton(&window);
        search->setText(QStringLiteral("..."));
        layout->addWidget(field);
        layout->addWidget(search);
        fw::ui::opensSearch(field, search);
        // Disabled after opensSearch on purpose: the button's state must be read at the keystroke,
        // not when the keys were tied to it.
        search->setEnabled(c.enabled);
        int presses = 0;
        QObject::connect(search, &QToolButton::clicked, [&] { ++presses; });
        // The button must be on screen, since a hidden one refuses the keys and the cases
        // expecting 1 would count 0.
        fw::testing::showActive(&window);
        field->setFocus();
        QTest::keyClick(field, c.key, c.modifiers);
        EXPECT_EQ(presses, c.presses) << QKeySequence(c.key | c.modifiers).toString().toStdString() << " enabled " << c.enabled;
        EXPECT_EQ(search->toolTip(), QStringLiteral("Pesquisar (F4)"));
    }
}
