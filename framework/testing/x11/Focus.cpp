/*
 * Watches Qt's own event flow: a window's focus is read from QGuiApplication, and a marker key
 * typed behind the earlier ones shows, once seen, that those were read.
 */
#include "framework/testing/x11/Focus.h"
#include "framework/testing/x11/XServer.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace fw::testing {

bool hasTheFocus(const QWidget* window)
{
    return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle();
}

bool allTypedSoFarReached(QWidget* window, XKeyboard& keyboard)
{
    struct Marker : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) seen = true;
            return false;
        }
    } marker;
    // Installed on the application, the filter sees the key whichever object it goes to.
    qApp->installEventFilter(&marker);
    keyboard.type(QStringLiteral("{F12}"));
    const bool seen = QTest::qWaitFor([&] { return marker.seen && hasTheFocus(window); }, 5000);
    qApp->removeEventFilter(&marker);
    return seen;
}

}  // namespace fw::testing
