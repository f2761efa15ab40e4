#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace fw::ui {

// The keys a clerk types while a window opens, between choosing it and its showing: those that reach the window that
// was active would be lost there. Held from construction, they are handed, in order, to the control of the new
// window that has the focus once it is shown. Mouse input to the old window is dropped meanwhile, so nothing else
// starts while the window opens.
//   TypeAhead typeAhead(owner);  window = create(…);  typeAhead.deliverTo(window);  window->exec();
class TypeAhead : public QObject {
public:
    // Holds what is typed into `typedInto`'s window; nothing when it is null.
    explicit TypeAhead(QWidget* typedInto);
    ~TypeAhead() override;
    // Hands all that was held to `window`'s focused control just after it is shown.
    void deliverTo(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliver();
    QPointer<QWidget> typedInto_;
    QPointer<QWidget> window_;
    std::vector<std::unique_ptr<QEvent>> held_;
    bool holding_ = false;
};

}  // namespace fw::ui
