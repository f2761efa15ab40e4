/*
 * Chooses the control that gets the keyboard when a window opens, by walking Qt's focus chain, a
 * ring that leads from the window through its widgets and back to it. Up to three passes run, each
 * looser than the last: a field that takes typing, then a control that is not a read-only box,
 * then whatever Tab stops at. Nothing is stored, so each call sees the window as it is at that
 * moment.
 */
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
    // isVisibleTo tells whether the widget would show along with the window, so the answer also
    // holds before the window is shown.
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled();
}

}  // namespace

bool isTypingField(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {  // the text box inside a spin box or list is the box's
        if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget()))
            return false;
        return !edit->isReadOnly();
    }
    // A list that only offers choices is not typed into, nor is an editable one whose inner text
    // box is read-only.
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable() && !(combo->lineEdit() && combo->lineEdit()->isReadOnly());
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return !memo->isReadOnly();
    if (const auto* memo = qobject_cast<const QTextEdit*>(w)) return !memo->isReadOnly();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w)) return !box->isReadOnly();
    return false;
}

bool isReadOnlyBox(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return memo->isReadOnly();
    if (const auto* memo = qobject_cast<const QTextEdit*>(w)) return memo->isReadOnly();
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(w)) return box->isReadOnly();
    return false;
}

QWidget* firstField(QWidget* window)
{
    // The chain is circular: coming back to the window means every widget was seen.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (stopsTab(w, window) && isTypingField(w)) return w;
    return nullptr;
}

bool focusFirstField(QWidget* window)
{
    QWidget* target = firstField(window);
    // With nothing to type into, the first control that does something: the search that fills a read-only box
    // rather than the box, which takes no key.
    for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
        if (stopsTab(w, window) && !isReadOnlyBox(w)) target = w;
    // Reached with no target only when each stop is a read-only box; the first of them then takes
    // the focus.
    for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
        if (stopsTab(w, window)) target = w;
    if (!target) return false;
    // The Tab reason makes a line edit select its text, so typing replaces it.
    target->setFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace fw::ui
