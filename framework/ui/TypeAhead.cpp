#include "framework/ui/TypeAhead.h"
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

namespace fw::ui {

using Key = TypeAhead::Key;

// The one place keys are given to the holds: it sees the window system's events as they are handed to the
// application, before Qt drops the keys of a window a modal one blocks, and the keys sent straight to controls.
// Each key goes to the innermost hold that takes it; what ended holds left is typed into the window that has the
// focus next. It serves the application for its whole life.
// On X11 it also sees each key as the X server sent it: a key typed while the chosen menu closes is addressed to
// the menu's X window, which Qt no longer knows by the time it reads the key and drops it unseen, press and
// release. Such a key is addressed to the holding window instead, and so taken like the keys typed after it.
class Keyboard final : public QObject, public QWindowSystemEventHandler, public QAbstractNativeEventFilter {
public:
    static Keyboard& instance()
    {
        static QPointer<Keyboard> keyboard;
        if (!keyboard) keyboard = new Keyboard;
        return *keyboard;
    }
    ~Keyboard() override
    {
        if (qApp) qApp->removeNativeEventFilter(this);
        if (QWindowSystemInterfacePrivate::eventHandler == this) QWindowSystemInterfacePrivate::eventHandler = previous_;
    }

    std::vector<TypeAhead*> holds;  // innermost last
    bool watchesButtons = false;

    // What a hold that ends has left goes to the innermost hold still holding or typing, else to the window that
    // has the focus next.
    void passOn(const TypeAhead* from, std::vector<Key> keys)
    {
        if (keys.empty()) return;
        for (auto it = holds.rbegin(); it != holds.rend(); ++it)
            if (*it != from && (*it)->state_ != TypeAhead::State::Over) {
                (*it)->held_.insert((*it)->held_.begin(), keys.begin(), keys.end());
                return;
            }
        left_.insert(left_.begin(), keys.begin(), keys.end());
        // Once what the program does next has begun: a box it shows at once takes them.
        QMetaObject::invokeMethod(this, [this] { typeLeft(); }, Qt::QueuedConnection);
    }
    std::vector<Key> takeLeft() { return std::exchange(left_, {}); }
    // Keys sent to controls are seen before the filters the windows installed (Enter as Tab).
    void filterFirst()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    // A button a key pressed shows its press before it clicks (an Alt letter, a box's letter): what is typed
    // meanwhile goes to what the click opens, or to the button's window once it clicked.
    void afterKeyPress()
    {
        if (buttonHold_ || !watchesButtons) return;
        QWidget* window = QApplication::activeWindow();
        if (!window) return;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isDown() && !button->menu() && button->isVisible()) return startButtonHold(button);
    }

private:
    Keyboard() : QObject(qApp), previous_(QWindowSystemInterfacePrivate::eventHandler)
    {
        QWindowSystemInterfacePrivate::eventHandler = this;
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
    }

    static Key keyOf(const QWindowSystemInterfacePrivate::KeyEvent& key)
    {
        return {key.keyType, key.key, int(key.modifiers), key.unicode, key.repeat, key.repeatCount, key.timestamp};
    }
    static Key keyOf(const QKeyEvent& key)
    {
        return {key.type(), key.key(), int(key.modifiers()), key.text(), key.isAutoRepeat(), key.count(),
                static_cast<unsigned long>(key.timestamp())};
    }

