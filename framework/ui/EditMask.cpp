/*
 * Turns the system's own masks into Qt input masks, lays text into their places, and measures how
 * wide a box must be to show its mask whole. The text functions need only strings. The width
 * functions start from the box: they take the code mask kept in its dynamic property or else its
 * input mask, build a sample text from it and measure that in the box's font. The property must be
 * set before the box is fitted, because the fit reads it back.
 */
#include "framework/ui/EditMask.h"
#include <QLineEdit>
#include <algorithm>

namespace fw::ui::masks {

namespace {

constexpr QChar kDigitPlace = QLatin1Char('#');
constexpr QChar kCodePlace = QLatin1Char('A');

bool isPlace(QChar c) { return c == kDigitPlace || c == kCodePlace; }

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Plain A to Z only: an accented letter such as "À" fits no place, so fill steps over it.
bool isLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

bool fits(QChar place, QChar c) { return isDigit(c) || (place == kCodePlace && isLetter(c)); }

}  // namespace

QString toInputMask(const QString& mask)
{
    // Qt's '>' turns every letter typed after it into a capital and leaves digits alone.
    QString out = mask.contains(kCodePlace) ? QStringLiteral(">") : QString();
    // A literal that Qt would read as a place or a mark goes out behind a backslash.
    for (const QChar c : mask) {
        if (c == kDigitPlace) out += QLatin1Char('9');
        else if (c == kCodePlace) out += QLatin1Char('N');
        else if (QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\").contains(c)) out += QLatin1Char('\\') + c;
        else out += c;
    }
    // The blank after the semicolon is a space, which isEmpty takes for an untyped place.
    return out + QStringLiteral("; ");
}

bool isEmpty(const QString& text, const QString& mask)
{
    for (int i = 0; i < text.size(); ++i) {
        // Text running past the mask's end counts as typed.
        const bool place = i >= mask.size() || isPlace(mask[i]);
        if (place && !text[i].isSpace()) return false;
    }
    return true;
}

QString fill(const QString& text, const QString& mask, QChar fillChar)
{
    QString out;
    // Moves only forward, so a skipped character is lost to later places: with "###", "1a2" gives
    // "120".
    qsizetype next = 0;
    for (const QChar place : mask) {
        if (!isPlace(place)) {
            out += place;
            continue;
        }
        while (next < text.size() && !fits(place, text[next])) ++next;
        out += next < text.size() ? text[next++].toUpper() : fillChar;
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
            // An escaped character is a literal, even one that otherwise marks a place.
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
    // An empty text leaves the fill character in each place: "###.###.###-##" is measured as
    // "000.000.000-00".
    if (!codes.isEmpty()) return fill(QString(), codes);
    return edit->inputMask().isEmpty() ? QString() : widestOfInputMask(edit->inputMask());
}

void fitToMask(QLineEdit* edit)
{
    const QString widest = widestOfMask(edit);
    // Only ever raises the minimum, so fitting again at each show keeps a wider one set elsewhere.
    if (!widest.isEmpty()) edit->setMinimumWidth(std::max(edit->minimumWidth(), widthToShow(edit, widest)));
}

void holdsCodes(QLineEdit* edit, const QString& mask)
{
    edit->setProperty(kCodeMask, mask);
    fitToMask(edit);
}

}  // namespace fw::ui::masks
