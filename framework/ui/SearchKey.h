#pragma once
#include <functional>

class QAbstractButton;
class QWidget;

namespace fw::ui {

// F4 or Alt+Down in `field` runs `open` when `opens` allows it (a search, a calendar), as they open a combo box's
// list.
void onOpenKeys(QWidget* field, std::function<bool()> opens, std::function<void()> open);
// The "..." button that opens the search for `field`: the keys press it while it can be pressed, and its tip
// says so.
void opensSearch(QWidget* field, QAbstractButton* search);

}  // namespace fw::ui
