#pragma once
#include <QString>

class QLineEdit;

// Edit masks as the system writes them: '#' is a digit place, every other character a literal that is stored.
namespace fw::ui::masks {

inline const QString CPF = QStringLiteral("###.###.###-##");
inline const QString CNPJ = QStringLiteral("##.###.###/####-##");
inline const QString CEP = QStringLiteral("#####-###");
inline const QString Data = QStringLiteral("##/##/####");
inline const QString ChaveImovel = QStringLiteral("#.###.###.####.####");

// The same mask in Qt's input-mask language (digit places required, blanks shown as ' ').
QString toInputMask(const QString& mask);
// True when none of the mask's digit places holds a typed character.
bool isEmpty(const QString& text, const QString& mask);
// The digits of `text`.
QString digits(const QString& text);
// Lays the digits of `text` into the mask's places in order; places left over get `fill`.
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
