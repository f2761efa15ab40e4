#include "framework/ui/ContextMenuKeys.h"
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace fw::ui {
namespace {

constexpr char kKeyboardMenuControl[] = "keyboardMenuControl";

bool opensMenu(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

bool hasMenuOfItsOwn(const QWidget* w)
{
    return w->contextMenuPolicy() == Qt::CustomContextMenu ||
           (w->contextMenuPolicy() == Qt::ActionsContextMenu && !w->actions().isEmpty());
}

QWidget* keyboardMenuControl(const QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->property(kKeyboardMenuControl).toBool() && w->window() == window) return w;
    return nullptr;
}

// Where a menu opened by the keyboard stands: at the focused control's cursor (a grid's current row), else at its
// middle.
QPoint menuPoint(const QWidget* focus)
{
    const QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return focus->mapToGlobal(focus->rect().contains(cursor.center()) ? cursor.center() : focus->rect().center());
}

void openMenu(QWidget* focus)
{
    QWidget* target = nullptr;
    for (QWidget* w = focus; w && !target; w = w->isWindow() ? nullptr : w->parentWidget())
        if (hasMenuOfItsOwn(w)) target = w;
    QPoint global = menuPoint(focus);
    if (!target) {
        target = keyboardMenuControl(focus->window());
        if (target) global = target->mapToGlobal(target->rect().center());
        else target = focus;
    }
    QContextMenuEvent event(QContextMenuEvent::Keyboard, target->mapFromGlobal(global), global);
    QApplication::sendEvent(target, &event);
    // Opened from the keyboard, the menu has its first item chosen, as the menu bar's menus do: Return takes it.
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !menu->activeAction()) {
        const QList<QAction*> items = menu->actions();
        const auto first = std::find_if(items.cbegin(), items.cend(), [](const QAction* a) {
            return a->isVisible() && a->isEnabled() && !a->isSeparator();
        });
        if (first != items.cend()) menu->setActiveAction(*first);
    }
}

class ContextMenuKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool key = event->type() == QEvent::KeyPress && opensMenu(*static_cast<QKeyEvent*>(event));
        // The platform's own menu request from the keyboard is answered the same way; the ones sent here are not
        // spontaneous.
        const bool request = event->type() == QEvent::ContextMenu && event->spontaneous() &&
                             static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        if (!key && !request) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || QApplication::activePopupWidget()) return false;
        // Only as it reaches the focused control (the window when nothing has the focus), not on its way up.
        QWidget* focus = QApplication::focusWidget();
        if (focus ? widget != focus : !widget->isWindow()) return false;
        openMenu(widget);
        return true;
    }
};

}  // namespace

void installContextMenuKeys()
{
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new ContextMenuKeys(qApp));
}

void setKeyboardMenuControl(QWidget* control)
{
    control->setProperty(kKeyboardMenuControl, true);
    installContextMenuKeys();
}

void setMainPrintout(QWidget* window, QAction* action)
{
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
}

}  // namespace fw::ui
