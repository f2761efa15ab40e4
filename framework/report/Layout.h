#pragma once
#include "framework/report/Report.h"
#include <deque>
#include <vector>

// The pages of one run of a report: what each band printed, with texts and pictures fixed at print time.
namespace fw::report {

struct PageItem {
    enum class Type { Text, WrappedText, RichText, Shape, Picture, Bars };
    Type type = Type::Text;
    QString name;  // the element's
    QRectF rect;   // on the page, millimetres
    QString text;
    QFont font;
    QColor color;
    QColor background;
    Qt::Alignment alignment;
    bool html = false;
    bool justified = false;
    Shape::Form form = Shape::Form::Rectangle;
    QColor pen;
    qreal penWidth = 0;
    QColor brush;
    QImage image;
    bool clips = false;  // the box cuts a longer text by design
};

struct PlacedBand {
    Band::Kind kind;
    QString name;
    QRectF rect;  // on the page, millimetres
    QColor color;
    BandFrame frame;
    std::vector<PageItem> items;
};

struct Page {
    int number = 0;
    QSizeF size;  // millimetres
    QImage background;
    std::vector<PlacedBand> bands;
    QRectF printableArea;  // within the margins, millimetres
    PageFrame frame;
    PageOverlay overlay;
};

// Lays a report out page by page, so a preview can show the first page before the rest is laid out.
// The constructor starts the run: it calls the report's before-print handler and moves to the first row.
class ReportRun {
public:
    explicit ReportRun(Report& report);
    // The next page, or false when the report has no more pages.
    bool nextPage(Page& page);

private:
    enum class Phase { Start, Rows, End, Done };
    void step();
    void startPage();
    void finishPage(bool last);
    bool place(Band& band);
    void snapshot(Band& band, qreal height);
    qreal measure(Band& band) const;
    qreal bottomLimit() const;
    void closeGroups(size_t from);

    Report& report_;
    Phase phase_ = Phase::Start;
    std::deque<Page> ready_;
    Page page_;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;  // bands other than the page header, title and column header
    qreal y_ = 0;
    std::vector<QVariant> groupKeys_;
    bool anyRow_ = false;
};

// Height of a text wrapped in `width` millimetres, in millimetres.
qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width);
qreal richTextHeight(const QString& text, bool html, bool justified, const QFont& font, qreal width);

}  // namespace fw::report
