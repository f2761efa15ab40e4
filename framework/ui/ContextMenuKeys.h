#pragma once

class QAction;
class QWidget;

namespace fw::ui {

// The keyboard's way to the right-click menus: the context-menu key and Shift+F10 open, at the focused control,
// the menu a right click offers for the record there: the menu of the nearest control around the focus (the
// focused one included) that shows a menu of its own; when none does, the menu of the window's keyboard-menu
// control (setKeyboardMenuControl), else the focused control's own (an edit's Cut/Copy/Paste). The menu opens with
// its first item chosen, so Return takes it.
// Installed once for the whole program; the windows that offer such menus call it.
void installContextMenuKeys();

// The control whose right-click menu the keys open in its window when the focus is on nothing with a menu (a tool
// button that never takes the focus).
void setKeyboardMenuControl(QWidget* control);

// The window's main printout: Ctrl+P runs `action` from anywhere in the window, and its menu shows the key.
void setMainPrintout(QWidget* window, QAction* action);

}  // namespace fw::ui
