/*
 * Turns a string of digits into alternating bar and space widths and paints the bars from them.
 * Each pair of digits shares ten elements: the first digit sets the bars, the second the spaces
 * between them.
 */
#include "framework/report/BarCode.h"
#include <QPainter>

namespace fw::report {
namespace {
constexpr int kNarrow = 1;
constexpr int kWide = 3;
// Per digit, which of its five elements are wide.
const char* const kPatterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
}  // namespace

QVector<int> interleaved2of5Widths(const QString& digits)
{
    // Digits are encoded in pairs, so an odd count cannot be represented. The loop below also
    // rejects non-ASCII digits, which isDigit() accepts but which would index outside the pattern
    // table.
    if (digits.isEmpty() || digits.size() % 2 != 0) return {};
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9') return {};
    QVector<int> widths{kNarrow, kNarrow, kNarrow, kNarrow};
    widths.reserve(4 + digits.size() * 5 + 3);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const char* bars = kPatterns[digits[i].unicode() - '0'];
        const char* spaces = kPatterns[digits[i + 1].unicode() - '0'];
        // For "12" the patterns wnnnw and nwnnw interleave to 3 1, 1 3, 1 1, 1 1, 3 3: 18 units.
        for (int k = 0; k < 5; ++k) {
            widths.append(bars[k] == 'w' ? kWide : kNarrow);
            widths.append(spaces[k] == 'w' ? kWide : kNarrow);
        }
    }
    widths << kWide << kNarrow << kNarrow;
    return widths;
}

void paintInterleaved2of5(QPainter& painter, const QRectF& rect, const QString& digits)
{
    const QVector<int> widths = interleaved2of5Widths(digits);
    if (widths.isEmpty()) return;
    // "12" totals 27 units: 4 for the start, 18 for the pair, 5 for the stop.
    int units = 0;
    for (int w : widths) units += w;
    const qreal unit = rect.width() / units;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    int position = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // Bars at even positions; edges are computed from the unit count so rounding does not accumulate.
        if (i % 2 == 0)
            painter.drawRect(QRectF(rect.left() + position * unit, rect.top(), widths[i] * unit, rect.height()));
        position += widths[i];
    }
    painter.restore();
}

}  // namespace fw::report
