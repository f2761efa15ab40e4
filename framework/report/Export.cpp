/*
 * Writes a report as PDF, text, CSV or HTML, or sends it to a printer. Each route goes through
 * forEachPage, which runs the report and hands over one laid-out page at a time. PDF and printing
 * paint the page, text and CSV keep only its text items, and HTML rebuilds the items as positioned
 * boxes. Page coordinates are millimetres throughout, turned into dots, characters or CSS lengths
 * by each route. Failures to open or write a file are thrown as Error.
 */
#include "framework/report/Export.h"
#include "framework/Error.h"
#include "framework/report/BarCode.h"
#include "framework/report/Jpeg.h"
#include "framework/report/Render.h"
#include "framework/text/Win1252.h"
#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>

namespace fw::report {
namespace {

constexpr qreal kPdfDpi = 300;
constexpr qreal kTextColumnMm = 2.0;  // one character of the text export per 2 mm of page

// Truncates an existing file at once, so its old content is gone even if the report fails later.
QFile& openForWriting(QFile& file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fw::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file.fileName()));
    return file;
}

// A short write counts as a failure as much as the -1 that QFile returns on error.
void write(QFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        throw fw::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file.fileName()));
}

// Decides what the text and CSV exports can contain: shapes, pictures and bars are left out,
// including the digits behind a bar code.
bool isText(const PageItem& item)
{
    return item.type == PageItem::Type::Text || item.type == PageItem::Type::WrappedText || item.type == PageItem::Type::RichText;
}

QString plainText(const PageItem& item)
{
    // Only rich text marked as HTML needs its markup removed; other items already hold plain text.
    if (item.type == PageItem::Type::RichText && item.html) {
        QTextDocument document;
        document.setHtml(item.text);
        return document.toPlainText();
    }
    return item.text;
}

// Text items of a band in reading order.
std::vector<const PageItem*> textsOf(const PlacedBand& band)
{
    // The pointers refer to items inside the band, so the result must not outlive it or survive a
    // change to its items.
    std::vector<const PageItem*> texts;
    for (const PageItem& item : band.items)
        if (isText(item)) texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 1.0) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return texts;
}

QString csvField(QString text)
{
    // Line breaks become spaces so that a record stays on one line of the file.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))) {
        // Inner quotes are doubled before the outer ones are added; the other way round the
        // enclosing quotes would be doubled too. The field A;"B" comes out as "A;""B""".
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// The lines of text a page shows, top to bottom, each with its texts left to right: the lines of every text item,
// those whose middles lie within half a line of each other on one line.
std::vector<std::vector<ShownLine>> linesOf(const Page& page)
{
    std::vector<ShownLine> all;
    for (const PlacedBand& band : page.bands)
        for (const PageItem& item : band.items)
            if (isText(item))
                for (ShownLine& line : shownLines(item)) {
                    // Blank lines are dropped here, so vertical gaps on the page do not become
                    // empty lines in the export.
                    line.text = line.text.trimmed();
                    if (!line.text.isEmpty()) all.push_back(std::move(line));
                }
    std::stable_sort(all.begin(), all.end(),
                     [](const ShownLine& a, const ShownLine& b) { return a.rect.center().y() < b.rect.center().y(); });
    std::vector<std::vector<ShownLine>> rows;
    // Both describe the first line placed in the current row.
    qreal middle = 0, height = 0;
    for (ShownLine& line : all) {
        const qreal m = line.rect.center().y();
        // The distance is measured from the row's first line, not the previous one, so a staircase
        // of slightly lower texts cannot drag the row down. With heights of 4 mm and a first
        // middle at 20, a middle at 21.5 joins the row and one at 22.5 starts another. The smaller
        // height sets the limit.
        if (rows.empty() || m - middle > std::min(height, line.rect.height()) / 2) {
            rows.emplace_back();
            middle = m;
            height = line.rect.height();
        }
        rows.back().push_back(std::move(line));
    }
    // The first sort ordered by height on the page only, so each finished row still has to be put
    // in left-to-right order.
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [](const ShownLine& a, const ShownLine& b) { return a.rect.left() < b.rect.left(); });
    return rows;
}

