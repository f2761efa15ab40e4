#pragma once
#include <QString>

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

}  // namespace fw::ui::masks
