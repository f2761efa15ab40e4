/*
 * Finds texts and other items that do not fit where a laid-out page puts them. Each text is
 * measured again on the reference device and compared with its box, then its visible part with the
 * printable area, the page frame and the other texts of its band. The page version returns fault
 * records; the report version runs the whole report and gathers them from every page, and
 * describe() turns them into lines of text.
 */
#include "framework/report/LayoutCheck.h"
#include "framework/report/Export.h"
#include "framework/report/Render.h"
#include <QFontMetricsF>
#include <QTextDocument>

namespace fw::report {
namespace {

constexpr qreal kTolerance = 0.05;   // millimetres: rounding of the measures
constexpr qreal kTextGap = 0.5;      // millimetres between two texts of one line, so they read as two
// Texts 4 and 6 mm high must share more than 0.34 * 4 = 1.36 mm of height to be compared as
// neighbours.
constexpr qreal kSameLine = 0.34;    // share of the lower text's height two texts must share to be on one line

bool isText(const PageItem& item)
{
    return item.type == PageItem::Type::Text || item.type == PageItem::Type::WrappedText || item.type == PageItem::Type::RichText;
}

qreal scale() { return referenceDotsPerMm(); }

// The text laid out in its box as the painter lays it out, in millimetres on the page (may reach out of the box).
QRectF laidOut(const PageItem& item)
{
    const qreal s = scale();
    const QRectF box(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s);
    if (item.type == PageItem::Type::RichText) {
        auto document = layoutDocument(item.text, item.html, item.justified, item.font, item.rect.width());
        // The ideal width exceeds the box only when something in the document cannot be wrapped;
        // otherwise the box width stands, and no excess is found.
        const qreal width = std::max(document->idealWidth(), item.rect.width() * s);
        return QRectF(item.rect.x(), item.rect.y(), width / s, document->size().height() / s);
    }
    const QFontMetricsF metrics(item.font, referenceDevice());
    const int flags = int(item.alignment) | (item.type == PageItem::Type::WrappedText ? Qt::TextWordWrap : 0);
    // The alignment decides where the excess goes: a right-aligned text that is too wide starts to
    // the left of its box.
    const QRectF r = metrics.boundingRect(box, flags, item.text);
    return QRectF(r.x() / s, r.y() / s, r.width() / s, r.height() / s);
}

bool multiLine(const QString& text) { return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')); }

QString nameOf(const PageItem& item) { return item.name.isEmpty() ? item.text.left(40) : item.name; }

// The area an item may use: the printable area, and inside the page frame's line when one is drawn.
QRectF usable(const Page& page, bool lineMayTouchFrame)
{
    QRectF area = page.printableArea;
    // The plain printable area is enough when the caller allows touching the frame, or when no
    // side or no valid colour is set.
    if (lineMayTouchFrame || !page.frame.any() || !page.frame.color.isValid()) return area;
    const qreal half = page.frame.width / 2;
    const PageFrame& f = page.frame;
    // The line is taken as centred on its rectangle, so half its width lies inside: a 1 mm line
    // takes 0.5 mm from each side that is drawn. The intersection below keeps a frame lying
    // outside the area from enlarging it.
    const QRectF inside = page.frame.rectAround(area).adjusted(f.left ? half : 0, f.top ? half : 0, f.right ? -half : 0,
                                                               f.bottom ? -half : 0);
    return area.intersected(inside);
}

// The largest overrun of the four sides, or 0 when inside: 3 mm past the right and 1 mm past the
// bottom gives 3.
qreal beyond(const QRectF& inner, const QRectF& area)
{
    return std::max({area.left() - inner.left(), inner.right() - area.right(), area.top() - inner.top(),
                     inner.bottom() - area.bottom(), 0.0});
}

}  // namespace

// A background fills the whole box, so the box counts as ink; otherwise only the text does, cut at
// the box. An empty text without background yields an empty rectangle, which callers skip.
QRectF inkRect(const PageItem& item)
{
    if (!isText(item) || item.background.isValid()) return item.rect;
    if (item.text.isEmpty()) return {};
    return laidOut(item).intersected(item.rect);
}

QString LayoutFault::describe() const
{
    // Indexed by the numeric value of kind, so the order here must follow the enumeration.
    static const char* const kinds[] = {"text wider than its box", "text taller than its box", "outside the printable area",
                                        "over the page frame", "texts into each other"};
    QString line = QStringLiteral("%1 page %2, band %3, %4: %5 by %6 mm [%7]")
                       .arg(report)
                       .arg(page)
                       .arg(band, item, QLatin1String(kinds[int(kind)]))
                       .arg(by, 0, 'f', 2)
                       .arg(text);
    if (!other.isEmpty()) line += QStringLiteral(" and [%1]").arg(other);
    return line;
}

std::vector<LayoutFault> checkLayout(const Page& page, const QString& report)
{
    std::vector<LayoutFault> faults;
    auto add = [&](LayoutFault::Kind kind, const PlacedBand& band, const PageItem& item, qreal by, const QString& other = {}) {
        faults.push_back({kind, report, page.number, band.name, nameOf(item), item.text, by, other});
    };
    // Shapes are held to the first area only, as lines may meet the frame; everything else is held
    // to both.
    const QRectF area = usable(page, true), framed = usable(page, false);
    for (const PlacedBand& band : page.bands) {
        std::vector<std::pair<const PageItem*, QRectF>> texts;
        for (const PageItem& item : band.items) {
            if (item.type == PageItem::Type::Shape) {
                // Half the pen is forgiven, so a 0.4 mm line may have its edge 0.2 mm outside
                // before the tolerance even starts.
                const qreal out = beyond(item.rect, area) - item.penWidth / 2;
                if (out > kTolerance) add(LayoutFault::Kind::OutsideArea, band, item, out);
                continue;
            }
            if (!isText(item)) {
                // One fault per item at most: leaving the area hides the smaller matter of
                // crossing the frame.
                if (const qreal out = beyond(item.rect, area); out > kTolerance)
                    add(LayoutFault::Kind::OutsideArea, band, item, out);
                else if (const qreal over = beyond(item.rect, framed); over > kTolerance)
                    add(LayoutFault::Kind::OverFrame, band, item, over);
                continue;
            }
            // An empty text with a background goes on, since its filled box can still leave the
            // area.
            if (item.text.isEmpty() && !item.background.isValid()) continue;
            // Clipped texts skip the size tests only; their position and neighbours are still
            // checked below.
            if (!item.clips && !item.text.isEmpty()) {
                const QRectF text = laidOut(item);
                const qreal wider = text.width() - item.rect.width();
                const qreal taller = text.height() - item.rect.height();
                if (wider > kTolerance) add(LayoutFault::Kind::TooWide, band, item, wider);
                // A single-line text is not reported for height alone, only one with line breaks
                // or of a wrapping type.
                if ((item.type != PageItem::Type::Text || multiLine(item.text)) && taller > kTolerance)
                    add(LayoutFault::Kind::TooTall, band, item, taller);
            }
            // The ink ends at the box, so a text too wide for a well-placed box is not reported a
            // second time as outside the area.
            const QRectF ink = inkRect(item);
            if (ink.isEmpty()) continue;
            if (const qreal out = beyond(ink, area); out > kTolerance)
                add(LayoutFault::Kind::OutsideArea, band, item, out);
            else if (const qreal over = beyond(ink, framed); over > kTolerance)
                add(LayoutFault::Kind::OverFrame, band, item, over);
            if (!item.text.isEmpty()) texts.emplace_back(&item, ink);
        }
        // Two texts on one line closer than a gap, or one printed over the other.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF& a = texts[i].second;
                const QRectF& b = texts[j].second;
                // Negative when one text lies wholly above the other, which the next test then
                // skips.
                const qreal shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                if (shared <= kSameLine * std::min(a.height(), b.height())) continue;
                // Negative when they overlap sideways: 10 to 30 against 28 to 50 gives -2,
                // reported as 2.5 mm short of the gap. Ends at 30 and 30.2 leave 0.2, reported as
                // 0.3; from 0.45 mm on the pair passes.
                const qreal apart = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
                if (apart < kTextGap - kTolerance)
                    add(LayoutFault::Kind::Overlap, band, *texts[i].first, kTextGap - apart, texts[j].first->text);
            }
    }
    return faults;
}

// This is a full run of the report, so its handlers are called and its data source is moved.
std::vector<LayoutFault> checkLayout(Report& report)
{
    std::vector<LayoutFault> faults;
    forEachPage(report, [&](const Page& page) {
        for (LayoutFault& f : checkLayout(page, report.title)) faults.push_back(std::move(f));
    });
    return faults;
}

// One line per fault in the order found; an empty list gives an empty text.
QString describe(const std::vector<LayoutFault>& faults)
{
    QStringList lines;
    for (const LayoutFault& f : faults) lines << f.describe();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace fw::report
