#include "framework/ui/EditMask.h"

namespace fw::ui::masks {

QString toInputMask(const QString& mask)
{
    QString out;
    for (const QChar c : mask) {
        if (c == QLatin1Char('#')) out += QLatin1Char('9');
        else if (QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c)) out += QLatin1Char('\\') + c;
        else out += c;
    }
    return out + QStringLiteral("; ");
}

bool isEmpty(const QString& text, const QString& mask)
{
    for (int i = 0; i < text.size(); ++i) {
        const bool place = i >= mask.size() || mask[i] == QLatin1Char('#');
        if (place && !text[i].isSpace()) return false;
    }
    return true;
}

QString digits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

QString fill(const QString& text, const QString& mask, QChar fillChar)
{
    const QString d = digits(text);
    QString out;
    int next = 0;
    for (const QChar c : mask) {
        if (c == QLatin1Char('#')) out += next < d.size() ? d[next++] : fillChar;
        else out += c;
    }
    return out;
}

}  // namespace fw::ui::masks
