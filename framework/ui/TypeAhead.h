#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace fw::ui {

// The keys a clerk types while a window opens, between choosing it and its having the focus. Those the window system
// still holds wait until the new window has the focus, so it hands them to that window: handed to the old one, which
// the new modal window blocks, they would be dropped before any filter sees them. Those that reach the old window
// before it is blocked (typed while the window is made and read by a loop of its own) are held from construction
// and handed, in order, to the control of the new window that has the focus once it has it. Mouse input to the old
// window is dropped meanwhile, so nothing else starts while the window opens.
//   TypeAhead typeAhead(owner);  window = create(…);  if (typeAhead.showModal(window)) window->exec();
class TypeAhead : public QObject {
public:
    // Holds what is typed into `typedInto`'s window; nothing when it is null.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead() override;
    // Shows `window` application-modal and active, waits (at most half a second) for it to have the focus with the
    // keys of the window system left queued, and hands it what was held. False when the window closed itself
    // meanwhile (a message of its own, a timer).
    bool showModal(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awaitFocus(QWidget* window);
    void deliver(QWidget* window);
    QPointer<QWidget> typedInto_;
    std::vector<std::unique_ptr<QEvent>> held_;
    bool holding_ = false;
};

}  // namespace fw::ui
