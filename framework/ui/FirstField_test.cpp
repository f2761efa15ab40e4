// Where a dialog's focus goes when it opens.
#include "framework/ui/FirstField.h"
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

// The first field that takes typing has the focus; a read-only box a search fills takes no key, so with no field
// the search's "..." has it.
TEST(FirstField, TheFocusGoesToTheFirstFieldThatTakesTypingOrElseToTheSearch)
{
    // Code read-only and year hidden leaves no field, so the search wins; showing the year makes
    // it the first field, though the search comes before it; an editable code wins either way.
    const struct {
        bool yearShown;
        bool codeReadOnly;
        const char* focused;
    } cases[] = {
        {false, true, "search"},
        {true, true, "year"},
        {false, false, "code"},
        {true, false, "code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "year shown " << c.yearShown << ", code read-only " << c.codeReadOnly);
        QDialog window;
        auto* grid = new QGridLayout(&window);
        // Widgets join the focus chain as they are created, so the order here is code, search,
        // year, note, button, whatever their grid cells.
        auto* code = new QLineEdit(&window);
        code->setObjectName(QStringLiteral("code"));
        code->setReadOnly(c.codeReadOnly);
        auto* search = new QToolButton(&window);
        search->setObjectName(QStringLiteral("search"));
        search->setText(QStringLiteral("..."));
        search->setFocusPolicy(Qt::StrongFocus);
        auto* year = new QLineEdit(&window);
        year->setObjectName(QStringLiteral("year"));
        // Hidden explicitly, the year stays hidden when the window is shown.
        year->setVisible(c.yearShown);
        auto* note = new QPlainTextEdit(&window);
        // Tab stops at this memo, but it takes no typing and must not count as a field.
        note->setReadOnly(true);
        grid->addWidget(code, 0, 0);
        grid->addWidget(search, 0, 1);
        grid->addWidget(year, 1, 0);
        grid->addWidget(note, 2, 0);
        grid->addWidget(new QPushButton(QStringLiteral("&Fechar"), &window), 3, 0);
        window.show();
        EXPECT_EQ(fw::ui::isTypingField(code), !c.codeReadOnly);
        EXPECT_FALSE(fw::ui::isTypingField(note));
        ASSERT_TRUE(fw::ui::focusFirstField(&window));
        // Asks the window for its own focus widget, which is known even if the desktop has not
        // made the window active.
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName().toStdString(), c.focused);
    }
}
