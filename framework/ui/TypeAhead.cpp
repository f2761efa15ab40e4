#include "framework/ui/TypeAhead.h"
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace fw::ui {

TypeAhead::TypeAhead(QWidget* typedInto) : typedInto_(typedInto ? typedInto->window() : nullptr)
{
    if (!typedInto_) return;
    holding_ = true;
    qApp->installEventFilter(this);
}

TypeAhead::~TypeAhead()
{
    if (qApp) qApp->removeEventFilter(this);
}

void TypeAhead::deliverTo(QWidget* window)
{
    if (!holding_ || !window) return;
    window_ = window;
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (!holding_) return false;
    if (watched == window_ && event->type() == QEvent::Show) {
        // After the show is done and the window has put its focus where typing goes.
        QTimer::singleShot(0, this, &TypeAhead::deliver);
        return false;
    }
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != typedInto_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        held_.emplace_back(event->clone());
        return true;
    case QEvent::ShortcutOverride:  // a held key starts no shortcut of the old window
        event->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void TypeAhead::deliver()
{
    holding_ = false;
    qApp->removeEventFilter(this);
    if (held_.empty() || !window_ || !window_->isVisible()) return;
    if (!window_->focusWidget()) {  // not yet active: where its activation will put the focus
        for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    for (const auto& key : held_) {
        if (!window_ || !window_->isVisible()) break;
        QWidget* target = window_->focusWidget() ? window_->focusWidget() : window_.data();
        QCoreApplication::sendEvent(target, key.get());
    }
    held_.clear();
}

}  // namespace fw::ui
