#include "framework/ui/TypeAhead.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/X11Repeat.h"
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <private/qguiapplication_p.h>
#include <private/qobject_p.h>
#include <private/qthread_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

namespace fw::ui {

using Key = TypeAhead::Key;

namespace {

bool blocked(QWindow* w) { return QGuiApplicationPrivate::instance()->isWindowBlocked(w); }

// A window takes keys when it is shown and no modal window blocks it.
bool takesKeys(QWindow* w) { return w && w->isVisible() && !blocked(w); }

bool isKey(const QEvent* event) { return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease; }

bool hasFocus(const QWidget* window)
{
    return window && window->isVisible() && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

// A window the clerk works in (a main window, a dialog, a box), not a menu, tip or splash.
bool isWorkWindow(const QWidget* w)
{
    if (!w->isWindow() || w->testAttribute(Qt::WA_ShowWithoutActivating) || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

// Where the window's activation would put the focus when none of its controls has it: on the first that takes Tab.
void focusFirstControl(QWidget* window, Qt::FocusReason reason)
{
    if (window->focusWidget()) return;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(reason);
            return;
        }
}

}  // namespace

// The one place keys are given to the holds: it sees the window system's events as they are handed to the
// application, before Qt drops the keys of a window that is gone or that a modal one blocks, and the keys sent
// straight to controls. Each key goes to the innermost hold that takes it; what ended holds left is typed into the
// window that has the focus next. It serves the application for its whole life.
// On X11 it also sees each key as the X server sent it: a key typed while the chosen menu closes is addressed to
// the menu's X window, which Qt no longer knows by the time it reads it, and drops unseen. Such a key is addressed to
// a window of its own that is never shown, and so taken as a key addressed to a window that is gone.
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

    // What a hold that ends has left goes to the innermost hold still on, else to the window that has the focus
    // next, among what that one holds in the order typed.
    void passOn(const TypeAhead* from, std::vector<Key> keys)
    {
        if (keys.empty()) return;
        // Keys that waited (behind a key the accessibility clients had) and go to a button Space holds: one that acts
        // takes the press back, as when it is read, and what the hold kept goes on before them.
        if (innermostBut(from) == buttonHold_.get() && spaceHoldsButton() && takesPressBack(keys)) buttonHold_.reset();
        // Space's release that waited there is the button's, never held by the hold it ends: the keys around it
        // stay with the hold, for what the click opens.
        if (innermostBut(from) == buttonHold_.get() && spaceHoldsButton()) {
            const auto release = std::ranges::find_if(keys, [](const Key& key) {
                return key.type == QEvent::KeyRelease && (key.key == Qt::Key_Space || key.key == Qt::Key_Select);
            });
            const QWidget* button = buttonHold_->button_;
            if (release != keys.end() && button && button->window()->windowHandle()) {
                const Key released = *release;
                keys.erase(release);
                addInOrder(buttonHold_->held_, keys);
                type(button->window()->windowHandle(), released);
                return;
            }
        }
        for (auto it = holds.rbegin(); it != holds.rend(); ++it)
            if (*it != from && (*it)->state_ != TypeAhead::State::Over && !underAModalWindow(**it)) {
                addInOrder((*it)->held_, keys);
                if ((*it)->state_ == TypeAhead::State::Reached) (*it)->releaseOnceFocused();
                return;
            }
        addInOrder(left_, keys);
        // Once what the program does next has begun: a box it shows at once takes them.
        QMetaObject::invokeMethod(this, [this] { typeLeft(); }, Qt::QueuedConnection);
    }
    // A hold whose window a modal window shown since blocks takes none of the keys that pass on: they were typed at
    // that window, which has the focus, and would wait under it until it closed. (A tool button's click shows its
    // window from a timer; the hold that followed it may be one that a late answer of the accessibility clients
    // ended.)
    static bool underAModalWindow(const TypeAhead& hold)
    {
        return hold.state_ == TypeAhead::State::Reached && hold.window_ && hold.window_->windowHandle() &&
               blocked(hold.window_->windowHandle());
    }
    std::vector<Key> takeLeft() { return std::exchange(left_, {}); }
    // Keys a hold passes on join those of another where they were typed: a hold that ends may have held keys typed
    // before those the other took meanwhile (a button's hold, ended by the click of a Space released later).
    static void addInOrder(std::vector<Key>& list, const std::vector<Key>& keys)
    {
        list.insert(list.end(), keys.begin(), keys.end());
        std::ranges::stable_sort(list, {}, &Key::order);
    }
    TypeAhead* innermostBut(const TypeAhead* from) const
    {
        for (auto it = holds.rbegin(); it != holds.rend(); ++it)
            if (*it != from && (*it)->state_ != TypeAhead::State::Over) return *it;
        return nullptr;
    }
    // Keys sent to controls are seen before the filters the windows installed (Enter as Tab).
    void filterFirst()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    // The keys of the holds around `inner` that were typed before it began; the releases of keys whose press was
    // delivered stay, to be typed where their press was.
    std::vector<Key> takeFromOuter(const TypeAhead* inner)
    {
        std::vector<Key> taken;
        for (TypeAhead* outer : holds) {
            if (outer == inner) break;
            if (outer->state_ != TypeAhead::State::Holding && outer->state_ != TypeAhead::State::Typing) continue;
            std::vector<Key> kept;
            for (const Key& key : outer->held_) (isReleaseOfDelivered(key) ? kept : taken).push_back(key);
            outer->held_ = std::move(kept);
        }
        return taken;
    }

    // Types `key` into `window` as the window system hands it over, as a key of its own: a box it opens is followed.
    void type(QWindow* window, const Key& key)
    {
        QWindowSystemInterfacePrivate::KeyEvent event(window, key.timestamp, QEvent::Type(key.type), key.key,
                                                     Qt::KeyboardModifiers(key.modifiers), key.text, key.autoRepeat,
                                                     ushort(key.count));
        deliver(&event, key.order);
    }

    // A button a key pressed shows its press before it clicks (an Alt letter, a box's letter, Space): what is typed
    // meanwhile goes to what the click opens, or to the button's window once it clicked. A button already down
    // before the key (`downBefore`) is not the key's: a key typed while Space holds it, once its press was taken
    // back (a Shift held there and typed behind it), starts no hold of its own.
    void afterKeyPress(const QPushButton* downBefore, int key)
    {
        if (buttonHold_ || !watchesButtons) return;
        if (QPushButton* button = buttonDown(); button && button != downBefore)
            startButtonHold(button, key == Qt::Key_Space || key == Qt::Key_Select);
    }
    static QPushButton* buttonDown()
    {
        QWidget* window = QApplication::activeWindow();
        if (!window) return nullptr;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isDown() && !button->menu() && button->isVisible()) return button;
        return nullptr;
    }

