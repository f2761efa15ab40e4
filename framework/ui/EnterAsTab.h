#pragma once
#include <QObject>

class QWidget;

namespace fw::ui {

// Key preview of the system's windows: Enter in any control of `window` moves the focus to the next control
// in tab order, as Tab does; the key still reaches the control, so its own Enter handling runs as well
// (but a memo's text, which it would break).
// The filter lives as long as the window.
void installEnterAsTab(QWidget* window);
// Dynamic property of a control that keeps Enter for itself (a memo that breaks the line).
inline constexpr char kEnterBreaksLine[] = "enterBreaksLine";

}  // namespace fw::ui
