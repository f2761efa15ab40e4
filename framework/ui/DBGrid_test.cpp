/*
 * Shows in a real window that page-turning keys typed while a grid has the focus reach the tab
 * widget around it. A temporary database feeds a two-row dataset, the grid sits on the middle one
 * of three tabs, and each key case starts again from that tab and from the grid's first cell.
 */
#include "framework/data/ClientDataset.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/Typing.h"
#include "framework/ui/DBGrid.h"
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace fw::data;

// A wizard's middle step holding a grid: Ctrl+Tab and Ctrl+Shift+Tab typed in the grid, as the window system
// delivers them to the window, turn the step and leave the grid's cell where it was.
TEST(DBGridInPages, CtrlTabTurnsThePageNotTheCell)
{
    fw::testing::TempDatabase db;
    db.run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))",
            "INSERT INTO T VALUES (1, 'ANA')", "INSERT INTO T VALUES (2, 'BIA')"});
    Query sql(&db.connection());
    Provider dsp(&sql);
    ClientDataset cds(&dsp);
    sql.setSql("SELECT ID, NOME FROM T ORDER BY ID");
    cds.open();

    QTabWidget window;
    window.addTab(new QLineEdit, QStringLiteral("1º Passo"));
    auto* page = new QWidget;
    auto* grid = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), &cds, page);
    (new QVBoxLayout(page))->addWidget(grid);
    window.addTab(page, QStringLiteral("2º Passo"));
    window.addTab(new QLineEdit, QStringLiteral("3º Passo"));

    // From page 1 the forward key must give 2 and the back key 0, so neither result depends on
    // wrapping round the ends. Qt reports Shift+Tab as Key_Backtab, hence the second key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } cases[] = {{Qt::Key_Tab, Qt::ControlModifier, 2}, {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        window.setCurrentIndex(1);
        fw::testing::showActive(&window);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The keys would prove nothing about the grid if another widget had the focus, so the test
        // stops here in that case.
        ASSERT_EQ(QApplication::focusWidget(), grid);
        fw::testing::typeAsTheWindowSystem(window.windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(window.currentIndex(), c.page);
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
    }
}
