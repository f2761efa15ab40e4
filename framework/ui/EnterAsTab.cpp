#include "framework/ui/EnterAsTab.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QWidget>

namespace fw::ui {
namespace {

class EnterAsTabFilter : public QObject {
public:
    explicit EnterAsTabFilter(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }
    ~EnterAsTabFilter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Seen once, at the focused control; its parents get the same event only when it is passed on.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget() || widget->window() != window_) return false;
        if (widget->property(kEnterBreaksLine).toBool()) return false;
        QWidget* next = widget->nextInFocusChain();
        while (next && next != widget &&
               (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled() ||
                next->window() != window_))
            next = next->nextInFocusChain();
        if (next && next != widget) next->setFocus(Qt::TabFocusReason);
        // A memo left by Enter keeps its text: the key would otherwise break its line as well.
        return qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget);
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

void installEnterAsTab(QWidget* window) { new EnterAsTabFilter(window); }

}  // namespace fw::ui
