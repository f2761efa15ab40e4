/*
 * Turns a report's bands into finished pages, each a list of items placed in millimetres with
 * their texts and pictures already fixed. nextPage() drives a small state machine: step() does the
 * opening, one data row or the closing, and queues the pages it completes. Bands flow through
 * place(), which runs the handler, measures, breaks the page if needed and has snapshot() copy the
 * elements at the current height y_. Bands read the data source at its current position, so a
 * row's bands must be placed before the source moves on.
 */
#include "framework/report/Layout.h"
#include "framework/report/Render.h"
#include "framework/text/PtBr.h"
#include <QDateTime>
#include <cmath>
#include <optional>
#include <QFontMetricsF>
#include <QTextDocument>

namespace fw::report {
namespace {

// Decimal is a registered type without a constant id, so it cannot be a case label and is compared
// by its meta type.
bool isNumeric(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return v.metaType() == QMetaType::fromType<fw::Decimal>();
    }
}

// The value's own type picks the formatter, and the order matters: dates are taken out before
// numbers, and text is the last resort. A source at its end gives an empty text, which is what a
// band printed after the last row shows for its fields.
QString fieldText(const DataSource* source, const QString& field, const QString& format)
{
    if (!source || source->eof()) return {};
    // Without a format the source decides how its field looks; the mask code below is not reached.
    if (format.isEmpty()) return source->displayText(field);
    const QVariant v = source->value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return fw::ptbr::formatDate(v.toDate(), format);
    if (v.typeId() == QMetaType::QDateTime) return fw::ptbr::formatDateTime(v.toDateTime(), format);
    if (isNumeric(v)) return fw::ptbr::formatMask(fw::Decimal::fromVariant(v), format);
    // Numbers held as text take the mask too: " 12 " is trimmed, parsed as 12 and formatted, while
    // "12 A", if it does not parse, prints as it stands.
    if (auto number = fw::Decimal::parse(v.toString().trimmed())) return fw::ptbr::formatMask(*number, format);
    return v.toString();
}

// The largest size, from the item's own down to half of it, at which its text wrapped at blanks fits its box.
std::optional<QFont> wrappedFit(const PageItem& item)
{
    // Font metrics work in the reference device's dots, so the box is converted from millimetres
    // before the comparison.
    const qreal scale = referenceDotsPerMm();
    const QRectF box(0, 0, item.rect.width() * scale, item.rect.height() * scale);
    const qreal design = item.font.pointSizeF();
    QFont font = item.font;
    // A 10 pt font is tried at 10, 9.9, 9.8 and so on to about 5, so the first size that fits is
    // also the largest of these steps.
    for (qreal size = design; size >= design / 2; size -= 0.1) {
        font.setPointSizeF(size);
        const QRectF wrapped =
            QFontMetricsF(font, referenceDevice()).boundingRect(box, int(item.alignment) | Qt::TextWordWrap, item.text);
        // The width is tested as well because a single word longer than the line cannot be wrapped
        // at a blank and would stick out even when the height fits.
        if (wrapped.width() <= box.width() && wrapped.height() <= box.height()) return font;
    }
    return std::nullopt;
}

// A memo's text taller than its box prints smaller, down to half its size, rather than lose its last lines;
// what still does not fit is cut at the box at half its size, and the layout check reports it.
void shrinkMemoToFit(PageItem& item)
{
    // Items that clip by design keep their size. A font set in pixels reports a point size of -1,
    // which cannot be scaled here.
    if (item.text.isEmpty() || item.clips || item.font.pointSizeF() <= 0) return;
    if (auto font = wrappedFit(item)) {
        item.font = *font;
        return;
    }
    item.font.setPointSizeF(item.font.pointSizeF() / 2);
}

// A one-line text wider than its box prints smaller, down to half its size, rather than cut at the box
// (names and addresses as long as their columns). One that does not fit even at half its size wraps onto the
// lines its box holds, at the largest size down to half that fits them; what still does not fit is cut at half
// its size on one line, and the layout check reports it.
void shrinkToFit(PageItem& item)
{
    // Memos, wrapping and rich texts have another type by now and pass through untouched; this is
    // for labels, fields and page numbers.
    if (item.type != PageItem::Type::Text || item.text.isEmpty() || item.clips) return;
    const qreal scale = referenceDotsPerMm();
    const qreal available = item.rect.width() * scale;
    // Measured in a practically endless box without word wrap, so the result is the full width of
    // the text and not that of a wrapped one.
    const auto width = [&item](const QFont& font) {
        return QFontMetricsF(font, referenceDevice()).boundingRect(QRectF(0, 0, 1e7, 1e7), int(item.alignment), item.text).width();
    };
    if (item.font.pointSizeF() <= 0 || width(item.font) <= available) return;
    const qreal design = item.font.pointSizeF();
    QFont font = item.font;
    // Starts near the answer instead of at the full size: 10 pt text 100 dots wide in an 80-dot
    // box starts at floor(10 * 80 / 100 * 10) / 10 = 8 pt. It then steps down by 0.1, since text
    // width does not scale exactly with the font size. The start is never below half the design
    // size.
    for (qreal size = std::max(design / 2, std::floor(design * available / width(item.font) * 10) / 10);; size -= 0.1) {
        // The last step may land just under the half, so it is raised to exactly half and tried
        // once before the loop ends.
        font.setPointSizeF(std::max(size, design / 2));
        if (width(font) <= available) {
            item.font = font;
            return;
        }
        if (size <= design / 2) break;
    }
    // item.font is still the design font here, so the wrapped search begins again at full size.
    // The type must change with the font, or the text would still be handled as a single line.
    if (auto wrapped = wrappedFit(item)) {
        item.font = *wrapped;
        item.type = PageItem::Type::WrappedText;
        return;
    }
    font.setPointSizeF(design / 2);
    item.font = font;
}

}  // namespace

qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width)
{
    QPaintDevice* device = referenceDevice();
    const qreal scale = referenceDotsPerMm();
    const QFontMetricsF metrics(font, device);
    // The height is left practically unlimited so that the lines are not constrained; only the
    // width, converted to dots, shapes the result.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width * scale, 1e7), Qt::TextWordWrap, text);
    return bounds.height() / scale;
}

qreal richTextHeight(const QString& text, bool html, bool justified, const QFont& font, qreal width)
{
    auto document = layoutDocument(text, html, justified, font, width);
    return document->size().height() / referenceDotsPerMm();
}

// Only keeps the reference, so the report must outlive the run. The before-print handler and the
// move to the first row happen in the first step(), on the first call of nextPage().
ReportRun::ReportRun(Report& report) : report_(report) {}

// One step may complete no page or several (a row with many sub-detail rows), hence the loop and
// the queue. Pages leave in the order they were finished.
bool ReportRun::nextPage(Page& page)
{
    while (ready_.empty() && phase_ != Phase::Done) step();
    if (ready_.empty()) return false;
    page = std::move(ready_.front());
    ready_.pop_front();
    return true;
}

void ReportRun::step()
{
    DataSource* data = report_.source;
    switch (phase_) {
    case Phase::Start:
        // These two live in the report and survive a run, so they are reset before the handler,
        // which may itself ask for a new page.
        report_.pageNumber_ = 0;
        report_.newPageRequested_ = false;
        if (report_.beforePrint) report_.beforePrint(report_);
        if (data) data->first();
        // An empty source ends the run without a single page. With printIfEmpty the opening page
        // and title are made, Rows sees the end at once, and no group footer prints because
        // anyRow_ is still false.
        if ((!data || data->eof()) && !report_.printIfEmpty && data) {
            phase_ = Phase::Done;
            return;
        }
        // Sized after the handler has run, so groups it adds are counted.
        groupKeys_.assign(report_.groups_.size(), QVariant());
        startPage();
        if (report_.titleBand_) place(*report_.titleBand_);
        phase_ = data ? Phase::Rows : Phase::End;
        return;
    case Phase::Rows: {
        if (data->eof()) {
            if (anyRow_) closeGroups(0);
            phase_ = Phase::End;
            return;
        }
        // The outermost group whose key changed closes itself and every inner group, then reopens them.
        size_t changed = report_.groups_.size();
        // With three groups where only the second key differs, changed is 1: footers 2 and 1
        // print, then headers 1 and 2, and group 0 stays open. If no key differs, changed stays at
        // 3 and both loops do nothing.
        std::vector<QVariant> keys(report_.groups_.size());
        for (size_t g = 0; g < report_.groups_.size(); ++g) {
            keys[g] = report_.groups_[g]->key ? report_.groups_[g]->key(*data) : QVariant();
            // On the first row there is nothing to compare with, so every group opens, even one
            // whose key is null like the initial value.
            if (changed == report_.groups_.size() && (!anyRow_ || keys[g] != groupKeys_[g])) changed = g;
        }
        // The source already stands on the new row here, so a footer field bound to it reads that
        // row, not the last one of the closing group.
        if (anyRow_ && changed < report_.groups_.size()) closeGroups(changed);
        for (size_t g = changed; g < report_.groups_.size(); ++g) {
            groupKeys_[g] = keys[g];
            place(*report_.groups_[g]->header);
        }
        anyRow_ = true;
        if (report_.detail_) place(*report_.detail_);
        for (const auto& sub : report_.subDetails_) {
            if (!sub->source) continue;
            // Binding comes before first(), so the sub-source is tied to the current main row
            // before it is rewound and read.
            if (sub->bind) sub->bind(*data, *sub->source);
            sub->source->first();
            // Printed once with the sub-source at its end, so fields read from that source come
            // out empty.
            if (sub->source->eof() && sub->printWhenEmpty) place(*sub->band);
            for (; !sub->source->eof(); sub->source->next()) place(*sub->band);
            if (Band* footer = sub->footerBand()) place(*footer);
        }
        // Moves on only after the detail and all sub-details, which still read the current row.
        data->next();
        return;
    }
    case Phase::End:
        if (report_.summary_) place(*report_.summary_);
        finishPage(true);
        phase_ = Phase::Done;
        return;
    case Phase::Done:
        return;
    }
}

