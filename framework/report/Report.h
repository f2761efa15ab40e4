#pragma once
#include "framework/report/DataSource.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A banded report: bands of elements laid out on A4 pages, every position and size in millimetres
// relative to the band (elements) or to the page (margins).
namespace fw::report {

class Band;
class Report;

// Arial at the given size, as every printout of the system uses.
QFont reportFont(qreal pointSize, bool bold = false, bool italic = false, bool underline = false);

class Element {
public:
    enum class Kind { Label, DataField, Memo, WrappingText, RichText, Shape, Picture, PageNumber, BarCode };
    virtual ~Element() = default;
    virtual Kind kind() const = 0;

    QString name;
    QRectF rect;  // in the band, millimetres
    bool enabled = true;
};

class TextElement : public Element {
public:
    QFont font = reportFont(8);
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // The box cuts a longer text by design (the layout check does not count it).
    bool clips = false;
};

// Fixed text.
class Label : public TextElement {
public:
    Kind kind() const override { return Kind::Label; }
    QString text;
};

// A field of the band's dataset; `displayFormat` is a mask such as "0000" or "#,##0.00" for numbers,
// or a date pattern such as "dd/MM/yyyy" for dates. Without one, the dataset's display text.
class DataField : public TextElement {
public:
    Kind kind() const override { return Kind::DataField; }
    QString field;
    QString displayFormat;
};

// Several lines in a box of fixed height, wrapped; a text too long for it prints smaller, down to half its size,
// then is cut at the box (unless `clips`, which cuts at once); `field` wins over `text` when set.
class Memo : public TextElement {
public:
    Kind kind() const override { return Kind::Memo; }
    QString text;
    QString field;
};

// Text that wraps inside its width and makes its band grow to fit it; `field` wins over `text` when set.
class WrappingText : public TextElement {
public:
    Kind kind() const override { return Kind::WrappingText; }
    QString text;
    QString field;
};

// Paragraphs (plain text, one per line, or HTML) laid out with justified lines when `justified` is set;
// with `grows` the band grows to fit them, otherwise they are cut at the box (a box that clips by design).
class RichText : public TextElement {
public:
    Kind kind() const override { return Kind::RichText; }
    QString text;
    bool html = false;
    bool justified = false;
    bool grows = true;
};

// Lines, frames and filled shapes.
class Shape : public TextElement {
public:
    enum class Form { Rectangle, RoundedRectangle, Ellipse, HorizontalLine, VerticalLine };
    Kind kind() const override { return Kind::Shape; }
    Form form = Form::Rectangle;
    QColor pen = Qt::black;
    qreal penWidth = 0.2;  // millimetres
    QColor brush;          // invalid: not filled
};

// A picture stretched into its box; a null image prints nothing.
class Picture : public Element {
public:
    Kind kind() const override { return Kind::Picture; }
    QImage image;
    bool stretch = true;
    // Loads from bytes (a blob) or a file; an unreadable picture leaves the image null.
    void loadBytes(const QByteArray& bytes);
    void loadFile(const QString& path);
};

// The page number with a prefix ("Pág.  ").
class PageNumber : public TextElement {
public:
    Kind kind() const override { return Kind::PageNumber; }
    QString prefix;
};

// Interleaved 2 of 5 bars of `digits` (or of `field` when set).
class BarCode : public Element {
public:
    Kind kind() const override { return Kind::BarCode; }
    QString digits;
    QString field;
};

struct BandFrame {
    bool top = false, bottom = false, left = false, right = false;
    QColor color = Qt::black;
    qreal width = 0.2;
};

// The frame drawn around the printable area of every page (the page within the margins).
struct PageFrame {
    bool top = false, bottom = false, left = false, right = false;
    QColor color = Qt::black;  // invalid: not drawn
    qreal width = 0.2;         // millimetres
    qreal gap = 0;             // millimetres between the printable area and the line, outside the area
    bool any() const { return top || bottom || left || right; }
    QRectF rectAround(const QRectF& printableArea) const { return printableArea.adjusted(-gap, -gap, gap, gap); }
    // All four sides in one colour; `gap` keeps the line clear of what prints at the edges of the area.
    static PageFrame around(const QColor& color, qreal width = 0.2, qreal gap = 0)
    {
        return {true, true, true, true, color, width, gap};
    }
};

// A picture laid over every page after its bands and footer, multiplied with what is printed: white leaves
// the page unchanged, darker colours tint it while the text stays readable.
struct PageOverlay {
    QImage image;  // null: none
    QRectF rect;   // on the page, millimetres
};

class Band {
public:
    enum class Kind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter, Child };
    Band(Kind kind, QString name, qreal height) : kind(kind), name(std::move(name)), height(height) {}

    Kind kind;
    QString name;
    qreal height;   // millimetres; grows with wrapping texts
    QColor color;   // invalid: transparent
    BandFrame frame;
    bool enabled = true;
    bool forceNewPage = false;  // start a new page before this band
    // Before each print of the band: may change texts, colours, enabled flags of the report's elements,
    // the band's colour, or set `print` to false to leave this print out.
    std::function<void(Band& band, bool& print)> beforePrint;
    // Dataset of the band's data fields; the report's dataset when null.
    DataSource* source = nullptr;