// One line of the text export: each text at the column of its place on the page, one character per 2 mm.
QString textLine(const std::vector<ShownLine>& texts, qreal leftMargin)
{
    QString line;
    for (const ShownLine& shown : texts) {
        const QString& text = shown.text;
        // With a 10 mm margin, a text starting at 30 mm lands in column 10.
        int column = qRound((shown.rect.left() - leftMargin) / kTextColumnMm);
        // Right-aligned text is placed by its end: with the same margin, a right edge at 70 mm is
        // column 30, so six characters start at 24. Centred text shares out the spare columns: a
        // box 40 mm wide starting in column 10 puts six characters at 10 + (20 - 6) / 2 = 17.
        if (shown.alignment & Qt::AlignRight)
            column = qRound((shown.rect.right() - leftMargin) / kTextColumnMm) - int(text.size());
        else if (shown.alignment & Qt::AlignHCenter)
            column += (qRound(shown.rect.width() / kTextColumnMm) - int(text.size())) / 2;
        column = std::max(column, 0);
        // A text that would touch or overlap what is already written moves right to leave one
        // space. This also keeps the padding count below from going negative.
        if (!line.isEmpty() && column <= line.size()) column = int(line.size()) + 1;
        line += QString(column - line.size(), QLatin1Char(' '));
        line += text;
    }
    return line;
}

QString cssColor(const QColor& c) { return c.name(QColor::HexRgb); }

QString mm(qreal v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString boxStyle(const QRectF& r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

// The item's own font family is not used; size, weight, slant and underline are.
QString fontStyle(const QFont& f)
{
    return QStringLiteral("font-family:Arial,'Liberation Sans',sans-serif;font-size:%1pt;%2%3%4")
        .arg(QString::number(f.pointSizeF(), 'f', 1), f.bold() ? QStringLiteral("font-weight:bold;") : QString(),
             f.italic() ? QStringLiteral("font-style:italic;") : QString(),
             f.underline() ? QStringLiteral("text-decoration:underline;") : QString());
}

// Left alignment yields nothing because it is the browser's default for left-to-right text.
QString alignStyle(Qt::Alignment a)
{
    if (a & Qt::AlignRight) return QStringLiteral("text-align:right;");
    if (a & Qt::AlignHCenter) return QStringLiteral("text-align:center;");
    if (a & Qt::AlignJustify) return QStringLiteral("text-align:justify;");
    return {};
}

// Borders on the chosen sides of a rectangle.
QString sidesHtml(const QRectF& rect, bool top, bool bottom, bool left, bool right, const QColor& color, qreal width)
{
    // An invalid colour means no frame, even when sides are chosen.
    if ((!top && !bottom && !left && !right) || !color.isValid()) return {};
    const QString border = QStringLiteral("%1 solid %2").arg(mm(width), cssColor(color));
    // With border-box the lines lie inside the rectangle, so a frame does not grow beyond the area
    // it surrounds.
    QString style = boxStyle(rect) + QStringLiteral("box-sizing:border-box;");
    if (top) style += QStringLiteral("border-top:%1;").arg(border);
    if (bottom) style += QStringLiteral("border-bottom:%1;").arg(border);
    if (left) style += QStringLiteral("border-left:%1;").arg(border);
    if (right) style += QStringLiteral("border-right:%1;").arg(border);
    return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
}

// Pictures of an HTML export, each embedded once as a CSS class however many pages show it.
class HtmlPictures {
public:
    QString classOf(const QImage& image)
    {
        // The cache key identifies shared image data, not equal pixels: copies of one QImage reuse
        // the class, while the same picture loaded twice is embedded twice.
        const qint64 key = image.cacheKey();
        auto it = classes_.constFind(key);
        if (it != classes_.constEnd()) return *it;
        // Numbered from the size before the insertion, so the first picture is p1.
        const QString name = QStringLiteral("p%1").arg(classes_.size() + 1);
        classes_.insert(key, name);
        const QByteArray jpeg = fw::jpeg::encode(image, 90);
        styles_ += QStringLiteral(".%1{background-image:url(data:image/jpeg;base64,%2);background-size:100% 100%;}\n")
                       .arg(name, QString::fromLatin1(jpeg.toBase64()));
        return name;
    }
    // Grows with each new picture, so it is complete only after the last page has been converted.
    const QString& styles() const { return styles_; }

private:
    QHash<qint64, QString> classes_;
    QString styles_;
};

// Converts one item to absolutely positioned markup. Pictures yield only a reference to a class,
// whose data collects in `pictures` and must be written out by the caller.
QString htmlItem(const PageItem& item, HtmlPictures& pictures)
{
    const QRectF& r = item.rect;
    switch (item.type) {
    case PageItem::Type::Text:
    case PageItem::Type::WrappedText: {
        QString style = boxStyle(r) + fontStyle(item.font) + alignStyle(item.alignment);
        style += QStringLiteral("color:%1;").arg(cssColor(item.color.isValid() ? item.color : QColor(Qt::black)));
        if (item.background.isValid()) style += QStringLiteral("background:%1;").arg(cssColor(item.background));
        // Both modes keep repeated spaces and line breaks; only wrapped text may also break at the
        // box's edge.
        style += item.type == PageItem::Type::Text ? QStringLiteral("white-space:pre;") : QStringLiteral("white-space:pre-wrap;");
        // Passing both arguments in one arg() call matters: with chained calls, a "%1" or "%2"
        // inside the report's text could be taken for a placeholder.
        return QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, item.text.toHtmlEscaped());
    }
    case PageItem::Type::RichText: {
        QString style = boxStyle(r) + fontStyle(item.font);
        if (item.justified) style += QStringLiteral("text-align:justify;");
        // Escaping comes before the line breaks are replaced, otherwise the inserted tags would be
        // escaped and shown as text. HTML items pass through with their markup.
        const QString body = item.html ? item.text : item.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, body);
    }
    case PageItem::Type::Shape: {
        // A pen thinner than 0.1 mm, zero included, is raised to that width so the line stays
        // visible.
        const QString border = QStringLiteral("%1 solid %2").arg(mm(std::max<qreal>(item.penWidth, 0.1)),
                                                                  cssColor(item.pen.isValid() ? item.pen : QColor(Qt::black)));
        QString style = boxStyle(r);
        switch (item.form) {
        // The later height:0 overrides the one from boxStyle, leaving just the top border as the
        // line; the vertical line does the same with its width.
        case Shape::Form::HorizontalLine: style += QStringLiteral("height:0;border-top:%1;").arg(border); break;
        case Shape::Form::VerticalLine: style += QStringLiteral("width:0;border-left:%1;").arg(border); break;
        case Shape::Form::Ellipse: style += QStringLiteral("border:%1;border-radius:50%;box-sizing:border-box;").arg(border); break;
        case Shape::Form::RoundedRectangle: style += QStringLiteral("border:%1;border-radius:2mm;box-sizing:border-box;").arg(border); break;
        case Shape::Form::Rectangle: style += QStringLiteral("border:%1;box-sizing:border-box;").arg(border); break;
        }
        // Added last so that it cancels the border set above: a shape without a pen shows only its
        // fill.
        if (!item.pen.isValid()) style += QStringLiteral("border:none;");
        if (item.brush.isValid()) style += QStringLiteral("background:%1;").arg(cssColor(item.brush));
        return QStringLiteral("<div style=\"%1\"></div>\n").arg(style);
    }
    case PageItem::Type::Picture:
        return QStringLiteral("<div class=\"%1\" style=\"%2\"></div>\n").arg(pictures.classOf(item.image), boxStyle(r));
    case PageItem::Type::Bars: {
        const QVector<int> widths = interleaved2of5Widths(item.text);
        int units = 0;
        for (int w : widths) units += w;
        QString out;
        int position = 0;
        for (int i = 0; i < widths.size(); ++i) {
            if (i % 2 == 0) {
                // Each edge comes from the running unit count. For "12" in a box 54 mm wide
                // starting at 10 mm, the total is 27 units, so position 4 lies at 10 + 54 * 4 / 27
                // = 18 mm. Invalid digits give no widths, so the loop never divides by zero.
                const QRectF bar(r.left() + r.width() * position / units, r.top(), r.width() * widths[i] / units, r.height());
                out += QStringLiteral("<div style=\"%1background:#000;\"></div>").arg(boxStyle(bar));
            }
            position += widths[i];
        }
        return out + QLatin1Char('\n');
    }
    }
    return {};
}

}  // namespace

