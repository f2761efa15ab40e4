#pragma once

class QAbstractButton;
class QWidget;

namespace fw::ui {

// The "..." button that opens the search for `field`: F4 or Alt+Down in the field presses it, as they open a
// combo box's list, and its tip says so.
void opensSearch(QWidget* field, QAbstractButton* search);

}  // namespace fw::ui
