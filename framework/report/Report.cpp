/*
 * Builds the object tree of a report: bands on demand, elements inside them, groups and
 * sub-details, and finds elements again by name. Band's builder methods go through the private
 * add(), fill in the type's own settings and return a reference, so a caller can go on adjusting
 * the element. Report creates its six single bands through ensure() on first use; a band that was
 * not asked for stays null. Nothing is laid out or painted here.
 */
#include "framework/report/Report.h"
#include "framework/report/Jpeg.h"

namespace fw::report {

QFont reportFont(qreal pointSize, bool bold, bool italic, bool underline)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

void Picture::loadBytes(const QByteArray& bytes) { image = fw::picture::fromBytes(bytes); }
void Picture::loadFile(const QString& path) { image = fw::picture::fromFile(path); }

// The element lives on the heap, so the returned reference stays good when elements_ grows.
// Elements keep the order of the calls, and names are not checked for duplicates.
template <class T> T& Band::add(const QString& name, const QRectF& rect)
{
    auto element = std::make_unique<T>();
    element->name = name;
    element->rect = rect;
    T& result = *element;
    elements_.push_back(std::move(element));
    return result;
}

Label& Band::addLabel(const QString& name, const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment)
{
    Label& e = add<Label>(name, rect);
    e.text = text;
    e.font = font;
    e.alignment = alignment;
    return e;
}

DataField& Band::addField(const QString& name, const QRectF& rect, const QString& field, const QFont& font,
                          Qt::Alignment alignment, const QString& displayFormat)
{
    DataField& e = add<DataField>(name, rect);
    e.field = field;
    e.font = font;
    e.alignment = alignment;
    e.displayFormat = displayFormat;
    return e;
}

Memo& Band::addMemo(const QString& name, const QRectF& rect, const QString& text, const QFont& font)
{
    Memo& e = add<Memo>(name, rect);
    e.text = text;
    e.font = font;
    return e;
}

WrappingText& Band::addWrappingText(const QString& name, const QRectF& rect, const QString& text, const QFont& font)
{
    WrappingText& e = add<WrappingText>(name, rect);
    e.text = text;
    e.font = font;
    return e;
}

RichText& Band::addRichText(const QString& name, const QRectF& rect, const QString& text, const QFont& font)
{
    RichText& e = add<RichText>(name, rect);
    e.text = text;
    e.font = font;
    return e;
}

Shape& Band::addShape(const QString& name, const QRectF& rect, Shape::Form form)
{
    Shape& e = add<Shape>(name, rect);
    e.form = form;
    return e;
}

// A box of zero height: y alone places the line.
Shape& Band::addHorizontalLine(const QString& name, qreal x, qreal y, qreal width)
{
    return addShape(name, QRectF(x, y, width, 0), Shape::Form::HorizontalLine);
}

Picture& Band::addPicture(const QString& name, const QRectF& rect) { return add<Picture>(name, rect); }

PageNumber& Band::addPageNumber(const QString& name, const QRectF& rect, const QString& prefix, const QFont& font,
                                Qt::Alignment alignment)
{
    PageNumber& e = add<PageNumber>(name, rect);
    e.prefix = prefix;
    e.font = font;
    e.alignment = alignment;
    return e;
}

BarCode& Band::addBarCode(const QString& name, const QRectF& rect, const QString& digits)
{
    BarCode& e = add<BarCode>(name, rect);
    e.digits = digits;
    return e;
}

Band& Band::child()
{
    // The name follows the parent's: "DetailBand1" gives "DetailBand1Child", and a child of that
    // one "DetailBand1ChildChild".
    if (!child_) child_ = std::make_unique<Band>(Kind::Child, name + QStringLiteral("Child"), 5);
    return *child_;
}

// Own elements come before the child's, whose own child is searched in turn, so the first of two
// equal names wins; null when none matches.
Element* Band::element(const QString& elementName) const
{
    for (const auto& e : elements_)
        if (e->name == elementName) return e.get();
    return child_ ? child_->element(elementName) : nullptr;
}

Report::Report(DataSource* source) : source(source) {}
Report::~Report() = default;

void Report::setBackgroundFile(const QString& path) { background = fw::picture::fromFile(path); }

void Report::setOverlayFile(const QString& path, const QRectF& rect) { overlay = {fw::picture::fromFile(path), rect}; }

QSizeF Report::pageSize() const
{
    return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

// Upright A4 with the default 10 mm margins gives 210 - 10 - 10 = 190 mm; landscape gives 277 mm.
qreal Report::bandWidth() const { return pageSize().width() - margins.left() - margins.right(); }

// Name and height count on the first call alone; later calls return the same band, with whatever
// the caller has changed since.
Band& Report::ensure(std::unique_ptr<Band>& slot, Band::Kind kind, const char* name, qreal height)
{
    if (!slot) slot = std::make_unique<Band>(kind, QString::fromLatin1(name), height);
    return *slot;
}

Band& Report::pageHeader() { return ensure(pageHeader_, Band::Kind::PageHeader, "PageHeaderBand1", 20); }
Band& Report::titleBand() { return ensure(titleBand_, Band::Kind::Title, "TitleBand1", 10); }
Band& Report::columnHeader() { return ensure(columnHeader_, Band::Kind::ColumnHeader, "ColumnHeaderBand1", 8); }
Band& Report::detail() { return ensure(detail_, Band::Kind::Detail, "DetailBand1", 5); }
Band& Report::summary() { return ensure(summary_, Band::Kind::Summary, "SummaryBand1", 8); }
Band& Report::pageFooter() { return ensure(pageFooter_, Band::Kind::PageFooter, "PageFooterBand1", 8); }

Group& Report::addGroup(std::function<QVariant(DataSource&)> key)
{
    auto group = std::make_unique<Group>();
    // Numbered before the group joins the list, so the first one gets GroupHeaderBand1 and
    // GroupFooterBand1.
    const QString n = QString::number(groups_.size() + 1);
    group->key = std::move(key);
    group->header = std::make_unique<Band>(Band::Kind::GroupHeader, QStringLiteral("GroupHeaderBand") + n, 6);
    // The footer starts with no height, unlike the header's 6 mm; a caller that prints in it sets
    // one.
    group->footer = std::make_unique<Band>(Band::Kind::GroupFooter, QStringLiteral("GroupFooterBand") + n, 0);
    groups_.push_back(std::move(group));
    return *groups_.back();
}

Group& Report::addGroup(const QString& field)
{
    // The field name is captured by copy, because the key function is kept in the group and
    // outlives this call.
    return addGroup([field](DataSource& data) { return data.value(field); });
}

SubDetail& Report::addSubDetail(DataSource* child, std::function<void(DataSource&, DataSource&)> bind)
{
    auto sub = std::make_unique<SubDetail>();
    sub->source = child;
    sub->bind = std::move(bind);
    sub->band = std::make_unique<Band>(Band::Kind::SubDetail, QStringLiteral("SubDetailBand") + QString::number(subDetails_.size() + 1), 5);
    // The rows' band reads its fields from the child dataset; with a null source they would come
    // from the report's. The dataset is not owned, so it must outlive the runs of the report.
    sub->band->source = child;
    subDetails_.push_back(std::move(sub));
    return *subDetails_.back();
}

Band& SubDetail::footer()
{
    // The footer's source stays null, so its fields read the report's dataset, which stands on the
    // master row.
    if (!footer_) footer_ = std::make_unique<Band>(Band::Kind::GroupFooter, band->name + QStringLiteral("Footer"), 5);
    return *footer_;
}

Band* Report::band(Band::Kind kind) const
{
    switch (kind) {
    case Band::Kind::PageHeader: return pageHeader_.get();
    case Band::Kind::Title: return titleBand_.get();
    case Band::Kind::ColumnHeader: return columnHeader_.get();
    case Band::Kind::Detail: return detail_.get();
    case Band::Kind::Summary: return summary_.get();
    case Band::Kind::PageFooter: return pageFooter_.get();
    // Group, sub-detail and child bands can exist several times over, so a kind alone does not
    // pick one.
    default: return nullptr;
    }
}

// The six single bands are searched first, then groups, then sub-details, and the first match
// wins. Child bands are reached through Band::element.
Element* Report::element(const QString& name) const
{
    for (const Band* b : {pageHeader_.get(), titleBand_.get(), columnHeader_.get(), detail_.get(), summary_.get(), pageFooter_.get()})
        if (b)
            if (Element* e = b->element(name)) return e;
    for (const auto& g : groups_) {
        if (Element* e = g->header->element(name)) return e;
        if (Element* e = g->footer->element(name)) return e;
    }
    for (const auto& s : subDetails_) {
        if (Element* e = s->band->element(name)) return e;
        if (Band* footer = s->footerBand())
            if (Element* e = footer->element(name)) return e;
    }
    return nullptr;
}

}  // namespace fw::report
