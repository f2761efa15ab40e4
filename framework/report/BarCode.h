#pragma once
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// Interleaved 2 of 5, the bar code of bank payment documents (44 digits), drawn as bars.
namespace fw::report {

// Widths of the alternating bar, space, bar … elements from the start pattern to the stop pattern,
// in narrow units (1 narrow, 3 wide). Empty when the text is not an even count of digits.
QVector<int> interleaved2of5Widths(const QString& digits);
// Paints the bars in black, filling `rect` (device coordinates) from left to right.
void paintInterleaved2of5(QPainter& painter, const QRectF& rect, const QString& digits);

}  // namespace fw::report
