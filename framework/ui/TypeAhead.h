#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace fw::ui {

// The keys a clerk types while a window opens, between choosing it and its having the focus: those that reach the
// window that was active would be lost there, as the new modal window blocks it. Held from construction, they are
// handed, in order, to the control of the new window that has the focus once it has it; what is typed after the
// window shows waits until then and goes to it too. Mouse input to the old window is dropped meanwhile, so nothing
// else starts while the window opens.
//   TypeAhead typeAhead(owner);  window = create(…);  if (typeAhead.showModal(window)) window->exec();
class TypeAhead : public QObject {
public:
    // Holds what is typed into `typedInto`'s window; nothing when it is null.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead() override;
    // Shows `window` application-modal and active and hands it what was held. What the window system delivered
    // before is read first, while the old window still takes it (a blocked window's keys are dropped before anyone
    // sees them); what comes after stays queued until `window` has the focus, so it goes there. False when the
    // window closed itself meanwhile (a held key, a message of its own).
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