    TypeAhead* holdTaking(QWindow* addressedTo) const
    {
        for (auto it = holds.rbegin(); it != holds.rend(); ++it)
            if ((*it)->takes(addressedTo)) return *it;
        return nullptr;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const int type = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        const auto holding = std::find_if(holds.rbegin(), holds.rend(),
                                          [](const TypeAhead* h) { return h->state_ == TypeAhead::State::Holding; });
        QWindow* old = holding != holds.rend() && (*holding)->typedInto_ ? (*holding)->typedInto_->windowHandle() : nullptr;
        if (!old || !old->handle()) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);  // a release has the same layout
        for (const QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == key->event) return false;  // a window Qt knows: handled as it is
        key->event = xcb_window_t(old->winId());
        return false;
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Key) {
            const auto& key = *static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            if (TypeAhead* hold = holdTaking(key.nullWindow() ? nullptr : key.window.data())) {
                hold->held_.push_back(keyOf(key));
                return true;
            }
            if (!left_.empty()) {  // typed after what an ended hold left, which goes first
                typeLeft(key.nullWindow() ? nullptr : key.window.data());
                if (!left_.empty()) {
                    left_.push_back(keyOf(key));
                    return true;
                }
            }
        }
        const bool sent = previous_ ? previous_->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
        if (event->type != QWindowSystemInterfacePrivate::Key) afterWindowSystemEvent();
        else if (static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event)->keyType == QEvent::KeyPress) afterKeyPress();
        return sent;
    }

    // The focus may have moved or a window closed.
    void afterWindowSystemEvent()
    {
        const std::vector<TypeAhead*> current = holds;
        for (auto it = current.rbegin(); it != current.rend(); ++it)
            if (std::find(holds.begin(), holds.end(), *it) != holds.end()) (*it)->releaseOnceFocused();
        if (buttonHold_ && (!buttonHold_->button_ || (!buttonHold_->button_->isDown() && !clicking_)))
            buttonHold_.reset();  // its press was taken back
        typeLeft();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) afterHide(static_cast<QWidget*>(watched));
        if (holds.empty() || !watched->isWidgetType()) return false;
        const auto* receiver = static_cast<QWidget*>(watched);
        TypeAhead* hold = nullptr;
        for (auto it = holds.rbegin(); it != holds.rend() && !hold; ++it)
            if ((*it)->takesSentTo(receiver)) hold = *it;
        if (!hold) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            hold->held_.push_back(keyOf(*static_cast<QKeyEvent*>(event)));
            return true;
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

    // A modal window that closes leaves the focus with the window it was shown over, whatever the window system does:
    // without a window manager, or with one that gives it to no window, the X server gives it to none, and that
    // window would show as active while no key reached its controls or its menu bar.
    void afterHide(const QWidget* closed)
    {
        if (!closed->isWindow() || !closed->isModal() || !closed->parentWidget()) return;
        QMetaObject::invokeMethod(this, [under = QPointer<QWidget>(closed->parentWidget()->window())] {
            const QWindow* focus = QGuiApplication::focusWindow();
            if (!under || !under->isVisible() || (focus && focus->isVisible())) return;
            if (QGuiApplicationPrivate::instance()->isWindowBlocked(under->windowHandle())) return;
            under->activateWindow();
        }, Qt::QueuedConnection);
    }

    // A window takes keys when it is shown and no modal window blocks it.
    static bool takesKeys(QWindow* w)
    {
        return w && w->isVisible() && !QGuiApplicationPrivate::instance()->isWindowBlocked(w);
    }

    // Into the window that has the focus or, while none has, into `addressedTo`: the window system gives the
    // keys to that one, so no key waits for a focus that does not come.
    void typeLeft(QWindow* addressedTo = nullptr)
    {
        if (typingLeft_) return;
        typingLeft_ = true;
        while (!left_.empty()) {
            QWindow* window = QGuiApplication::focusWindow();
            if (!takesKeys(window)) window = takesKeys(addressedTo) ? addressedTo : nullptr;
            if (!window) break;
            const Key key = left_.front();
            left_.erase(left_.begin());
            TypeAhead::type(window, key);
        }
        typingLeft_ = false;
    }

    void startButtonHold(QPushButton* button)
    {
        buttonHold_ = std::make_unique<TypeAhead>(button);
        buttonHold_->button_ = button;
        clicking_ = false;
        // Connected after the window's own handlers, so it runs once the click did all it does.
        connect(button, &QAbstractButton::clicked, this, [this, hold = buttonHold_.get()] {
            if (buttonHold_.get() == hold) buttonHold_.reset();
        }, Qt::SingleShotConnection);
        connect(button, &QAbstractButton::released, this, [this, hold = buttonHold_.get()] {
            if (buttonHold_.get() == hold) clicking_ = true;
        }, Qt::SingleShotConnection);
    }

    QWindowSystemEventHandler* previous_;
    std::vector<Key> left_;  // left by holds that ended, for the window that has the focus next
    bool typingLeft_ = false;
    std::unique_ptr<TypeAhead> buttonHold_;
    bool clicking_ = false;
};