void ReportRun::closeGroups(size_t from)
{
    // Innermost footer first. The test comes before the decrement, so the unsigned index can reach
    // 0 without wrapping inside the loop: 3 groups from 1 gives 2, then 1.
    for (size_t g = report_.groups_.size(); g-- > from;) place(*report_.groups_[g]->footer);
}

// Room for an enabled footer is kept on every page, since it is not known yet whether a page will
// be the last. A 297 mm page with a 10 mm margin and a 15 mm footer ends at 272.
qreal ReportRun::bottomLimit() const
{
    qreal limit = report_.pageSize().height() - report_.margins.bottom();
    if (report_.pageFooter_ && report_.pageFooter_->enabled) limit -= report_.pageFooter_->height;
    return limit;
}

void ReportRun::startPage()
{
    ++report_.pageNumber_;
    page_ = Page();
    page_.number = report_.pageNumber_;
    page_.size = report_.pageSize();
    // Background, frame and overlay are copied as the page opens, so a handler that changes them
    // later affects the pages after this one.
    page_.background = report_.background;
    page_.printableArea = QRectF(QPointF(report_.margins.left(), report_.margins.top()),
                                 QPointF(page_.size.width() - report_.margins.right(), page_.size.height() - report_.margins.bottom()));
    page_.frame = report_.pageFrame;
    page_.overlay = report_.overlay;
    pageOpen_ = true;
    pageHasBody_ = false;
    // Must be set before the headers are placed, because each of them advances y_ and the first
    // body band starts where they end.
    y_ = report_.margins.top();
    if (report_.pageHeader_ && (page_.number > 1 || report_.firstPageHeader)) place(*report_.pageHeader_);
    if (report_.columnHeader_) place(*report_.columnHeader_);
}

// The footer goes straight to snapshot(): placed at the bottom edge, it lies past bottomLimit(),
// and place() would try to finish the page again. Its height is the designed one, matching the
// room bottomLimit() reserved.
void ReportRun::finishPage(bool last)
{
    if (!pageOpen_) return;
    Band* footer = report_.pageFooter_.get();
    if (footer && footer->enabled && (!last || report_.lastPageFooter)) {
        bool print = true;
        if (footer->beforePrint) footer->beforePrint(*footer, print);
        // The handler may have switched the band off instead of clearing print, so both are
        // checked.
        if (print && footer->enabled) {
            y_ = report_.pageSize().height() - report_.margins.bottom() - footer->height;
            snapshot(*footer, footer->height);
        }
    }
    pageOpen_ = false;
    ready_.push_back(std::move(page_));
}

// The order is fixed: the handler may change texts or heights, so it runs before measuring, and
// the height must be known before deciding on a break. Returns whether the band itself was
// printed.
bool ReportRun::place(Band& band)
{
    if (!band.enabled) return false;
    bool print = true;
    if (band.beforePrint) band.beforePrint(band, print);
    if (!print || !band.enabled) {
        // A page request does not outlive the band it was pending for, even when that band is not
        // printed.
        report_.newPageRequested_ = false;
        return false;
    }
    const bool pageBand = band.kind == Band::Kind::PageHeader || band.kind == Band::Kind::ColumnHeader;
    const qreal height = measure(band);
    const bool wantsNewPage = band.forceNewPage || report_.newPageRequested_;
    report_.newPageRequested_ = false;
    // With the limit at 272 and y_ at 265, a 7 mm band still fits and a 10 mm one moves on.
    // Requiring a body band on the page prevents an endless run of empty pages: a band taller than
    // a page prints on a fresh one and runs over its end.
    if (!pageBand && pageHasBody_ && (wantsNewPage || y_ + height > bottomLimit())) {
        finishPage(false);
        startPage();
    }
    snapshot(band, height);
    y_ += height;
    // The title does not count, so a first band that forces a new page still stays under it on
    // page one.
    if (!pageBand && band.kind != Band::Kind::Title) pageHasBody_ = true;
    // The child makes its own break decision and may land on the page after its parent.
    if (band.hasChild()) place(band.child());
    return true;
}

