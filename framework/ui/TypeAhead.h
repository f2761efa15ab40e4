#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

namespace fw::ui {

// The keys a clerk types while a window opens, between choosing it and its having the focus, reach that window in
// the order typed. The window system addresses each key to the window that has the focus when the program reads
// it, and reads all that waits at once: keys typed right after the choice are addressed to the old window, which
// the new modal window blocks, and Qt drops keys of a blocked window before any event filter sees them. So from
// construction every key addressed to the old window, to a blocked one or to the new one before it has the focus is
// taken where the window system hands it over and held, as are keys sent straight to the old window's controls
// (read by a loop of its own while the window is made); once the new window has the focus they are typed into it,
// as if it had been there at once. Held keys are dropped if it closes first. Mouse input to the old window is
// dropped meanwhile, so nothing else starts while the window opens.
//   TypeAhead typeAhead(owner);  window = create(…);  if (typeAhead.showModal(window)) window->exec();
class TypeAhead : public QObject {
public:
    // Holds what is typed into `typedInto`'s window; nothing when it is null.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead() override;
    // Shows `window` application-modal and active; what was held and what comes until it has the focus is typed
    // into it then. False when the window closed itself meanwhile.
    bool showModal(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Interceptor;
    struct Key {
        int type, key, modifiers;
        QString text;
        bool autoRepeat;
        int count;
        unsigned long timestamp;
    };
    // Whether a key the window system addresses to `addressedTo` (the focus window when null) is the new window's.
    bool takesKeysOf(QWindow* addressedTo) const;
    void take(const Key& key);  // held until the new window has the focus, typed into it from then on
    void type(const Key& key);
    void releaseOnceFocused();
    void stopHolding();
    QPointer<QWidget> typedInto_;
    QPointer<QWidget> window_;
    std::unique_ptr<Interceptor> interceptor_;
    std::vector<Key> held_;
    bool holding_ = false;
    bool shown_ = false;
};

}  // namespace fw::ui
