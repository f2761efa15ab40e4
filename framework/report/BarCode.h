#pragma once
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// Interleaved 2 of 5, the bar code of bank payment documents (44 digits), drawn as bars.
namespace fw::report {

// The bars of a bank's 44-digit code: narrow bars of 0,254 mm, wide bars three times as wide, 13 mm tall,
// with at least 5 mm of white on either side for the reader.
constexpr qreal kNarrowBarMm = 0.254;
constexpr qreal kBarHeightMm = 13;
constexpr qreal kQuietZoneMm = 5;
// Width of the bars of `digitCount` digits: start (4 narrow), 9 units a digit, stop (wide, narrow, narrow).
constexpr qreal interleaved2of5WidthMm(int digitCount, qreal narrow = kNarrowBarMm) { return (9 + 9 * digitCount) * narrow; }
// The box of a bank code's bars with its left edge at `left`.
inline QRectF bankBarsRect(qreal left, qreal top) { return QRectF(left, top, interleaved2of5WidthMm(44), kBarHeightMm); }

// Widths of the alternating bar, space, bar … elements from the start pattern to the stop pattern,
// in narrow units (1 narrow, 3 wide). Empty when the text is not an even count of digits.
QVector<int> interleaved2of5Widths(const QString& digits);
// Paints the bars in black, filling `rect` (device coordinates) from left to right.
void paintInterleaved2of5(QPainter& painter, const QRectF& rect, const QString& digits);

}  // namespace fw::report