    int delivering = 0;  // keys being delivered now

private:
    Keyboard()
        : QObject(qApp), previous_(QWindowSystemInterfacePrivate::eventHandler),
          repeatsWithoutRelease_(askForRepeatsWithoutRelease())
    {
        if (repeatsWithoutRelease_) askForKeysAsPressed();
        QWindowSystemInterfacePrivate::eventHandler = this;
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        // The release of a key let go in another program's window is that program's.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) down_.clear();
        });
    }

    // An Alt letter is a command, never text: one no button took (its button disabled or absent) is typed into no
    // field, which would type the letter over the text it selects.
    static bool isAltLetterIntoText(const QWidget* receiver, const QKeyEvent& key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers();
        return (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) &&
               !key.text().isEmpty() && key.text().front().isPrint() &&
               receiver->testAttribute(Qt::WA_InputMethodEnabled);
    }

    static Key keyOf(const QWindowSystemInterfacePrivate::KeyEvent& key, quint64 order)
    {
        return {key.keyType, key.key, int(key.modifiers), key.unicode, key.repeat, key.repeatCount, key.timestamp, order};
    }
    // A key sent to a control is the one being delivered, when it is sent while one is.
    Key keyOf(const QKeyEvent& key)
    {
        return {key.type(), key.key(), int(key.modifiers()), key.text(), key.isAutoRepeat(), key.count(),
                static_cast<unsigned long>(key.timestamp()), delivered_.order ? delivered_.order : ++keysRead_};
    }

    bool isReleaseOfDelivered(const Key& key) const { return key.type == QEvent::KeyRelease && pressed_.contains(key.key); }
    void forgetPress(const Key& key)
    {
        if (key.type == QEvent::KeyPress) pressed_.erase(key.key);
    }

    // Whether a key of the window system repeats a key held down. The X server, asked to, sends a key held down as
    // presses with no release between them, whatever the keyboard's repeat delay and rate, and tells each press the
    // keyboard itself made, whichever window had the focus (askForKeysAsPressed()): a press it told at the same time
    // is a key of its own, however close to the last (Esc Esc typed over two windows, the first release gone to no
    // window); any other press of the server's repeats a key held down, its press seen or not (gone to another
    // window, or to none while a window closed). Elsewhere the platform's flag is taken.
    bool isRepeat(const QWindowSystemInterfacePrivate::KeyEvent& key)
    {
        if (!repeatsWithoutRelease_) return key.repeat;
        if (heardTheKeyboard_ && key.nativeScanCode)
            return key.keyType == QEvent::KeyPress && !pressedOnTheKeyboard(key.nativeScanCode, quint32(key.timestamp));
        // Where the server tells no press of the keyboard, the times tell: a press of a key that is down is a repeat,
        // but the server repeats a key only once its repeat delay has passed, so a second press sooner is a key of
        // its own whose release went to no window.
        const quint32 code = key.nativeScanCode ? key.nativeScanCode : quint32(key.key);
        if (key.keyType == QEvent::KeyRelease) {
            down_.erase(code);
            return false;
        }
        const auto [down, pressed] = down_.try_emplace(code, Down{quint32(key.timestamp), false});
        if (pressed) return false;
        if (!down->second.repeated && quint32(key.timestamp) - down->second.pressedAt < quint32(keyboardRepeatDelayMs() / 2)) {
            down->second.pressedAt = quint32(key.timestamp);
            return false;
        }
        down->second.repeated = true;
        return true;
    }
    // The keyboard's word of a press, noted; read before the window system hands over the key event it made.
    void heardKeyboard(const KeyAsPressed& word)
    {
        heardTheKeyboard_ = true;
        if (!word.press) return;
        std::vector<quint32>& times = keyboardPresses_[word.code];
        times.push_back(quint32(word.time));
        if (times.size() > 8) times.erase(times.begin());  // presses that went to other windows
    }
    bool pressedOnTheKeyboard(quint32 code, quint32 time)
    {
        const auto presses = keyboardPresses_.find(code);
        if (presses == keyboardPresses_.end()) return false;
        const auto press = std::ranges::find(presses->second, time);
        if (press == presses->second.end()) return false;
        presses->second.erase(press);
        return true;
    }

    // A button down while Space, pressed on it, is down: its press lasts until the release, and the text typed
    // meanwhile is held for what its click opens. (Told by the hold, not by the keys down: a repeat of Space waiting
    // behind a key the accessibility clients have is not down for this keyboard meanwhile.)
    bool spaceHoldsButton() const
    {
        const QAbstractButton* button = buttonHold_ ? buttonHold_->button_.data() : nullptr;
        return button && holdBySpace_ && !clicking_ && button->hasFocus() && button->isDown();
    }
    // Whether `keys`, in the order typed, hold a key that acts before Space's release.
    static bool takesPressBack(const std::vector<Key>& keys)
    {
        for (const Key& key : keys) {
            if (key.type == QEvent::KeyRelease && (key.key == Qt::Key_Space || key.key == Qt::Key_Select)) return false;
            if (key.type == QEvent::KeyPress && !isTextOrModifier(key)) return true;
        }
        return false;
    }
    static bool isTextOrModifier(const Key& key)
    {
        if ((key.key >= Qt::Key_Shift && key.key <= Qt::Key_ScrollLock) || key.key == Qt::Key_AltGr) return true;
        return !(key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !key.text.isEmpty() &&
               key.text.front().isPrint();
    }

    // A hold that holds keys still to be typed takes every key typed after them, wherever it is addressed: a key
    // whose delivery opened a window (Space released on a button) holds what that window left when it closed until
    // the delivery ends, while the window under it may already have the focus.
    TypeAhead* holdTaking(QWindow* addressedTo) const
    {
        for (auto it = holds.rbegin(); it != holds.rend(); ++it)
            if ((*it)->takes(addressedTo) || holdsKeysToType(**it)) return *it;
        return nullptr;
    }
    bool holdsKeysToType(const TypeAhead& hold) const
    {
        return hold.state_ == TypeAhead::State::Holding &&
               std::ranges::any_of(hold.held_, [this](const Key& key) { return !isReleaseOfDelivered(key); });
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        if (KeyAsPressed word{}; isKeyAsPressed(message, &word)) {
            heardKeyboard(word);
            return true;
        }
        const int type = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);  // a release has the same layout
        if (windowOf(key->event)) return false;  // a window Qt knows: handled as it is
        if (!gone_) {  // never freed: the window system it is made on goes before the application's children
            gone_ = new QWindow;
            gone_->create();
        }
        key->event = xcb_window_t(gone_->winId());
        return false;
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type != QWindowSystemInterfacePrivate::Key) {
            if (isLateDeactivation(*event)) return true;
            const bool sent = previous_ ? previous_->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
            afterWindowSystemEvent();
            return sent;
        }
        auto& keyEvent = *static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
        QWindow* addressedTo = keyEvent.nullWindow() ? nullptr : keyEvent.window.data();
        const bool repeat = isRepeat(keyEvent);
        keyEvent.repeat = repeat;
        Key key = keyOf(keyEvent, ++keysRead_);
        // While the accessibility clients have a key, every key typed after it waits behind it, in the order typed.
        if (readersHaveAKey()) {
            waitBehindReaders(key);
            return true;
        }
        if (isReleaseOfDelivered(key)) {
            if (QWindow* pressedIn = pressed_[key.key]) keyEvent.window = pressedIn;
            return deliver(&keyEvent, key.order);
        }
        // A key held down repeats into the window its press went to (a button held by Space clicks once, at the
        // release), and into no window its press opened, which blocks that one; where that window is gone, closed by
        // a press that acted, nowhere. A repeat the keyboard told stays a held key's wherever it goes (see deliver());
        // one only the times tell may be a key of its own.
        if (repeat) {
            if (const auto down = pressed_.find(key.key); down != pressed_.end()) {
                if (takesKeys(down->second)) {
                    keyEvent.window = down->second;
                    return deliver(&keyEvent, key.order);
                }
                if (down->second && down->second->isVisible()) return true;
                if (pressActed(key.key)) return true;  // its window closed by it: a menu's, a box's
            }
            if (!heardTheKeyboard_) keyEvent.repeat = key.autoRepeat = false;
        }
        // A key that acts goes where it would go with Space up, behind what the hold kept: Tab moves the focus and
        // Esc takes the press back, as on any button, and the release clicks only a button still down.
        if (key.type == QEvent::KeyPress && spaceHoldsButton() && !isTextOrModifier(key)) buttonHold_.reset();
        if (TypeAhead* hold = holdTaking(addressedTo)) {
            forgetPress(key);
            // Keys waiting for a window to take them were typed before this one: they go first. (A hold whose window
            // closed takes keys again only once it has seen that, after keys read meanwhile went to wait.)
            std::ranges::move(std::exchange(left_, {}), std::back_inserter(hold->held_));
            hold->held_.push_back(key);
            hold->releaseOnceFocused();
            return true;
        }
        // Addressed to a window that is gone or blocked, or typed after what an ended hold left, which goes first:
        // for the window that has the focus.
        if (!left_.empty() || !takesKeys(addressedTo ? addressedTo : QGuiApplication::focusWindow())) {
            forgetPress(key);
            left_.push_back(key);
            typeLeft(addressedTo);
            return true;
        }
        return deliver(&keyEvent, key.order);
    }

    // The program losing the focus, told while one of its menus is open and the X server's focus is in one of its
    // windows: a late word about a window that closed before the menu opened (the window system gives it up when
    // it has heard of no window taking the focus within its wait, which a loaded machine outlasts). Taken, it
    // would close the menu the clerk just opened; the server, asked now, says the program has the keyboard.
    static bool isLateDeactivation(const QWindowSystemInterfacePrivate::WindowSystemEvent& event)
    {
        if (event.type != QWindowSystemInterfacePrivate::ActivatedWindow) return false;
        if (static_cast<const QWindowSystemInterfacePrivate::ActivatedWindowEvent&>(event).activated) return false;
        if (!QApplication::activePopupWidget()) return false;
        const QWindow* focused = windowOf(serverFocus());  // none and the pointer's window are no window of ours
        return focused && focused->isVisible();
    }
    // The program's window the X server knows by `id`, if any.
    static QWindow* windowOf(xcb_window_t id)
    {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == id) return w;
        return nullptr;
    }
    static xcb_window_t serverFocus()
    {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return XCB_NONE;
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return focus;
    }

    struct Delivered {
        quint64 order = 0;  // the key being delivered now, by its place in the order typed
        int pressed = 0;    // its key, when it is a press
    };
    // A key the accessibility bridge took, while the clients answer: where it went, the hold of its delivery.
    struct Reader {
        QPointer<QObject> bridge;
        QPointer<QObject> receiver;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::unique_ptr<TypeAhead> hold;
        int question;
        std::vector<Key> behind;  // read meanwhile
        Delivered delivered;      // the key as it was being delivered
    };

    bool readersHaveAKey() const { return reader_ && reader_->hold; }
    // Not delivered now: a later release of this key is no release of a delivered press, and waits behind what
    // waits here instead of going before it. A repeat of a press delivered to a button is not kept at all: it would do
    // nothing there (a button answers one press), and its press stays delivered, so the release clicks the button
    // Space holds as it comes, and no repeat waits to reach whatever the click opens as a press of its own.
    void waitBehindReaders(const Key& key)
    {
        if (key.autoRepeat && pressedOnAButton(key.key)) return;
        pressed_.erase(key.key);
        reader_->behind.push_back(key);
    }
    bool pressedOnAButton(int key) const
    {
        const auto down = heldDown_.find(key);
        return pressed_.contains(key) && down != heldDown_.end() && qobject_cast<QAbstractButton*>(down->second.control.data());
    }

    // Hands the key to Qt, inside a hold of its own: a window its command opens takes the keys typed behind it.
    // Keys read behind it (`following`) are held as keys typed while it is delivered.
    bool deliver(QWindowSystemInterfacePrivate::KeyEvent* event, quint64 order, std::vector<Key> following = {})
    {
        if (readersHaveAKey()) {  // behind a key the accessibility clients have not answered: after it
            waitBehindReaders(keyOf(*event, order));
            std::ranges::move(following, std::back_inserter(reader_->behind));
            return true;
        }
        const bool press = event->keyType == QEvent::KeyPress;
        QWindow* to = event->nullWindow() ? QGuiApplication::focusWindow() : event->window.data();
        if (event->repeat && !heldDown_.contains(event->key)) {
            // A key held before its window had it (its press went to another window, or to none while one closed):
            // the press the program never saw starts no action, and its repeats are a held key's, as if it had been
            // pressed where they go first. Without the keyboard's word of its presses, a key of its own.
            if (heardTheKeyboard_) {
                QWidget* control = focusedControl(to);
                heldDown_[event->key] = {to, control, pressActs(event->key, event->modifiers, control)};
            } else {
                event->repeat = false;
            }
        }
        if (event->repeat && !repeatActs(event->key, to)) return true;
        if (press) pressed_[event->key] = to;
        else if (!event->repeat) pressed_.erase(event->key);  // a repeat sent as a release and a press: still down
        if (press && !event->repeat) {
            QWidget* control = focusedControl(to);
            heldDown_[event->key] = {to, control, pressActs(event->key, event->modifiers, control)};
        } else if (!press && !event->repeat) {
            heldDown_.erase(event->key);
        }
        if (accessibilityBridge()) filterFirst();  // this keyboard's filter goes before the bridge's
        const QPointer<QPushButton> downBefore = press ? buttonDown() : nullptr;
        std::unique_ptr<TypeAhead> hold(new TypeAhead(nullptr, TypeAhead::Kind::Delivery));
        hold->held_ = std::move(following);
        hold->activates_ = to && to->isVisible();
        const Delivered outer = std::exchange(delivered_, {order, press ? event->key : 0});
        ++delivering;
        const bool sent = previous_ ? previous_->sendEvent(event) : QWindowSystemEventHandler::sendEvent(event);
        --delivering;
        delivered_ = outer;
        if (reader_ && !reader_->hold) {  // delivered once the clients have answered, inside the same hold
            reader_->hold = std::move(hold);
            return sent;
        }
        endDelivery(std::move(hold), press, downBefore, event->key);
        return sent;
    }

    // A key held down repeats where its press moved the focus or edited: Tab, the arrows, a letter, BackSpace, and
    // Return where it moves on between fields, in the window its press reached while that takes keys. A press that
    // acts (a click, a menu item, a box's answer, Esc) acts once: its repeats reach no window it opened, closed or
    // revealed, and no control it moved the focus to. A button answers one press of a key that clicks it: Space's
    // repeats it takes as the one press it holds until the release; the repeats of Return moving on stop at it.
    bool repeatActs(int key, QWindow* to) const
    {
        const Press& down = heldDown_.at(key);
        if (down.acted || !down.window || down.window != to || !takesKeys(to)) return false;
        QWidget* control = focusedControl(to);
        if (isEnter(key)) return control && !enterActs(control);
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return !qobject_cast<QAbstractButton*>(control) || control == down.control;
        return true;
    }
    static bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
    // Whether a press acts, told by the key and where it goes: Esc, an Alt letter, Return but where it moves on
    // between fields. A press that opens or closes a window acts too, whatever its key (see pressOpenedOrClosed()).
    static bool pressActs(int key, Qt::KeyboardModifiers modifiers, const QWidget* control)
    {
        if (key == Qt::Key_Escape) return true;
        if (isEnter(key)) return !control || enterActs(control);
        const bool altLetter = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
                               key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
        return altLetter;
    }
    bool pressActed(int key) const
    {
        const auto down = heldDown_.find(key);
        return down != heldDown_.end() && down->second.acted;
    }
    // A window shown or closed while a key's press is delivered: the press acted. A menu counts where a window's key
    // opened or closed it (F10, an Alt letter), not where the arrows go from menu to menu.
    void pressOpenedOrClosed(const QWidget* window)
    {
        const auto down = delivered_.pressed ? heldDown_.find(delivered_.pressed) : heldDown_.end();
        if (down == heldDown_.end()) return;
        const bool inAMenu = down->second.window && down->second.window->type() == Qt::Popup;
        if (isWorkWindow(window) || (qobject_cast<const QMenu*>(window) && !inAMenu)) down->second.acted = true;
    }
    static QWidget* focusedControl(QWindow* window)
    {
        QWidget* widget = window && window->handle() ? QWidget::find(window->winId()) : nullptr;
        return widget ? widget->focusWidget() : nullptr;
    }

    // A press's delivery ends once a button it holds down (Space's, an Alt letter's) has a hold of its own: what the
    // delivery kept, the keys typed behind the press that waited while the accessibility clients answered for it,
    // goes on as keys typed while that button holds, never past it into the button.
    void endDelivery(std::unique_ptr<TypeAhead> hold, bool press, const QPushButton* downBefore, int key)
    {
        std::vector<Key> kept = hold ? std::exchange(hold->held_, {}) : std::vector<Key>{};
        if (press) afterKeyPress(downBefore, key);
        if (hold) hold->held_ = std::move(kept);
        hold.reset();
    }

    // Qt's accessibility bridge, while an accessibility client listens, takes each key the window system delivers,
    // asks the clients about it over the bus and sends it again once they answered, unless one took it. Keys read
    // meanwhile would act before it (a shortcut at once), and the key be taken for delivered while its window is
    // still up. So the bridge is asked here, and no key goes on until it has answered and its key was delivered.
    static QObject* accessibilityBridge()
    {
        const auto* extra = QObjectPrivate::get(qApp)->extraData;
        if (!extra) return nullptr;
        for (const QPointer<QObject>& filter : extra->eventFilters)
            if (filter && filter->inherits("QSpiApplicationAdaptor")) return filter;
        return nullptr;
    }

    // A key on its way to `receiver` that the bridge takes to ask the clients about.
    bool askedReaders(QObject* receiver, QEvent* event)
    {
        if (!event->spontaneous() || delivering == 0 || reader_) return false;
        QObject* bridge = accessibilityBridge();
        if (!bridge || !bridge->eventFilter(receiver, event)) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        reader_ = Reader{bridge, receiver, key->type(), key->key(), key->modifiers(), nullptr, ++readerQuestions_, {}, delivered_};
        // Qt gives up on the answer after a tenth of a second and sends the key on; this bounds a lost answer.
        QTimer::singleShot(kReaderPatienceMs, this, [this, asked = readerQuestions_] {
            if (reader_ && reader_->question == asked) readersDone();
        });
        return true;
    }

    // The bridge's answer (a queued call) or the key it sends again.
    bool readersAnswered(QObject* watched, QEvent* event)
    {
        if (event->type() == QEvent::MetaCall) {
            const Reader& asked = *reader_;
            const int question = asked.question;
            const QPointer<QObject> receiver = asked.receiver;
            const QEvent::Type type = asked.type;
            watched->event(event);  // the answer: the key is sent again now unless a client took it
            if (receiver) QCoreApplication::sendPostedEvents(receiver, type);
            if (reader_ && reader_->question == question) readersDone();  // taken: the keys behind it go on
            return true;
        }
        // Delivered inside its hold, which holds the keys read meanwhile: a window the key opens takes them.
        const Delivered asked = reader_->delivered;
        std::unique_ptr<TypeAhead> hold = endWait();
        const std::unique_ptr<QEvent> again(event->clone());
        const QPointer<QPushButton> downBefore = event->type() == QEvent::KeyPress ? buttonDown() : nullptr;
        const Delivered outer = std::exchange(delivered_, asked);
        ++delivering;
        QCoreApplication::sendEvent(watched, again.get());
        --delivering;
        delivered_ = outer;
        endDelivery(std::move(hold), event->type() == QEvent::KeyPress, downBefore, static_cast<QKeyEvent*>(event)->key());
        return true;
    }

    bool isReadersAnswer(QObject* watched, QEvent* event) const
    {
        if (event->type() == QEvent::MetaCall) return watched == reader_->bridge;
        if (!isKey(event) || event->spontaneous()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return watched == reader_->receiver && key->type() == reader_->type && key->key() == reader_->key &&
               key->modifiers() == reader_->modifiers;
    }

    void readersDone() { endWait(); }

    // The keys read while the clients answered are held as keys read while the key is delivered; the hold of its
    // delivery is returned.
    std::unique_ptr<TypeAhead> endWait()
    {
        Reader answered = std::move(*reader_);
        reader_.reset();
        if (answered.hold) std::ranges::move(answered.behind, std::back_inserter(answered.hold->held_));
        return std::move(answered.hold);
    }

    // The focus may have moved or a window closed.
    void afterWindowSystemEvent()
    {
        const std::vector<TypeAhead*> current = holds;
        for (auto it = current.rbegin(); it != current.rend(); ++it)
            if (std::find(holds.begin(), holds.end(), *it) != holds.end()) (*it)->releaseOnceFocused();
        if (buttonHold_ && !clicking_) {
            const QAbstractButton* button = buttonHold_->button_;
            if (!button || !button->isDown() || !button->isVisible() || !button->isEnabled())
                buttonHold_.reset();  // its press was taken back
        }
        typeLeft();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (reader_ && isReadersAnswer(watched, event)) return readersAnswered(watched, event);
        // The bridge sees a key first where the window system hands it over, at the window.
        if (!watched->isWidgetType()) return isKey(event) && askedReaders(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && isAltLetterIntoText(widget, *static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::Show && widget->isWindow()) afterShow(widget);
        if (event->type() == QEvent::Hide && widget->isWindow()) afterHide(widget);
        if (holds.empty()) return false;
        TypeAhead* hold = nullptr;
        for (auto it = holds.rbegin(); it != holds.rend() && !hold; ++it)
            if ((*it)->takesSentTo(widget)) hold = *it;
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

    // A window shown while commands hold is followed by each that follows none; the innermost takes the keys
    // typed ahead of it. A modal window notes the window it is shown over.
    void afterShow(QWidget* shown)
    {
        pressOpenedOrClosed(shown);
        if (shown->isModal() && !shown->parentWidget()) {
            QWidget* active = QApplication::activeWindow();
            if (active && active != shown) shownOver_[shown] = active;
        }
        if (shown->isModal() && shown->windowHandle())
            connect(shown->windowHandle(), &QWindow::visibleChanged, this, &Keyboard::beforeHide, Qt::UniqueConnection);
        if (!isWorkWindow(shown)) return;
        TypeAhead* innermost = nullptr;
        for (TypeAhead* hold : holds)
            if (!hold->follows() && hold->state_ == TypeAhead::State::Holding) {
                hold->window_ = shown;
                innermost = hold;
            }
        if (!innermost) return;
        std::vector<Key> earlier = takeFromOuter(innermost);
        innermost->held_.insert(innermost->held_.begin(), earlier.begin(), earlier.end());
        if (innermost->activates_) shown->activateWindow();
        QMetaObject::invokeMethod(this, [this] { afterWindowSystemEvent(); }, Qt::QueuedConnection);
    }

    // The window under a modal window that has the focus takes it before the window leaves the screen: the X server
    // gives the focus of a window it unmaps to none of the program's (without a window manager, or before the window
    // manager gives it on), and keys typed until the program asked for it again were lost.
    void beforeHide(bool visible)
    {
        auto* handle = qobject_cast<QWindow*>(sender());
        if (visible || !handle) return;
        QWidget* closing = QWidget::find(handle->winId());
        // Qt learns that the window lost the focus only once the window system says so, after this.
        if (!closing || (QGuiApplication::focusWindow() != handle && delivering == 0)) return;
        leavingWithFocus_ = closing;
        QWidget* under = windowUnder(closing);
        QWindow* blockedBy = nullptr;
        if (!under || !under->isVisible() || !under->windowHandle()) return;
        if (QGuiApplicationPrivate::instance()->isWindowBlocked(under->windowHandle(), &blockedBy) && blockedBy != handle)
            return;
        under->activateWindow();
    }

    QWidget* windowUnder(QWidget* modal) const
    {
        if (modal->parentWidget()) return modal->parentWidget()->window();
        const auto it = shownOver_.find(modal);
        return it != shownOver_.end() ? it->second.data() : nullptr;
    }

    // A modal window that had the focus leaves it with the window it was shown over, whatever the window system
    // does: without a window manager, or with one that gives it to no window, the X server gives it to none, and that
    // window would show as active while no key reached its controls or its menu bar. A window the program does not
    // have the focus in takes it from no other program.
    void afterHide(QWidget* closed)
    {
        pressOpenedOrClosed(closed);
        const QPointer<QWidget> under = windowUnder(closed);
        shownOver_.erase(closed);
        const bool hadFocus = std::exchange(leavingWithFocus_, nullptr) == closed;
        QMetaObject::invokeMethod(this, [this] { afterWindowSystemEvent(); }, Qt::QueuedConnection);
        if (!closed->isModal() || !under || !hadFocus) return;
        QMetaObject::invokeMethod(this, [under] {
            const QWindow* focus = QGuiApplication::focusWindow();
            if (!under || !under->isVisible() || (focus && focus->isVisible())) return;
            if (blocked(under->windowHandle())) return;
            // Asked again: before the window left (beforeHide) it may not have been shown yet or been blocked.
            under->activateWindow();
            // Where the window system already gave it the focus it says nothing: Qt is told so itself.
            if (!QGuiApplication::focusWindow() || !QGuiApplication::focusWindow()->isVisible())
                QWindowSystemInterface::handleWindowActivated(under->windowHandle(), Qt::ActiveWindowFocusReason);
            focusFirstControl(under, Qt::ActiveWindowFocusReason);
        }, Qt::QueuedConnection);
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
            if (!window) {
                // The focus sits on a window a modal one blocks, where no window manager moves it: the modal
                // window is asked for it, so the keys do not wait for whichever window takes it next.
                QWindow* focus = QGuiApplication::focusWindow();
                QWindow* modal = QGuiApplication::modalWindow();
                if (focus && blocked(focus) && takesKeys(modal) && modal->isExposed()) modal->requestActivate();
                break;
            }
            const Key key = left_.front();
            left_.erase(left_.begin());
            type(window, key);
        }
        typingLeft_ = false;
    }

    void startButtonHold(QPushButton* button, bool bySpace)
    {
        buttonHold_.reset(new TypeAhead(button, TypeAhead::Kind::Click));
        ++buttonHolds_;
        buttonHold_->button_ = button;
        clicking_ = false;
        holdBySpace_ = bySpace;
        // Connected after the window's own handlers, so it runs once the click did all it does.
        connect(button, &QAbstractButton::clicked, this, [this, hold = buttonHold_.get()] {
            if (buttonHold_.get() == hold) buttonHold_.reset();
        }, Qt::SingleShotConnection);
        connect(button, &QAbstractButton::released, this, [this, hold = buttonHold_.get()] {
            if (buttonHold_.get() != hold) return;
            clicking_ = true;
            endUnlessClicked(buttonHolds_, std::max(deliveryDepth(), 1));
        }, Qt::SingleShotConnection);
    }

    // How deep in the delivery of events the program is now.
    static int deliveryDepth() { return QObjectPrivate::get(qApp)->threadData.loadRelaxed()->scopeLevel; }

    // A click comes right behind its release, while the event that released the button is delivered, and the hold
    // lasts until the click has done all it does. A release whose event was delivered without a click (the focus
    // left the button, Esc, the button disabled) ends the hold: nothing that it waits for comes any more.
    void endUnlessClicked(int holdNumber, int releasedAt, int afterMs = 0)
    {
        QTimer::singleShot(afterMs, this, [this, holdNumber, releasedAt] {
            if (!buttonHold_ || buttonHolds_ != holdNumber) return;  // clicked, and done
            // Run inside the release's event: what the click does runs a loop of its own (a box it shows).
            if (deliveryDepth() > releasedAt) return endUnlessClicked(holdNumber, releasedAt, 20);
            buttonHold_.reset();
        });
    }

    QWindowSystemEventHandler* previous_;
    std::vector<Key> left_;  // left by holds that ended, or addressed to no window that takes keys
    bool typingLeft_ = false;
    std::unique_ptr<TypeAhead> buttonHold_;
    bool clicking_ = false;
    bool holdBySpace_ = false;  // the button hold's press is Space's, which lasts until its release
    const bool repeatsWithoutRelease_;  // the X server sends no release between a held key's repeats
    struct Down {
        quint32 pressedAt;  // the X time of its press
        bool repeated;
    };
    std::map<quint32, Down> down_;  // the keys down, as the window system's presses and releases say
    bool heardTheKeyboard_ = false;  // the X server tells the keyboard's own presses
    std::map<quint32, std::vector<quint32>> keyboardPresses_;  // by key code: the X times of its latest presses
    int buttonHolds_ = 0;  // button holds begun: names the current one
    quint64 keysRead_ = 0;  // keys read from the window system so far: each key's place in the order typed
    Delivered delivered_;
    std::map<int, QPointer<QWindow>> pressed_;  // keys whose press was delivered, each to its window, until released
    struct Press {
        QPointer<QWindow> window;
        QPointer<QWidget> control;
        bool acted;  // the press did what it does once: see pressActs()
    };
    std::map<int, Press> heldDown_;  // where each key down was pressed, as delivered: where its repeats may go
    std::map<QWidget*, QPointer<QWidget>> shownOver_;  // modal windows without a parent: the window under each
    QPointer<QWidget> leavingWithFocus_;  // a modal window leaving the screen that had the focus
    std::optional<Reader> reader_;  // the key the accessibility bridge holds
    int readerQuestions_ = 0;
    static constexpr int kReaderPatienceMs = 2000;
    QWindow* gone_ = nullptr;
};

TypeAhead::TypeAhead(QWidget* typedInto) : TypeAhead(typedInto, Kind::Command) {}

TypeAhead::TypeAhead(QWidget* typedInto, Kind kind)
    : typedInto_(typedInto ? typedInto->window() : nullptr), kind_(kind), activates_(QGuiApplication::focusWindow())
{
    Keyboard& keyboard = Keyboard::instance();
    if (kind_ != Kind::Delivery) {
        // What was typed ahead of the holds begun before this one goes first to what this one opens.
        held_ = keyboard.takeFromOuter(nullptr);
        const std::vector<Key> left = keyboard.takeLeft();
        held_.insert(held_.end(), left.begin(), left.end());
    }
    keyboard.holds.push_back(this);
    if (kind_ == Kind::Command) keyboard.filterFirst();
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
    window->setWindowModality(Qt::ApplicationModal);
    window->show();  // followed from here on
    if (!window_ && state_ == State::Holding) window_ = window;
    window->activateWindow();
    releaseOnceFocused();  // where the platform gives the focus at once
    return window->isVisible();
}

bool TypeAhead::follows() const { return window_ && window_->isVisible(); }

bool TypeAhead::takes(QWindow* addressedTo) const
{
    if (state_ != State::Holding) return false;
    QWindow* w = addressedTo ? addressedTo : QGuiApplication::focusWindow();
    if (!w) return true;  // typed while no window has the focus
    // A window's menus are its own, but for a button's click (a menu it opens answers the keys).
    while (kind_ == Kind::Command && w->type() == Qt::Popup && w->transientParent()) w = w->transientParent();
    if (!w->isVisible() || blocked(w)) return true;  // a window that is gone, such as the menu just chosen from
    if (window_ && w == window_->windowHandle()) return true;  // the new window's, before it has the focus
    return typedInto_ && w == typedInto_->windowHandle();
}

bool TypeAhead::takesSentTo(const QWidget* receiver) const
{
    // Keys sent straight to the old window's controls (read by a loop of its own while the new window is made).
    return state_ == State::Holding && kind_ == Kind::Command && typedInto_ && receiver->window() == typedInto_;
}

void TypeAhead::releaseOnceFocused()
{
    if (state_ != State::Holding && state_ != State::Reached) return;
    if (window_ && !window_->isVisible()) {  // closed: the next window shown is followed
        window_ = nullptr;
        state_ = State::Holding;
    }
    if (!hasFocus(window_) || (state_ == State::Reached && held_.empty())) return;
    state_ = State::Typing;
    focusFirstControl(window_, Qt::TabFocusReason);
    // One key at a time: a key that opens a box gives it the rest, one that closes the window leaves the rest held.
    const QPointer<QWidget> window = window_;
    while (!held_.empty() && window && window->isVisible()) {
        const Key key = held_.front();
        held_.erase(held_.begin());
        Keyboard::instance().type(window->windowHandle(), key);
    }
    if (state_ != State::Typing) return;  // ended meanwhile
    if (window && window->isVisible()) {
        state_ = State::Reached;
    } else {
        window_ = nullptr;
        state_ = State::Holding;
    }
}

void TypeAhead::end()
{
    if (state_ == State::Over) return;
    state_ = State::Over;
    Keyboard::instance().passOn(this, std::exchange(held_, {}));
}

void queueKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key, modifiers, text);
}

void queueFocusLost()
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::AsynchronousDelivery>(nullptr, Qt::ActiveWindowFocusReason);
}

}  // namespace fw::ui
