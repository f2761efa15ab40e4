#include "framework/ui/EditMask.h"
#include <QLineEdit>
#include <algorithm>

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

QString widestOfInputMask(const QString& inputMask)
{
    static const QString digitPlaces = QStringLiteral("90DdHhBb#");
    static const QString letterPlaces = QStringLiteral("AaNnXx");
    static const QString caseMarks = QStringLiteral("<>!");
    const QString places = inputMask.section(QLatin1Char(';'), 0, 0);
    QString out;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QChar c = places[i];
        if (c == QLatin1Char('\\')) {
            if (++i < places.size()) out += places[i];
        } else if (digitPlaces.contains(c)) {
            out += QLatin1Char('0');
        } else if (letterPlaces.contains(c)) {
            out += QLatin1Char('M');
        } else if (!caseMarks.contains(c) && c != QLatin1Char('[') && c != QLatin1Char(']') && c != QLatin1Char('{') &&
                   c != QLatin1Char('}')) {
            out += c;
        }
    }
    return out;
}

int widthToShow(const QLineEdit* edit, const QString& text)
{
    // What the box's own size takes besides the 17 characters it is made for: frame, margins.
    const QFontMetrics metrics = edit->fontMetrics();
    const int besidesText = edit->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    constexpr int kCursor = 1;
    return metrics.horizontalAdvance(text) + besidesText + kCursor;
}

QString widestOfMask(const QLineEdit* edit)
{
    const QString codes = edit->property(kCodeMask).toString();
    if (!codes.isEmpty()) return fill(QString(), codes);
    return edit->inputMask().isEmpty() ? QString() : widestOfInputMask(edit->inputMask());
}

void fitToMask(QLineEdit* edit)
{
    const QString widest = widestOfMask(edit);
    if (!widest.isEmpty()) edit->setMinimumWidth(std::max(edit->minimumWidth(), widthToShow(edit, widest)));
}

void holdsCodes(QLineEdit* edit, const QString& mask)
{
    edit->setProperty(kCodeMask, mask);
    fitToMask(edit);
}

}  // namespace fw::ui::masks
