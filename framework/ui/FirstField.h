#pragma once

class QWidget;

namespace fw::ui {

// Where a dialog's typing goes when it opens: the first field in Tab order, visible and enabled, that the clerk
// types into (a text, date or number edit, a memo, a spin box, an editable list); null when the window has none.
QWidget* firstField(QWidget* window);
// Whether the clerk types into `w`: a text, date or number edit, a memo, a spin box or an editable list that is not
// read-only (the text box inside a spin box or list counts as the box). A read-only box a search fills is not one.
bool isTypingField(const QWidget* w);
// Whether `w` is a box that only shows its value: a read-only edit, memo or spin box.
bool isReadOnlyBox(const QWidget* w);
// Puts the focus in the window's first field, or else on its first control Tab stops at that is not a read-only box
// (the "..." search of such a box); false when it has no control Tab stops at.
bool focusFirstField(QWidget* window);

}  // namespace fw::ui
