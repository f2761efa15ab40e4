#include "framework/report/Render.h"
#include "framework/report/BarCode.h"
#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <utility>
#include <vector>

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

// Texts are cut at their box on paper; a PDF would still hold the cut-off part under its clip (found by a search,
// copied, read aloud), so only what shows is drawn. What fits draws as it always did; a character or line that
// the box would cut in part is left out whole.
constexpr qreal kSlackMm = 0.05;  // rounding of the measures

// A one-line text wider than its box: the characters whose ink lies inside the box where the alignment puts
// them, drawn where they stood in the whole text.
void paintCutLine(QPainter& painter, const QRectF& box, int flags, const QString& text, qreal slack)
{
    QTextLayout layout(text, painter.font(), painter.device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal width = line.naturalTextWidth();
    if (width <= box.width() + slack) {
        painter.drawText(box, flags, text);
        return;
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal start = flags & Qt::AlignRight     ? box.width() - width
                        : flags & Qt::AlignHCenter ? (box.width() - width) / 2
                                                   : 0;
    const auto x = [&](int position) { return start + line.cursorToX(position); };
    int from = 0;
    while (from < text.size() && x(from) + metrics.leftBearing(text.at(from)) < -slack) from = layout.nextCursorPosition(from);
    int to = from;
    for (int next = layout.nextCursorPosition(to);
         next > to && x(next) - metrics.rightBearing(text.at(next - 1)) <= box.width() + slack; next = layout.nextCursorPosition(to))
        to = next;
    const QRectF rest(box.left() + x(from), box.top(), box.right() - box.left() - x(from), box.height());
    painter.drawText(rest, (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft, text.mid(from, to - from));
}

// Where a text wrapped at `width` on `device` breaks: each line's start and length in the text.
std::vector<std::pair<int, int>> wrappedLines(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
{
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The lines of a wrapped text that its box holds, the first one always.
QString linesThatFit(const QFont& font, QPaintDevice* device, const QRectF& box, int flags, const QString& text, qreal slack)
{
    const QFontMetricsF metrics(font, device);
    const auto fits = [&](const QString& part) { return metrics.boundingRect(box, flags, part).height() <= box.height() + slack; };
    if (fits(text)) return text;
    QString kept;
    for (const auto& [start, length] : wrappedLines(text, font, device, box.width())) {
        const QString more = text.left(start + length);
        if (!kept.isEmpty() && !fits(more)) break;
        kept = more;
    }
    return kept;
}

// The font at the size in pixels the layout measured it on the reference device. Each device rounds a size in
// points to its own whole pixels, so the same font drawn at 300 dpi (PDF) or at a printer's resolution takes up to
// 2 % more or less room than the layout gave it, and a text shrunk to fit its box would run past it.
QFont fontOfTheLayout(const QFont& font)
{
    QFont sized = font;
    sized.setPixelSize(QFontInfo(QFont(font, referenceDevice())).pixelSize());
    return sized;
}

// Drawn in the reference device's units, scaled to the painter's, so every device draws what the layout measured.
void paintText(QPainter& painter, const PageItem& item, qreal s)
{
    const qreal reference = referenceDotsPerMm();
    painter.save();
    painter.scale(s / reference, s / reference);
    painter.setFont(fontOfTheLayout(item.font));
    painter.setPen(item.color.isValid() ? item.color : QColor(Qt::black));
    const QRectF box = scaled(item.rect, reference);
    const int flags = int(item.alignment);
    if (item.type == PageItem::Type::WrappedText)
        painter.drawText(box, flags | Qt::TextWordWrap,
                         linesThatFit(painter.font(), painter.device(), box, flags | Qt::TextWordWrap, item.text, kSlackMm * reference));
    else if (item.text.contains(QLatin1Char('\n')))
        painter.drawText(box, flags, item.text);
    else
        paintCutLine(painter, box, flags, item.text, kSlackMm * reference);
    painter.restore();
}

// How far down rich text draws (document units): to its box's bottom, or when it is taller, to a hair above the
// first line that does not fit (lines below the clip's bottom are not drawn at all); the first line always.
qreal drawnHeight(const QTextDocument& document, qreal height)
{
    if (document.size().height() <= height) return height;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i, first = false) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            if (!first && top + line.height() > height) return top - 0.5;
        }
    }
    return height;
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

std::vector<ShownLine> shownLines(const PageItem& item)
{
    std::vector<ShownLine> lines;
    if (item.text.isEmpty()) return lines;
    const qreal s = referenceDotsPerMm();
    if (item.type == PageItem::Type::RichText) {
        const auto document = layoutDocument(item.text, item.html, item.justified, item.font, item.rect.width());
        const qreal bottom = drawnHeight(*document, item.rect.height() * s);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal top = layout->position().y() + line.y();
                if (top >= bottom && !lines.empty()) return lines;
                QString text = block.text().mid(line.textStart(), line.textLength());
                text.remove(QChar::LineSeparator).remove(QChar::ObjectReplacementCharacter);
                const qreal left = layout->position().x() + line.cursorToX(line.textStart());
                lines.push_back({text, QRectF(item.rect.left() + left / s, item.rect.top() + top / s,
                                              line.naturalTextWidth() / s, line.height() / s),
                                 Qt::AlignLeft});
            }
        }
        return lines;
    }
    const QFont font = fontOfTheLayout(item.font);
    const QRectF box = scaled(item.rect, s);
    const bool wraps = item.type == PageItem::Type::WrappedText;
    const int flags = int(item.alignment) | (wraps ? Qt::TextWordWrap : 0);
    const QString shown = wraps ? linesThatFit(font, referenceDevice(), box, flags, item.text, kSlackMm * s) : item.text;
    QStringList texts;
    if (wraps) {
        for (const auto& [start, length] : wrappedLines(shown, font, referenceDevice(), box.width())) texts << shown.mid(start, length);
    } else {
        texts = shown.split(QLatin1Char('\n'));
    }
    const QRectF whole = QFontMetricsF(font, referenceDevice()).boundingRect(box, flags, shown);
    const qreal height = whole.height() / texts.size();
    for (qsizetype i = 0; i < texts.size(); ++i)
        lines.push_back({texts[i].remove(QLatin1Char('\r')),
                         QRectF(item.rect.left(), (whole.top() + i * height) / s, item.rect.width(), height / s),
                         item.alignment & Qt::AlignHorizontal_Mask});
    return lines;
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
                if (!item.text.isEmpty()) paintText(painter, item, s);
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
                const QRectF box(0, 0, r.width() / factor, r.height() / factor);
                painter.setClipRect(box);
                context.clip = QRectF(0, 0, box.width(), drawnHeight(*document, box.height()));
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