// Runs the report from its start and returns the number of pages visited. One Page object is
// reused, so a visitor must not keep references into it after returning. An exception from the
// visitor ends the run.
int forEachPage(Report& report, const std::function<void(const Page&)>& visit)
{
    ReportRun run(report);
    Page page;
    int count = 0;
    while (run.nextPage(page)) {
        visit(page);
        ++count;
    }
    return count;
}

void exportPdf(Report& report, const QString& path)
{
    {
        // Opening the file first reports an unwritable path as an Error before any PDF work
        // starts. The inner scope closes it again before the writer opens the same path.
        QFile probe(path);
        openForWriting(probe);
    }
    QPdfWriter writer(path);
    writer.setResolution(int(kPdfDpi));
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Fiscora"));
    // The layout is set before the painter begins so that it applies to the first page. Zero
    // margins put the painter's origin at the corner of the sheet, where page coordinates start.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     report.orientation == Report::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) throw fw::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    bool first = true;
    forEachPage(report, [&](const Page& page) {
        // begin() already provides the first page, so a new one is requested only before the
        // second and later pages; otherwise the document would open with a blank sheet.
        if (!first) writer.newPage();
        first = false;
        paintPage(painter, page, kPdfDpi / 25.4);
    });
    painter.end();
}

void exportText(Report& report, const QString& path)
{
    QFile file(path);
    openForWriting(file);
    const qreal left = report.margins.left();
    forEachPage(report, [&](const Page& page) {
        QString text;
        for (const auto& row : linesOf(page)) text += textLine(row, left) + QStringLiteral("\r\n");
        // A form feed closes each page, the last one included.
        text += QLatin1Char('\f');
        write(file, fw::win1252::encodeLossy(text));
    });
}