TypeAhead::TypeAhead(QWidget* typedInto) : typedInto_(typedInto ? typedInto->window() : nullptr)
{
    Keyboard& keyboard = Keyboard::instance();
    // What was typed ahead of the holds begun before this one goes first to what this one opens.
    for (TypeAhead* outer : keyboard.holds)
        if (outer->state_ != State::Over) {
            held_.insert(held_.end(), outer->held_.begin(), outer->held_.end());
            outer->held_.clear();
        }
    const std::vector<Key> left = keyboard.takeLeft();
    held_.insert(held_.end(), left.begin(), left.end());
    keyboard.holds.push_back(this);
    keyboard.filterFirst();
}

TypeAhead::~TypeAhead()
{
    end();
    Keyboard& keyboard = Keyboard::instance();
    std::erase(keyboard.holds, this);
}

void TypeAhead::holdWhileButtonsClick() { Keyboard::instance().watchesButtons = true; }

int TypeAhead::exec(QDialog& box)
{
    TypeAhead typeAhead(box.parentWidget() ? box.parentWidget() : QApplication::activeWindow());
    if (!typeAhead.showModal(&box)) return box.result();
    return box.exec();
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

bool TypeAhead::windowClosed() const { return !window_ || !window_->isVisible(); }

bool TypeAhead::takes(QWindow* addressedTo) const
{
    if (state_ != State::Holding) return false;
    QWindow* w = addressedTo ? addressedTo : QGuiApplication::focusWindow();
    if (!w) return true;  // typed while no window has the focus
    // A window's menus are its own, but for a button's click (a menu it opens answers the keys).
    while (!button_ && w->type() == Qt::Popup && w->transientParent()) w = w->transientParent();
    if (!w->isVisible()) return true;  // a window that is gone, such as the menu just chosen from
    if (window_ && w == window_->windowHandle()) return true;  // the new window's, before it has the focus
    return typedInto_ && w == typedInto_->windowHandle();
}

bool TypeAhead::takesSentTo(const QWidget* receiver) const
{
    // Keys sent straight to the old window's controls (read by a loop of its own while the new window is made).
    return state_ == State::Holding && !button_ && typedInto_ && receiver->window() == typedInto_;
}

void TypeAhead::releaseOnceFocused()
{
    if (state_ != State::Holding || !shown_) return;
    if (windowClosed()) return end();  // closed before it had the focus
    if (!window_->windowHandle() || QGuiApplication::focusWindow() != window_->windowHandle()) return;
    state_ = State::Typing;
    if (!window_->focusWidget()) {  // where its activation would put the focus
        for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    // One key at a time: a key that opens a box gives it the rest, one that closes the window passes the rest on.
    while (!held_.empty() && !windowClosed()) {
        const Key key = held_.front();
        held_.erase(held_.begin());
        type(window_->windowHandle(), key);
    }
    end();
}

void TypeAhead::end()
{
    if (state_ == State::Over) return;
    state_ = State::Over;
    Keyboard::instance().passOn(this, std::exchange(held_, {}));
}

void TypeAhead::type(QWindow* window, const Key& key)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, key.timestamp, QEvent::Type(key.type), key.key, Qt::KeyboardModifiers(key.modifiers), key.text,
        key.autoRepeat, ushort(key.count));
    if (key.type == QEvent::KeyPress) Keyboard::instance().afterKeyPress();
}

void queueKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key, modifiers, text);
}

}  // namespace fw::ui
