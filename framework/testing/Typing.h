#pragma once
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace fw::testing {

// Shows `window` and makes it the active one, as the clerk sees it.
void showActive(QWidget* window);
// What a clerk does with the keyboard: from the control before `control` in the Tab order, Tab into `control`,
// type `keys` key by key, and Tab out. False when Tab did not reach `control` (nothing is typed then).
bool typeInto(QWidget* control, const QString& keys);
// Presses `key` in `control` with the focus there; the class of the modal dialog or popup it opened (closed
// again), empty when it opened none.
QString openedBy(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Presses and releases `key` as the window system delivers it to `window` (to the focus window when null): queued
// and read by the event loop, through the handler that holds keys typed ahead. Returns once it was handed over.
void typeAsTheWindowSystem(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                           const QString& text = {});

}  // namespace fw::testing
