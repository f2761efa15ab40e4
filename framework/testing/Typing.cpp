#include "framework/testing/Typing.h"
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace fw::testing {

void showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

bool typeInto(QWidget* control, const QString& keys)
{
    QWidget* before = control->previousInFocusChain();
    while (before != control && !((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled()))
        before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    if (QApplication::focusWidget() != control) return false;
    QTest::keyClicks(control, keys);
    QTest::keyClick(control, Qt::Key_Tab);
    return true;
}

}  // namespace fw::testing