// Starts at the designed height and only grows. A wrapped text 14 mm high that begins 2 mm down
// makes a 10 mm band 16 mm high. Memos are ignored because they shrink to their box instead.
qreal ReportRun::measure(Band& band) const
{
    qreal height = band.height;
    DataSource* data = band.source ? band.source : report_.source;
    for (const auto& e : band.elements()) {
        if (!e->enabled) continue;
        if (e->kind() == Element::Kind::WrappingText) {
            auto* w = static_cast<WrappingText*>(e.get());
            const QString text = w->field.isEmpty() ? w->text : fieldText(data, w->field, {});
            height = std::max(height, w->rect.top() + wrappedTextHeight(text, w->font, w->rect.width()));
        } else if (e->kind() == Element::Kind::RichText) {
            auto* r = static_cast<RichText*>(e.get());
            if (r->grows)
                height = std::max(height, r->rect.top() + richTextHeight(r->text, r->html, r->justified, r->font, r->rect.width()));
        }
    }
    return height;
}

// Copies values rather than pointing at the elements, because the source moves on and handlers
// change the same band before its next printing.
void ReportRun::snapshot(Band& band, qreal height)
{
    const qreal left = report_.margins.left();
    PlacedBand placed;
    placed.kind = band.kind;
    placed.name = band.name;
    placed.rect = QRectF(left, y_, report_.bandWidth(), height);
    placed.color = band.color;
    placed.frame = band.frame;
    placed.items.reserve(band.elements().size());
    DataSource* data = band.source ? band.source : report_.source;
    const QPointF origin(left, y_);

    for (const auto& e : band.elements()) {
        if (!e->enabled) continue;
        PageItem item;
        item.name = e->name;
        item.rect = e->rect.translated(origin);
        auto takeText = [&item](const TextElement& t) {
            item.font = t.font;
            item.color = t.color;
            item.background = t.background;
            item.alignment = t.alignment;
            item.clips = t.clips;
        };
        switch (e->kind()) {
        case Element::Kind::Label: {
            auto* l = static_cast<Label*>(e.get());
            takeText(*l);
            item.text = l->text;
            break;
        }
        case Element::Kind::DataField: {
            auto* f = static_cast<DataField*>(e.get());
            takeText(*f);
            item.text = fieldText(data, f->field, f->displayFormat);
            break;
        }
        case Element::Kind::Memo: {
            auto* m = static_cast<Memo*>(e.get());
            takeText(*m);
            item.type = PageItem::Type::WrappedText;
            item.text = m->field.isEmpty() ? m->text : fieldText(data, m->field, {});
            shrinkMemoToFit(item);
            break;
        }
        case Element::Kind::WrappingText: {
            auto* w = static_cast<WrappingText*>(e.get());
            takeText(*w);
            item.type = PageItem::Type::WrappedText;
            item.text = w->field.isEmpty() ? w->text : fieldText(data, w->field, {});
            // The box reaches down to the bottom of the grown band: in a 16 mm band, an element 2
            // mm from the top gets 14 mm, or its own height if larger.
            item.rect.setHeight(std::max(w->rect.height(), height - w->rect.top()));
            break;
        }
        case Element::Kind::RichText: {
            auto* r = static_cast<RichText*>(e.get());
            takeText(*r);
            item.type = PageItem::Type::RichText;
            item.text = r->text;
            item.html = r->html;
            item.justified = r->justified;
            // A rich text that may not grow is cut by design; the mark also keeps the layout check
            // from reporting its size.
            item.clips = item.clips || !r->grows;
            if (r->grows) item.rect.setHeight(std::max(r->rect.height(), height - r->rect.top()));
            break;
        }
        case Element::Kind::Shape: {
            auto* s = static_cast<Shape*>(e.get());
            item.type = PageItem::Type::Shape;
            item.form = s->form;
            item.pen = s->pen;
            item.penWidth = s->penWidth;
            item.brush = s->brush;
            break;
        }
        case Element::Kind::Picture: {
            auto* p = static_cast<Picture*>(e.get());
            // Leaves the switch and the rest of the loop body, so an element without an image adds
            // no item.
            if (p->image.isNull()) continue;
            item.type = PageItem::Type::Picture;
            item.image = p->image;
            // For pictures this flag carries the stretch setting.
            item.justified = p->stretch;
            break;
        }
        case Element::Kind::PageNumber: {
            auto* n = static_cast<PageNumber*>(e.get());
            takeText(*n);
            item.text = n->prefix + QString::number(report_.pageNumber_);
            break;
        }
        case Element::Kind::BarCode: {
            auto* b = static_cast<BarCode*>(e.get());
            item.type = PageItem::Type::Bars;
            item.text = b->field.isEmpty() ? b->digits : fieldText(data, b->field, {});
            break;
        }
        }
        shrinkToFit(item);
        placed.items.push_back(std::move(item));
    }
    page_.bands.push_back(std::move(placed));
}

}  // namespace fw::report
