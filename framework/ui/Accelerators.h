#pragma once
#include <QChar>
#include <QString>

class QWidget;

namespace fw::ui {

// The letter after the single "&" of a caption, in capitals ("&&" is a plain ampersand); null when there is none.
QChar acceleratorOf(const QString& caption);

// Gives every control of `window` an Alt letter of its own: a button, a group box or a label that leads to a
// control whose letter an earlier one holds takes the next free letter of its caption, or none when all are
// held. Controls marked with kKeepsAccelerator come first, then the others in tab order; the titles of the
// window's pages keep theirs.
void giveDistinctAccelerators(QWidget* window);
// Dynamic property of a control whose letter the others give way to (the record buttons).
inline constexpr char kKeepsAccelerator[] = "keepsAccelerator";

}  // namespace fw::ui
