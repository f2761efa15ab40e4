#include "framework/report/Render.h"
#include "framework/report/BarCode.h"
#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace fw::report {
namespace {
constexpr qreal kReferenceDpi = 600;

QRectF scaled(const QRectF& r, qreal s) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); }

void paintShape(QPainter& painter, const PageItem& item, qreal s)
{
    const QRectF r = scaled(item.rect, s);
    QPen pen(item.pen.isValid() ? item.pen : QColor(Qt::black));
    pen.setWidthF(std::max<qreal>(item.penWidth * s, 1.0));
    painter.setPen(item.pen.isValid() ? pen : QPen(Qt::NoPen));
    painter.setBrush(item.brush.isValid() ? QBrush(item.brush) : QBrush(Qt::NoBrush));
    switch (item.form) {
    case Shape::Form::Rectangle: painter.drawRect(r); break;
    case Shape::Form::RoundedRectangle: painter.drawRoundedRect(r, 2 * s, 2 * s); break;
    case Shape::Form::Ellipse: painter.drawEllipse(r); break;
    case Shape::Form::HorizontalLine: painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top())); break;
    case Shape::Form::VerticalLine: painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom())); break;
    }
}

// Lines on the chosen sides of a rectangle (millimetres).
void paintSides(QPainter& painter, const QRectF& rect, bool top, bool bottom, bool left, bool right, const QColor& color,
                qreal width, qreal s)
{
    if ((!top && !bottom && !left && !right) || !color.isValid()) return;
    QPen pen(color);
    pen.setWidthF(std::max<qreal>(width * s, 1.0));
    painter.setPen(pen);
    const QRectF r = scaled(rect, s);
    if (top) painter.drawLine(r.topLeft(), r.topRight());
    if (bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (right) painter.drawLine(r.topRight(), r.bottomRight());
}

// Multiplied over the page on pictures (the preview); PDF and printers do not honour blend modes, so there it
// is drawn under the bands, which gives the same page wherever the bands print no fill.
bool blends(QPainter& painter)
{
    const int type = painter.device() ? painter.device()->devType() : 0;
    return type == QInternal::Image || type == QInternal::Pixmap;
}

void paintOverlay(QPainter& painter, const Page& page, qreal s)
{
    if (page.overlay.image.isNull()) return;
    painter.save();
    if (blends(painter)) painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(scaled(page.overlay.rect, s), page.overlay.image);
    painter.restore();
}

}  // namespace

QPaintDevice* referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kReferenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

qreal referenceDotsPerMm() { return kReferenceDpi / 25.4; }

std::unique_ptr<QTextDocument> layoutDocument(const QString& text, bool html, bool justified, const QFont& font, qreal width)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(referenceDevice());
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    if (html)
        document->setHtml(text);
    else
        document->setPlainText(text);
    if (justified) {
        QTextCursor cursor(document.get());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignJustify);
        cursor.mergeBlockFormat(format);
    }
    document->setTextWidth(width * referenceDotsPerMm());
    return document;
}

void paintPage(QPainter& painter, const Page& page, qreal s)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!page.background.isNull())
        painter.drawImage(QRectF(0, 0, page.size.width() * s, page.size.height() * s), page.background);
    const bool overlayOnTop = blends(painter);
    if (!overlayOnTop) paintOverlay(painter, page, s);
    for (const PlacedBand& band : page.bands) {
        if (band.color.isValid() && band.color.alpha() > 0) painter.fillRect(scaled(band.rect, s), band.color);
        for (const PageItem& item : band.items) {
            const QRectF r = scaled(item.rect, s);
            switch (item.type) {
            case PageItem::Type::Text:
            case PageItem::Type::WrappedText: {
                if (item.background.isValid()) painter.fillRect(r, item.background);
                if (item.text.isEmpty()) break;
                painter.setFont(item.font);
                painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
                const int flags = int(item.alignment) | (item.type == PageItem::Type::WrappedText ? Qt::TextWordWrap : 0);
                painter.drawText(r, flags, item.text);  // cut at the box when it does not fit
                break;
            }
            case PageItem::Type::RichText: {
                if (item.background.isValid()) painter.fillRect(r, item.background);
                auto document = layoutDocument(item.text, item.html, item.justified, item.font, item.rect.width());
                const qreal factor = s / referenceDotsPerMm();
                painter.save();
                painter.translate(r.topLeft());
                painter.scale(factor, factor);
                QAbstractTextDocumentLayout::PaintContext context;
                context.palette.setColor(QPalette::Text, item.color.isValid() ? item.color : QColor(Qt::black));
                context.clip = QRectF(0, 0, r.width() / factor, r.height() / factor);
                painter.setClipRect(context.clip);
                document->documentLayout()->draw(&painter, context);
                painter.restore();
                break;
            }
            case PageItem::Type::Shape:
                paintShape(painter, item, s);
                break;
            case PageItem::Type::Picture:
                if (item.justified)
                    painter.drawImage(r, item.image);
                else
                    painter.drawImage(r.topLeft(), item.image);
                break;
            case PageItem::Type::Bars:
                paintInterleaved2of5(painter, r, item.text);
                break;
            }
        }
        const BandFrame& f = band.frame;
        paintSides(painter, band.rect, f.top, f.bottom, f.left, f.right, f.color, f.width, s);
    }
    const PageFrame& f = page.frame;
    paintSides(painter, f.rectAround(page.printableArea), f.top, f.bottom, f.left, f.right, f.color, f.width, s);
    if (overlayOnTop) paintOverlay(painter, page, s);
    painter.restore();
}

QImage renderPage(const Page& page, qreal dpi)
{
    const qreal s = dpi / 25.4;
    QImage image(qCeil(page.size.width() * s), qCeil(page.size.height() * s), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, s);
    return image;
}

}  // namespace fw::report
