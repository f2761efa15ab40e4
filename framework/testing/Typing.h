#pragma once
#include <QString>

class QWidget;

namespace fw::testing {

// Shows `window` and makes it the active one, as the clerk sees it.
void showActive(QWidget* window);
// What a clerk does with the keyboard: from the control before `control` in the Tab order, Tab into `control`,
// type `keys` key by key, and Tab out. False when Tab did not reach `control` (nothing is typed then).
bool typeInto(QWidget* control, const QString& keys);

}  // namespace fw::testing
