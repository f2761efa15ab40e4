#pragma once

class QWidget;

namespace fw::ui {

// Key preview of the system's windows, the one Enter handler of every window:
// - Enter on a focused push or tool button presses it;
// - Enter in any other control moves the focus to the next control in tab order, as Tab does, and the key still
//   reaches the control, so its own Enter handling runs as well (a search box chooses, a line edit finishes);
//   it goes no further up, so no dialog presses a default button behind the clerk's back;
// - a date or spin edit counts as one control (its inner text box is skipped); grids keep Enter for themselves
//   (they open their row), and so does a memo marked with kEnterBreaksLine while it can be edited.
// The filter lives as long as the window.
void installEnterAsTab(QWidget* window);
// Whether Enter on `control` does a thing once (presses a button, opens a grid's row, or whatever a window without
// this handler does with it), rather than moving on to the next control or breaking a memo's line.
bool enterActs(const QWidget* control);
// Dynamic property of a control that keeps Enter for itself (a memo that breaks the line).
inline constexpr char kEnterBreaksLine[] = "enterBreaksLine";
// Dynamic property of a control Tab stops at and Enter passes by: the "..." button that opens a search for the
// edit beside it, so Enter in the edit still goes on to the next field.
inline constexpr char kPassedByEnter[] = "passedByEnter";

}  // namespace fw::ui