    Label& addLabel(const QString& name, const QRectF& rect, const QString& text, const QFont& font = reportFont(8),
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    DataField& addField(const QString& name, const QRectF& rect, const QString& field, const QFont& font = reportFont(8),
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, const QString& displayFormat = {});
    Memo& addMemo(const QString& name, const QRectF& rect, const QString& text, const QFont& font = reportFont(8));
    WrappingText& addWrappingText(const QString& name, const QRectF& rect, const QString& text, const QFont& font = reportFont(8));
    RichText& addRichText(const QString& name, const QRectF& rect, const QString& text, const QFont& font = reportFont(8));
    Shape& addShape(const QString& name, const QRectF& rect, Shape::Form form = Shape::Form::Rectangle);
    // A horizontal line across `width` at `y`.
    Shape& addHorizontalLine(const QString& name, qreal x, qreal y, qreal width);
    Picture& addPicture(const QString& name, const QRectF& rect);
    PageNumber& addPageNumber(const QString& name, const QRectF& rect, const QString& prefix, const QFont& font = reportFont(8),
                              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop);
    BarCode& addBarCode(const QString& name, const QRectF& rect, const QString& digits = {});

    // The band printed right after this one whenever this one prints (created on first use).
    Band& child();
    bool hasChild() const { return child_ != nullptr; }
    Element* element(const QString& name) const;
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

private:
    template <class T> T& add(const QString& name, const QRectF& rect);
    std::vector<std::unique_ptr<Element>> elements_;
    std::unique_ptr<Band> child_;
};

// A group: its header prints before the first row of each run of equal keys, its footer after the last.
struct Group {
    std::function<QVariant(DataSource&)> key;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

// Rows of a child dataset printed under each master row; `bind` positions the child on the master row
// (reopens it with the master's key) before its rows are walked from the first.
struct SubDetail {
    DataSource* source = nullptr;
    std::function<void(DataSource& master, DataSource& child)> bind;
    std::unique_ptr<Band> band;
    // A master row without child rows still prints the band once, with its data fields empty.
    bool printWhenEmpty = false;

    // The band printed after the child rows of every master row, rows or none (their totals); its data fields read
    // the master row. Created on first use.
    Band& footer();
    Band* footerBand() const { return footer_.get(); }

private:
    std::unique_ptr<Band> footer_;
};

// The formats a report is saved in.
enum class ExportFormat { Pdf, Text, Csv, Html };

// How a report's preview opens. The system's printouts open it maximised, the page fitted to the window and PDF
// proposed for saving; engineDefaults() is the engine's own opening: a normal window, the page at its actual size
// and plain text proposed.
struct PreviewOpening {
    bool maximised = true;
    bool fitPage = true;
    ExportFormat saveType = ExportFormat::Pdf;
    static PreviewOpening engineDefaults() { return {false, false, ExportFormat::Text}; }
};

class Report {
public:
    enum class Orientation { Portrait, Landscape };

    explicit Report(DataSource* source = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    DataSource* source = nullptr;
    QString title;  // the document's name in the PDF and the HTML page
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10};
    bool printIfEmpty = true;     // an empty dataset still prints headers and summary
    bool firstPageHeader = true;  // the page header prints on the first page too
    bool lastPageFooter = true;   // the page footer prints on the last page too
    QImage background;            // stretched over the page under every band; null: none
    PageFrame pageFrame;          // no side set: none
    PageOverlay overlay;
    PreviewOpening previewOpening;
    // At the start of every run (preview, print, each export): state starts afresh here.
    std::function<void(Report&)> beforePrint;

    // Loads the page background; a missing or unreadable file leaves none.
    void setBackgroundFile(const QString& path);
    // Loads the overlay picture stretched into `rect` (millimetres on the page); a missing or unreadable file
    // leaves none.
    void setOverlayFile(const QString& path, const QRectF& rect);

    QSizeF pageSize() const;       // A4 in the report's orientation, millimetres
    qreal bandWidth() const;       // page width within the margins

    Band& pageHeader();
    Band& titleBand();
    Band& columnHeader();
    Band& detail();
    Band& summary();
    Band& pageFooter();
    Group& addGroup(std::function<QVariant(DataSource&)> key);
    // A group on the value of one field.
    Group& addGroup(const QString& field);
    SubDetail& addSubDetail(DataSource* child, std::function<void(DataSource& master, DataSource& child)> bind);

    Band* band(Band::Kind kind) const;
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    const std::vector<std::unique_ptr<SubDetail>>& subDetails() const { return subDetails_; }
    // Searches every band (children too) for an element by name.
    Element* element(const QString& name) const;
    template <class T> T* find(const QString& name) const { return dynamic_cast<T*>(element(name)); }

    // From a before-print handler: the band being printed starts on a new page.
    void newPage() { newPageRequested_ = true; }
    // The page being laid out (1 for the first), valid during a run.
    int pageNumber() const { return pageNumber_; }

private:
    friend class ReportRun;
    Band& ensure(std::unique_ptr<Band>& slot, Band::Kind kind, const char* name, qreal height);
    std::unique_ptr<Band> pageHeader_, titleBand_, columnHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<SubDetail>> subDetails_;
    bool newPageRequested_ = false;
    int pageNumber_ = 0;
};

}  // namespace fw::report
