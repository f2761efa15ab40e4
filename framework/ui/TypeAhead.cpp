#include "framework/ui/TypeAhead.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace fw::ui {
namespace {

// How long a new window may take to get the focus from the window manager before the input waiting for it is read
// anyway.
constexpr int kFocusWaitMs = 500;
constexpr int kFocusPollMs = 10;

}  // namespace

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

bool TypeAhead::showModal(QWidget* window)
{
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->activateWindow();
    awaitFocus(window);
    if (!guard) return false;
    deliver(window);
    return guard && window->isVisible();
}

void TypeAhead::awaitFocus(QWidget* window)
{
    // The keys of the window system stay queued meanwhile: it hands each to the window that has the focus when it
    // is read, which is then the new one. Read before, they would go to the old window, which the new one blocks,
    // and be dropped before any filter sees them.
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    const QPointer<QWidget> guard(window);
    auto done = [&] {
        if (!guard || !guard->isVisible() || waited.elapsed() >= kFocusWaitMs) return true;
        const QWindow* handle = guard->windowHandle();
        return handle && QGuiApplication::focusWindow() == handle;
    };
    if (done()) return;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(kFocusPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (!holding_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != typedInto_) return false;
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

void TypeAhead::deliver(QWidget* window)
{
    holding_ = false;
    qApp->removeEventFilter(this);
    if (held_.empty() || !window->isVisible()) return;
    if (!window->focusWidget()) {  // not yet active: where its activation will put the focus
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    QPointer<QWidget> guard(window);
    for (const auto& key : held_) {
        if (!guard || !guard->isVisible()) break;
        QWidget* target = guard->focusWidget() ? guard->focusWidget() : guard.data();
        QCoreApplication::sendEvent(target, key.get());
    }
    held_.clear();
}

}  // namespace fw::ui
