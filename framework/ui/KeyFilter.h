#pragma once
#include <QChar>

class QKeyEvent;
class QWidget;

namespace fw::ui {

// Key filters of the number and money edits: a typed key passes as it is or becomes the null character.
// Digits, backspace and Enter pass; money edits also take the decimal comma. Pasted text is not filtered:
// it is read as a whole when the edit is left.
QChar numberKey(QChar key);
QChar moneyKey(QChar key);
// Codes of letters and digits (an alphanumeric CNPJ): digits, ASCII letters of either case, backspace and Enter.
QChar alphanumericKey(QChar key);
// The same with the minus sign, for the data edits of amounts and numbers that may be negative.
QChar signedNumberKey(QChar key);
QChar signedMoneyKey(QChar key);

using KeyFilterFunction = QChar (*)(QChar);

// Whether a key press types a character the filter refuses (keys that type nothing always pass).
bool swallowsKey(const QKeyEvent& event, KeyFilterFunction filter);
// Applies a filter to every key press reaching `editor`.
void installKeyFilter(QWidget* editor, KeyFilterFunction filter);

}  // namespace fw::ui
