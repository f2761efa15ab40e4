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
// keys typed right after choosing a window, or after the key that opens a box, are addressed to the old window,
// which the new modal one blocks, and Qt drops keys of a blocked window before any event filter sees them. So a
// hold takes, where the window system hands them over, the keys addressed to the old window and its menus, and to
// the new window before it has the focus; once the new window has the focus they are typed into it, as if it had
// been there at once, and the hold is over. Keys addressed to any other window (a box shown meanwhile) are that
// window's. A hold begun while another holds (a question asked while a window is made) takes over what that one
// held; what a hold has left when its window closes, or when it ends before its window shows, goes on to the hold
// around it, or else to the window that has the focus next. Mouse input to the old window is dropped meanwhile.
// Any modal window that closes leaves the focus with the window it was shown over, whatever the window system does.
//   TypeAhead typeAhead(owner);  window = create(…);  if (typeAhead.showModal(window)) window->exec();
class TypeAhead {
public:
    // Holds what is typed into `typedInto`'s window (or nowhere, when it is null) from now on.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead();  // ends the hold: what is left goes on
    TypeAhead(const TypeAhead&) = delete;
    TypeAhead& operator=(const TypeAhead&) = delete;

    // Shows `window` application-modal and active; what was held and what comes until it has the focus is typed
    // into it then. False when the window closed itself meanwhile.
    bool showModal(QWidget* window);
    // A box or prompt over the active window, shown with what was typed ahead and run; its exec() result.
    static int exec(QDialog& box);
    // From now on what is typed while a button a key pressed shows its press (an Alt letter, a box's letter) goes to
    // what its click opens (a box takes it), or to the button's window once it clicked. Called by the application.
    static void holdWhileButtonsClick();

    struct Key {
        int type, key, modifiers;
        QString text;
        bool autoRepeat;
        int count;
        unsigned long timestamp;
    };

private:
    friend class Keyboard;
    enum class State { Holding, Typing, Over };
    // Whether a key the window system addresses to `addressedTo` (the focus window when null) is held here.
    bool takes(QWindow* addressedTo) const;
    bool takesSentTo(const QWidget* receiver) const;
    bool windowClosed() const;
    // Types what is held into the window once it has the focus; passes it on once the window closed.
    void releaseOnceFocused();
    void end();
    static void type(QWindow* window, const Key& key);
    QPointer<QWidget> typedInto_;
    QPointer<QWidget> window_;
    QPointer<QAbstractButton> button_;  // a button whose animated click this hold waits for
    std::vector<Key> held_;
    State state_ = State::Holding;
    bool shown_ = false;
};

// A key queued as the window system queues it: read with the others when the event loop next runs, and handed over
// as the platform hands keys (to the window that has the focus then when `window` is null). How tests without a
// display type along the clerk's path.
void queueKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {});

}  // namespace fw::ui
