#pragma once
#include <QEvent>
#include <QPointer>
#include <QString>
#include <vector>

class QAbstractButton;
class QDialog;
class QWidget;
class QWindow;

namespace fw::ui {

// The keys a clerk types ahead reach the window or box they were typed for, in the order typed. The window system
// addresses each key to the window that has the focus when the program reads it, and reads all that waits at once:
// keys typed right after the key that opens a window are addressed to the old window, which the new modal one
// blocks, or to the menu just chosen, which is gone; Qt drops such keys before any event filter sees them.
// The rule, in one place: while a command runs (a key's delivery, a button's click begun by a key, a menu's window,
// a box of the message service), keys addressed to a window that is gone or blocked, or to the command's own window,
// are held. A window shown meanwhile (exec() or show(), whoever calls it) is followed: once it has the focus what
// was held is typed into it, one key at a time, as if it had been there at once; a key that closes it leaves the
// rest held for the next window shown or, when the command ends, for the window that has the focus then. Outside
// commands a key addressed to a window that is gone or blocked goes to the window that has the focus. A key whose
// press was delivered has its release delivered as it comes, to the same control. Mouse input to a command's own
// window is dropped while it holds. A modal window that had the focus leaves it, when it closes, with the window it
// was shown over.
//   TypeAhead typeAhead(owner);  window = create(…);  if (typeAhead.showModal(window)) window->exec();
class TypeAhead {
public:
    // Holds what is typed into `typedInto`'s window (or nowhere, when it is null) from now on.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead();  // ends the hold: what is left goes on
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

    // Shows `window` application-modal and active; it is followed as any window shown meanwhile. False when the
    // window closed itself meanwhile.
    bool showModal(QWidget* window);
    // A box or prompt over the active window, shown with what was typed ahead and run; its exec() result.
    static int exec(QDialog& box);
    // From now on a button's click a key began (an Alt letter, a box's letter, Space) is a command from the press
    // to the end of what the click does. Called by the application.
    static void holdWhileButtonsClick();

    struct Key {
        int type, key, modifiers;
        QString text;
        bool autoRepeat;
        int count;
        unsigned long timestamp;
        quint64 order = 0;  // its place among the keys read, in the order typed
    };

private:
    friend class Keyboard;
    enum class State { Holding, Typing, Reached, Over };
    enum class Kind { Command, Delivery, Click };
    TypeAhead(QWidget* typedInto, Kind kind);
    // Whether a key the window system addresses to `addressedTo` (the focus window when null) is held here.
    bool takes(QWindow* addressedTo) const;
    bool takesSentTo(const QWidget* receiver) const;
    bool follows() const;
    // Types what is held into the followed window once it has the focus; holds again once it closed.
    void releaseOnceFocused();
    void end();
    QPointer<QWidget> typedInto_;
    QPointer<QWidget> window_;          // the window shown meanwhile, followed
    QPointer<QAbstractButton> button_;  // a button whose animated click this hold waits for
    std::vector<Key> held_;
    State state_ = State::Holding;
    Kind kind_;
    bool activates_;  // the program had the focus when the command began
};

// A key queued as the window system queues it: read with the others when the event loop next runs, and handed over
// as the platform hands keys (to the window that has the focus then when `window` is null). How tests without a
// display type along the clerk's path.
void queueKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {});
// The window system's word that the program lost the focus, queued as it queues it when it heard of no window of the
// program taking the focus within its wait: how tests tell such a late word from the X server's own focus.
void queueFocusLost();

}  // namespace fw::ui
