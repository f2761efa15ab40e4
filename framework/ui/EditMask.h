#pragma once
#include <QString>

class QLineEdit;

// Edit masks as the system writes them: '#' is a digit place, 'A' a place for a digit or a capital letter (a small
// letter typed there becomes a capital), every other character a literal that is stored.
namespace fw::ui::masks {

inline const QString CPF = QStringLiteral("###.###.###-##");
// Twelve letters or digits and two check digits: the numeric CNPJ and the alphanumeric one given since July 2026.
inline const QString CNPJ = QStringLiteral("AA.AAA.AAA/AAAA-##");
inline const QString CEP = QStringLiteral("#####-###");
inline const QString Data = QStringLiteral("##/##/####");
inline const QString ChaveImovel = QStringLiteral("#.###.###.####.####");

// The same mask in Qt's input-mask language (places required, blanks shown as ' ', letters turned to capitals).
QString toInputMask(const QString& mask);
// True when none of the mask's places holds a typed character.
bool isEmpty(const QString& text, const QString& mask);
// Lays the characters of `text` that fit the mask's places into them in order (a letter in capitals), skipping
// those that do not fit the next place; places left over get `fill`.
QString fill(const QString& text, const QString& mask, QChar fillChar = QLatin1Char('0'));

// The widest text a box with Qt's input mask `inputMask` shows: a digit or a capital in each place, the literals
// as they are.
QString widestOfInputMask(const QString& inputMask);
// The width `edit` needs to show `text` whole, with its frame, margins and cursor.
int widthToShow(const QLineEdit* edit, const QString& text);
// Dynamic property of a box that holds codes of a mask a search fills rather than the keys: the mask.
inline constexpr char kCodeMask[] = "codeMask";
// Marks `edit` as holding codes of `mask` (kCodeMask) and fits it to them (fitToMask).
void holdsCodes(QLineEdit* edit, const QString& mask);
// The widest text `edit` shows by its mask: a code of the mask it holds (kCodeMask) or else its input mask at its
// widest; empty when it has neither.
QString widestOfMask(const QLineEdit* edit);
// Keeps `edit` wide enough to show its whole mask, however its window is laid out (the desktop does it to every
// box of a dialog as it is shown, as its font is then known).
void fitToMask(QLineEdit* edit);

}  // namespace fw::ui::masks
