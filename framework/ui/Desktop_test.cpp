// Windows fitted to the screen when they are shown.
#include "framework/ui/Desktop.h"
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A record page takes its controls after the window laid it out: the window still opens wide enough for them.
TEST(Desktop, AWindowFitsControlsAddedToItsScrollingPageAfterItWasLaidOut)
{
    QDialog window;
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    (new QVBoxLayout(&window))->addWidget(fw::ui::scrollingPage(page, &window));
    ASSERT_LT(window.sizeHint().width(), 200);  // laid out while empty
    for (int column = 0; column < 3; ++column) {
        auto* edit = new QLineEdit;
        edit->setMinimumWidth(180);
        grid->addWidget(edit, 0, column);
    }
    window.show();
    fw::ui::fitToScreen(&window);
    EXPECT_GE(window.width(), page->sizeHint().width());
    EXPECT_GE(page->sizeHint().width(), 540);
}
