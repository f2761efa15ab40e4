#include "framework/ui/TypeAhead.h"
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

namespace fw::ui {

// Sees the window system's events as they are handed to the application, before Qt drops the keys of a window a
// modal one blocks. One handler serves the application, so each hands on to the one it replaced; nested
// instances are removed in the reverse order.
// On X11 it also sees each key as the X server sent it: a key typed while the chosen menu closes is addressed to
// the menu's X window, which Qt no longer knows by the time it reads the key and drops it unseen, press and
// release. Such a key is addressed to the old window instead, and so taken like the keys typed after it.
class TypeAhead::Interceptor : public QWindowSystemEventHandler, public QAbstractNativeEventFilter {
public:
    explicit Interceptor(TypeAhead* owner) : owner_(owner), previous_(QWindowSystemInterfacePrivate::eventHandler)
    {
        QWindowSystemInterfacePrivate::eventHandler = this;
        qApp->installNativeEventFilter(this);
    }
    ~Interceptor() override
    {
        if (qApp) qApp->removeNativeEventFilter(this);
        if (QWindowSystemInterfacePrivate::eventHandler == this) QWindowSystemInterfacePrivate::eventHandler = previous_;
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const int type = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);  // a release has the same layout
        QWindow* old = owner_->typedInto_ ? owner_->typedInto_->windowHandle() : nullptr;
        if (!old || !old->handle() || !owner_->takesKeysOf(old)) return false;
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == key->event) return false;  // a window Qt knows: handled as it is
        key->event = xcb_window_t(old->winId());
        return false;
    }
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key && owner_->takesKeysOf(keyWindow(event))) {
            const auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            // A shortcut override is left accepted: no shortcut of a window that does not get the key runs.
            if (key->keyType != QEvent::ShortcutOverride)
                owner_->take({key->keyType, key->key, int(key->modifiers), key->unicode, key->repeat, key->repeatCount,
                               key->timestamp});
            return true;
        }
        const bool sent = previous_ ? previous_->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
        if (event->type != QWindowSystemInterfacePrivate::Key) owner_->releaseOnceFocused();
        return sent;
    }

private:
    static QWindow* keyWindow(QWindowSystemInterfacePrivate::WindowSystemEvent* event)
    {
        auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
        return key->nullWindow() || !key->window ? QGuiApplication::focusWindow() : key->window.data();
    }
    TypeAhead* owner_;
    QWindowSystemEventHandler* previous_;
};

TypeAhead::TypeAhead(QWidget* typedInto) : typedInto_(typedInto ? typedInto->window() : nullptr)
{
    if (!typedInto_) return;
    holding_ = true;
    qApp->installEventFilter(this);
    interceptor_ = std::make_unique<Interceptor>(this);
}

TypeAhead::~TypeAhead()
{
    interceptor_.reset();
    if (qApp) qApp->removeEventFilter(this);
}

bool TypeAhead::showModal(QWidget* window)
{
    window_ = window;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->activateWindow();
    shown_ = true;
    releaseOnceFocused();  // where the platform gives the focus at once
    return window_ && window_->isVisible();
}

bool TypeAhead::takesKeysOf(QWindow* addressedTo) const
{
    if (!typedInto_ || (shown_ && (!window_ || !window_->isVisible()))) return false;
    const QWindow* newWindow = window_ ? window_->windowHandle() : nullptr;
    for (const QWindow* w = addressedTo; w; w = w->transientParent()) {
        if (w == newWindow) return holding_;  // the new window's or its popups', held until it has the focus
        // The old window's or its menus': read before the new window had the focus, whenever handed over.
        if (w == typedInto_->windowHandle()) return true;
    }
    return holding_ && (!addressedTo || QGuiApplicationPrivate::instance()->isWindowBlocked(addressedTo));
}

void TypeAhead::take(const Key& key)
{
    if (holding_) {
        held_.push_back(key);
        return;
    }
    type(key);
}

void TypeAhead::type(const Key& key)
{
    if (!window_ || !window_->isVisible() || !window_->windowHandle()) return;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window_->windowHandle(), key.timestamp, QEvent::Type(key.type), key.key, Qt::KeyboardModifiers(key.modifiers),
        key.text, key.autoRepeat, ushort(key.count));
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (!holding_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != typedInto_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        held_.push_back({key->type(), key->key(), int(key->modifiers()), key->text(), key->isAutoRepeat(),
                         key->count(), static_cast<unsigned long>(key->timestamp())});
        return true;
    }
    case QEvent::ShortcutOverride:  // a held key starts no shortcut of the old window
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

void TypeAhead::releaseOnceFocused()
{
    if (!holding_ || !shown_) return;
    if (!window_ || !window_->isVisible()) {  // closed before it had the focus
        held_.clear();
        stopHolding();
        return;
    }
    if (!window_->windowHandle() || QGuiApplication::focusWindow() != window_->windowHandle()) return;
    stopHolding();
    if (!window_->focusWidget()) {  // where its activation would put the focus
        for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    const std::vector<Key> keys = std::move(held_);
    held_.clear();
    for (const Key& key : keys) type(key);
}

void TypeAhead::stopHolding()
{
    holding_ = false;
    qApp->removeEventFilter(this);
}

}  // namespace fw::ui
