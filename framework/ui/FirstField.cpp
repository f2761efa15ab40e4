#include "framework/ui/FirstField.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace fw::ui {

namespace {

bool stopsTab(const QWidget* w, const QWidget* window)
{
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled();
}

}  // namespace

bool isTypingField(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))  // the text box inside a spin box or list is the box's
        return !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<const QComboBox*>(w->parentWidget());
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

QWidget* firstField(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (stopsTab(w, window) && isTypingField(w)) return w;
    return nullptr;
}

bool focusFirstField(QWidget* window)
{
    QWidget* target = firstField(window);
    for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
        if (stopsTab(w, window)) target = w;
    if (!target) return false;
    target->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace fw::ui
