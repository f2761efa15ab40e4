#pragma once

class QWidget;

namespace fw::testing {

class XKeyboard;

// The window system's focus is on `window` (a box, a form), which takes the keys typed now.
bool hasTheFocus(const QWidget* window);
// Whether every key typed so far has been read: a key typed now on `keyboard` (F12, which nothing in the program
// answers) reaches `window`, which has the focus, after all of them.
bool allTypedSoFarReached(QWidget* window, XKeyboard& keyboard);

}  // namespace fw::testing