void exportCsv(Report& report, const QString& path)
{
    QFile file(path);
    openForWriting(file);
    // Lives outside the page visitor so that the column header, repeated on later pages, enters
    // the file once.
    bool columnHeaderWritten = false;
    forEachPage(report, [&](const Page& page) {
        QString text;
        for (const PlacedBand& band : page.bands) {
            // Page headers and footers are skipped because they would break up the run of data
            // records; each other band with text becomes one record.
            if (band.kind == Band::Kind::PageHeader || band.kind == Band::Kind::PageFooter) continue;
            if (band.kind == Band::Kind::ColumnHeader) {
                if (columnHeaderWritten) continue;
                columnHeaderWritten = true;
            }
            const auto texts = textsOf(band);
            if (texts.empty()) continue;
            QStringList fields;
            for (const PageItem* item : texts) fields << csvField(plainText(*item).trimmed());
            text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        }
        write(file, fw::win1252::encodeLossy(text));
    });
}

void exportHtml(Report& report, const QString& path)
{
    QFile file(path);
    openForWriting(file);
    const QSizeF size = report.pageSize();
    write(file, QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                               "<style>body{background:#808080;margin:0;padding:8mm 0;}"
                               ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm auto;width:%2;height:%3;}"
                               ".page div{position:absolute;overflow:hidden;margin:0;padding:0;line-height:1.15;}</style>\n"
                               "</head><body>\n")
                    .arg(report.title.toHtmlEscaped(), mm(size.width()), mm(size.height()))
                    .toUtf8());
    HtmlPictures pictures;
    forEachPage(report, [&](const Page& page) {
        // Boxes are positioned absolutely, so later ones cover earlier ones. The order of writing
        // is therefore the drawing order: background, then band by band its fill, items and frame,
        // then the page frame and the overlay.
        QString html = QStringLiteral("<div class=\"page\">\n");
        if (!page.background.isNull())
            html += QStringLiteral("<div class=\"%1\" style=\"%2\"></div>\n")
                        .arg(pictures.classOf(page.background), boxStyle(QRectF(QPointF(0, 0), page.size)));
        for (const PlacedBand& band : page.bands) {
            if (band.color.isValid() && band.color.alpha() > 0)
                html += QStringLiteral("<div style=\"%1background:%2;\"></div>\n").arg(boxStyle(band.rect), cssColor(band.color));
            for (const PageItem& item : band.items) html += htmlItem(item, pictures);
            const BandFrame& f = band.frame;
            html += sidesHtml(band.rect, f.top, f.bottom, f.left, f.right, f.color, f.width);
        }
        const PageFrame& f = page.frame;
        html += sidesHtml(page.printableArea, f.top, f.bottom, f.left, f.right, f.color, f.width);
        // Multiply blending lets the overlay darken the page without hiding what lies under it:
        // its white areas leave the content unchanged.
        if (!page.overlay.image.isNull())
            html += QStringLiteral("<div class=\"%1\" style=\"%2mix-blend-mode:multiply;\"></div>\n")
                        .arg(pictures.classOf(page.overlay.image), boxStyle(page.overlay.rect));
        html += QStringLiteral("</div>\n");
        write(file, html.toUtf8());
    });
    // CSS applies wherever it stands, so the pictures met on the way are declared once at the end.
    write(file, QStringLiteral("<style>\n%1</style>\n</body></html>\n").arg(pictures.styles()).toUtf8());
}

// Each format opens `path` itself and replaces what is there.
void exportTo(Report& report, ExportFormat format, const QString& path)
{
    switch (format) {
    case ExportFormat::Pdf: exportPdf(report, path); break;
    case ExportFormat::Text: exportText(report, path); break;
    case ExportFormat::Csv: exportCsv(report, path); break;
    case ExportFormat::Html: exportHtml(report, path); break;
    }
}

void printReport(Report& report, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      report.orientation == Report::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer)) throw fw::Error(QStringLiteral("Não foi possível iniciar a impressão."));
    // Scaling follows the printer's resolution, so sizes in millimetres hold on any device: 600
    // dpi gives about 23.6 dots per mm.
    const qreal dotsPerMm = printer.resolution() / 25.4;
    bool first = true;
    forEachPage(report, [&](const Page& page) {
        if (!first) printer.newPage();
        first = false;
        paintPage(painter, page, dotsPerMm);
    });
    painter.end();
}

}  // namespace fw::report
