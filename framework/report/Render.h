#pragma once
#include "framework/report/Layout.h"
#include <memory>

class QPainter;
class QPaintDevice;
class QTextDocument;

namespace fw::report {

// Texts are measured on one reference device so a page lays out the same for the screen, PDF and printer.
QPaintDevice* referenceDevice();
qreal referenceDotsPerMm();
// Paragraphs laid out on the reference device at `width` millimetres.
std::unique_ptr<QTextDocument> layoutDocument(const QString& text, bool html, bool justified, const QFont& font, qreal width);

// One line of text as a page shows it: its text, the box it is aligned in (millimetres; as high as the line) and
// the alignment there.
struct ShownLine {
    QString text;
    QRectF rect;
    Qt::Alignment alignment;
};
// The lines a text item shows, top to bottom, broken where the painter breaks them; the lines its box cuts off are
// not shown.
std::vector<ShownLine> shownLines(const PageItem& item);

// Paints a page on a device whose origin is the paper's top-left corner, at `dotsPerMm` device units per millimetre.
void paintPage(QPainter& painter, const Page& page, qreal dotsPerMm);
// The page as a picture at `dpi` (white paper).
QImage renderPage(const Page& page, qreal dpi);

}  // namespace fw::report
