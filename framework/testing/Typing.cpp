/*
 * Simulates a clerk at the keyboard, sending keys to a widget through QTest or queueing them
 * through fw::ui::queueKey, and reports whether the focus arrived or what opened.
 */
#include "framework/testing/Typing.h"
#include "framework/ui/TypeAhead.h"
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace fw::testing {

void showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

void typeAsTheWindowSystem(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    fw::ui::queueKey(window, QEvent::KeyPress, key, modifiers, text);
    fw::ui::queueKey(window, QEvent::KeyRelease, key, modifiers, text);
    QApplication::processEvents();
}

bool typeInto(QWidget* control, const QString& keys)
{
    // Walks back past controls that Tab would skip; when no other qualifies, it stops at `control`
    // itself.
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

QString openedBy(QWidget* control, int key, Qt::KeyboardModifiers modifiers)
{
    QString opened;
    // Scheduled before the key press because a dialog run with exec() blocks keyClick(): the
    // dialog's event loop fires this timer, which rejects it and lets the press return. A popup is
    // looked for after the press instead.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        }
    });
    control->setFocus();
    QTest::keyClick(control, Qt::Key(key), modifiers);
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        opened = QString::fromLatin1(popup->metaObject()->className());
        popup->close();
    }
    return opened;
}

}  // namespace fw::testing
