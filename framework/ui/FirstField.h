#pragma once

class QWidget;

namespace fw::ui {

// Where a dialog's typing goes when it opens: the first field in Tab order, visible and enabled, that the clerk
// types into (a text, date or number edit, a memo, a spin box, an editable list) or whose value a search fills
// (a read-only edit Tab stops at); null when the window has none.
QWidget* firstField(QWidget* window);
// Whether the clerk types into `w`: a text, date or number edit, a memo, a spin box or an editable list (the text box
// inside a spin box or list counts as the box).
bool isTypingField(const QWidget* w);
// Puts the focus in the window's first field, or else on its first control Tab stops at; false when it has neither.
bool focusFirstField(QWidget* window);

}  // namespace fw::ui
