#include "framework/ui/EnterAsTab.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace fw::ui {
namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

constexpr char kHasEnterAsTab[] = "hasEnterAsTab";

bool isMemo(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

bool isEditableMemo(const QWidget* control)
{
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return !memo->isReadOnly();
    if (const auto* memo = qobject_cast<const QTextEdit*>(control)) return !memo->isReadOnly();
    return false;
}

bool isButton(const QWidget* control) { return qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control); }

// Grids open their row; a memo that breaks the line keeps Enter while it can be edited.
bool keepsEnter(const QWidget* control)
{
    if (qobject_cast<const QAbstractItemView*>(control)) return true;
    if (!control->property(kEnterBreaksLine).toBool()) return false;
    return !isMemo(control) || isEditableMemo(control);
}

// The inner text box of a date or spin edit is reached through its box.
template <typename Widget>
Widget* asControl(Widget* widget)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) return box;
    return widget;
}

bool takesFocus(const QWidget* w, const QWidget* window)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == window &&
           !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) && !w->property(kPassedByEnter).toBool();
}

class EnterAsTabFilter : public QObject {
public:
    explicit EnterAsTabFilter(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }
    ~EnterAsTabFilter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEnter(event)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) return false;
        if (widget != QApplication::focusWidget()) {
            // The same key on its way up from the control: it stops here. (A key reaching the focused control is
            // always a new one: a later key may well be built at the address of the last.)
            return event == handled_ && handledWidget_ && widget->isAncestorOf(handledWidget_);
        }
        handled_ = event;
        handledWidget_ = widget;
        QWidget* control = asControl(widget);
        if (isButton(control)) {
            // A button answers one press: the repeats of Enter held down, which moved the focus onto it, stop there.
            if (control->isEnabled() && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                static_cast<QAbstractButton*>(control)->click();
            return true;
        }
        if (keepsEnter(control)) return false;
        QWidget* next = control->nextInFocusChain();
        while (next && next != control && !takesFocus(next, window_)) next = next->nextInFocusChain();
        if (next && next != control) next->setFocus(Qt::TabFocusReason);
        if (isMemo(control)) return true;  // no line break left behind in the memo just left
        return false;
    }

private:
    QPointer<QWidget> window_;
    const QEvent* handled_ = nullptr;
    QPointer<QWidget> handledWidget_;
};

}  // namespace

void installEnterAsTab(QWidget* window)
{
    window->setProperty(kHasEnterAsTab, true);
    new EnterAsTabFilter(window);
}

bool enterActs(const QWidget* control)
{
    control = asControl(control);
    if (!control->window()->property(kHasEnterAsTab).toBool()) return !isEditableMemo(control);
    if (isButton(control)) return true;
    return keepsEnter(control) && !isMemo(control);
}

}  // namespace fw::ui
