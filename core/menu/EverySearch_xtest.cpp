// Every search dialog of the program, opened as its callers open it and sorted from the keyboard on a real X server:
// it opens coloured as a click on the title of the column it is sorted by leaves it, Ctrl+O sorts by the column
// after that one and Ctrl+Shift+O by the one before, each prompting for its column as a click does.
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/SearchDialog.h"
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include "framework/ui/DataControls.h"
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fw::forms::SearchDialog;

namespace {

using EverySearchOnX = core::testing::RecordFormFixture;

// What shows that the list is sorted by `column`: its field is the list's index, the prompt asks for it, and it
// is the one white column among silver ones.
void expectSortedBy(SearchDialog& dialog, int column)
{
    fw::ui::DBGrid& grid = *dialog.DBGrid1;
    EXPECT_EQ(dialog.cdsPesquisa->indexFieldName().toUpper(), grid.columnField(column).toUpper());
    EXPECT_EQ(dialog.LProcura->text(), u"Informe "_s + grid.columnTitle(column));
    for (int i = 0; i < grid.columnCount(); ++i)
        EXPECT_EQ(grid.columnColor(i), i == column ? fw::ui::CorBranco : fw::ui::CorBloqueado) << "column " << i;
}

TEST_F(EverySearchOnX, CtrlOSortsByTheColumnAfterTheOneItOpenedSortedByAndCtrlShiftOByTheOneBefore)
{
    core::AnoTrabalho = u"2024"_s;
    const QStringList searches = registeredSearchDialogs();
    ASSERT_GE(searches.size(), 14);
    for (const QString& name : searches) {
        SCOPED_TRACE(name.toStdString());
        bool worked = false;
        search<SearchDialog>(name, [&](SearchDialog& dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return fw::testing::hasTheFocus(&dialog); }, 5000));
            const int count = dialog.DBGrid1->columnCount();
            const int opened = dialog.DBGrid1->columnOf(dialog.settings().sortField);
            ASSERT_GE(opened, 0) << "opens sorted by a column it does not show";
            ASSERT_GE(count, 2);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(dialog.DBGrid1->columnColor(i), i == opened ? fw::ui::CorBranco : fw::ui::CorBloqueado)
                    << "column " << i << " as the dialog opens";
            const struct {
                const char* keys;
                int column;
            } steps[] = {{"{Ctrl+o}", (opened + 1) % count},
                         {"{Ctrl+Shift+o}", opened},
                         {"{Ctrl+Shift+o}", (opened + count - 1) % count}};
            for (const auto& step : steps) {
                SCOPED_TRACE(step.keys);
                fw::testing::XKeyboard keyboard;
                keyboard.type(QString::fromLatin1(step.keys));
                ASSERT_TRUE(fw::testing::allTypedSoFarReached(&dialog, keyboard));
                expectSortedBy(dialog, step.column);
            }
            worked = true;
        });
        EXPECT_TRUE(worked);
    }
}

}  // namespace
