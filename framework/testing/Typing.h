#pragma once
#include <QString>
#include <Qt>

class QWidget;

namespace fw::testing {

// Shows `window` and makes it the active one, as the clerk sees it.
void showActive(QWidget* window);
// What a clerk does with the keyboard: from the control before `control` in the Tab order, Tab into `control`,
// type `keys` key by key, and Tab out. False when Tab did not reach `control` (nothing is typed then).
bool typeInto(QWidget* control, const QString& keys);
// Presses `key` in `control` with the focus there; the class of the modal dialog or popup it opened (closed
// again), empty when it opened none.
QString openedBy(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace fw::testing
