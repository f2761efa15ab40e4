/*
 * Shows a report page by page while the rest of it is still being laid out. Pages come from run_
 * into pages_: page() pulls as many as the index asked for needs, a timer pulls more between
 * events, and an empty run_ means the layout is finished. Moving and zooming change current_,
 * zoom_ and fit_ and then go through showCurrent, which renders the page anew. Saving and printing
 * work from the report, not from pages_, so both first call pageCount to bring the preview's own
 * run to its end.
 */
#include "framework/report/Preview.h"
#include "framework/Error.h"
#include "framework/report/Render.h"
#include "framework/ui/FileDialogs.h"
#include "framework/ui/Messages.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace fw::report {
namespace {

ReportPreview::Interceptor& interceptor()
{
    // One for the whole process, made on first use; an empty function means that the clerk gets
    // the window.
    static ReportPreview::Interceptor current;
    return current;
}

// One kind of file the preview writes. `filter` is also the key by which save() finds the row
// again from the dialog's answer, so no two rows may share one.
struct SaveType {
    ExportFormat format;
    QString name;
    QString filter;
    QStringList suffixes;  // the first is added to a name typed without one
};

// The order counts: the first row is the fallback when the dialog returns a filter that matches
// none, and the list in the clerk's message follows it.
const SaveType kSaveTypes[] = {
    {ExportFormat::Pdf, QStringLiteral("PDF"), QStringLiteral("Adobe Acrobat PDF (*.pdf)"), {QStringLiteral("pdf")}},
    {ExportFormat::Text, QStringLiteral("Texto"), QStringLiteral("Texto (*.txt)"), {QStringLiteral("txt")}},
    {ExportFormat::Csv, QStringLiteral("CSV"), QStringLiteral("CSV - separado por ponto e vírgula (*.csv)"),
     {QStringLiteral("csv")}},
    {ExportFormat::Html, QStringLiteral("HTML"), QStringLiteral("HTML (*.html *.htm)"),
     {QStringLiteral("html"), QStringLiteral("htm")}},
};

// The pointer leads into the static table, so it stays valid. "HTM" finds the HTML row; an empty
// or unknown suffix gives nullptr.
const SaveType* typeOfSuffix(const QString& suffix)
{
    for (const SaveType& type : kSaveTypes)
        if (type.suffixes.contains(suffix, Qt::CaseInsensitive)) return &type;
    return nullptr;
}

// A suffix some kind of file is known by ("xls", "docx"): typed, it says the file is of that kind. Other dotted
// endings ("Relatório 14.12", "Lista.dados") are part of the name.
bool namesAFileKind(const QString& suffix)
{
    // Stops "12" from "Relatório 14.12", and an empty suffix, before the MIME lookup.
    const bool hasLetter = std::any_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetter(); });
    // The database matches whole file names against patterns, hence the made-up "a." in front; a
    // name that matches none gives an empty list.
    return hasLetter && !QMimeDatabase().mimeTypesForFileName(QStringLiteral("a.") + suffix).isEmpty();
}

// "PDF (.pdf), Texto (.txt), CSV (.csv) ou HTML (.html, .htm)"
QString savedKinds()
{
    QStringList kinds;
    for (const SaveType& type : kSaveTypes)
        kinds << QStringLiteral("%1 (.%2)").arg(type.name, type.suffixes.join(QStringLiteral(", .")));
    // Needs at least one row in the table; the last one is taken off to follow " ou ".
    const QString last = kinds.takeLast();
    return kinds.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + last;
}

// A higher number ends the layout in fewer ticks, but keeps the window from answering for longer
// in each.
constexpr int kPagesPerTick = 20;

}  // namespace

// Keeps a reference to the report without owning it, so the report must outlive the dialog.
ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent), report_(report), run_(std::make_unique<ReportRun>(report))
{
    fit_ = report.previewOpening.fitPage;
    saveType_ = report.previewOpening.saveType;
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Visualização") : report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* tools = new QToolBar(this);
    tools->addAction(QStringLiteral("Ajustar"), this, [this] { zoomToFit(); });
    tools->addAction(QStringLiteral("100%"), this, [this] { setZoom(1.0); });
    // Reduzir divides by the same factor, so it undoes one step of Ampliar unless the limit in
    // setZoom cut that step: 7.0 goes to 8.0, then back to 6.4.
    tools->addAction(QStringLiteral("Ampliar"), this, [this] { setZoom(zoom_ * 1.25); })->setShortcut(QKeySequence::ZoomIn);
    tools->addAction(QStringLiteral("Reduzir"), this, [this] { setZoom(zoom_ / 1.25); })->setShortcut(QKeySequence::ZoomOut);
    tools->addSeparator();
    tools->addAction(QStringLiteral("|<"), this, [this] { goToPage(0); })->setShortcuts({Qt::Key_Home, Qt::CTRL | Qt::Key_Home});
    tools->addAction(QStringLiteral("<"), this, [this] { turnPage(-1); })->setShortcut(Qt::Key_Left);
    tools->addAction(QStringLiteral(">"), this, [this] { turnPage(1); })->setShortcut(Qt::Key_Right);
    // pageCount lays out all remaining pages first, so this can take a while on a long report.
    tools->addAction(QStringLiteral(">|"), this, [this] { goToPage(pageCount() - 1); })->setShortcuts({Qt::Key_End, Qt::CTRL | Qt::Key_End});
    tools->addSeparator();
    // The letters are the buttons' own (Alt+I, Alt+S, Alt+F), so they show underlined as on any other window.
    QAction* print = tools->addAction(QStringLiteral("Imprimir"), this, [this] { printReport_(); });
    // The letter goes into the icon text, which the button shows; text() stays without the
    // ampersand for the tooltip built below.
    print->setIconText(QStringLiteral("&Imprimir"));
    print->setShortcut(QKeySequence::Print);
    tools->addAction(QStringLiteral("Salvar"), this, [this] { save(); })->setIconText(QStringLiteral("&Salvar"));
    tools->addSeparator();
    tools->addAction(QStringLiteral("Fechar"), this, [this] { accept(); })->setIconText(QStringLiteral("&Fechar"));
    for (QAction* action : tools->actions()) {
        // Runs after the shortcuts are set, as it reads them. Where an action has two, the tooltip
        // names the first.
        if (!action->shortcut().isEmpty())
            action->setToolTip(action->text() + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + u')');
        // Tab can reach the buttons, while a click on one does not move the focus to it.
        if (QWidget* button = tools->widgetForAction(action)) button->setFocusPolicy(Qt::TabFocus);
    }
    layout->addWidget(tools);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    auto* bar = new QStatusBar(this);
    status_ = new QLabel;
    bar->addWidget(status_);
    layout->addWidget(bar);

    // Up, down and the page keys scroll a page taller than the window first, then turn it.
    auto scrollOrTurn = [this](QKeySequence key, int direction, QAbstractSlider::SliderAction step) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, direction, step] {
            QScrollBar* bar = scroll_->verticalScrollBar();
            // A page that fits has minimum equal to maximum, so neither test holds and the key
            // turns the page at once.
            if (direction > 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum())
                bar->triggerAction(step);
            else
                turnPage(direction);
        });
    };
    scrollOrTurn(Qt::Key_PageDown, 1, QAbstractSlider::SliderPageStepAdd);
    scrollOrTurn(Qt::Key_PageUp, -1, QAbstractSlider::SliderPageStepSub);
    scrollOrTurn(Qt::Key_Down, 1, QAbstractSlider::SliderSingleStepAdd);
    scrollOrTurn(Qt::Key_Up, -1, QAbstractSlider::SliderSingleStepSub);

    layoutTimer_ = new QTimer(this);
    // Zero means a tick whenever the event loop has dealt with what was waiting, so input is
    // handled between batches.
    layoutTimer_->setInterval(0);
    connect(layoutTimer_, &QTimer::timeout, this, &ReportPreview::layoutSome);

    page(0);
    // run_ ends on the first pull that finds no page, so here it is empty just for a report
    // without pages; a one-page report still needs a tick to find its end.
    if (run_) layoutTimer_->start();
    showCurrent();
}

ReportPreview::~ReportPreview() = default;

ReportPreview::Interceptor ReportPreview::setInterceptor(Interceptor next)
{
    // The previous one is handed back so that a caller can put it back afterwards.
    Interceptor previous = std::move(interceptor());
    interceptor() = std::move(next);
    return previous;
}

void ReportPreview::showModal(Report& report, QWidget* owner)
{
    ReportPreview preview(report, owner);
    if (QScreen* screen = preview.screen()) {
        const QRect available = screen->availableGeometry();
        if (report.previewOpening.maximised) {
            // Without a window manager the maximise request alone leaves the window small.
            preview.setGeometry(available);
            preview.setWindowState(Qt::WindowMaximized);
        } else {
            // The engine's own window: three quarters of the screen, in its middle.
            QRect normal(QPoint(), available.size() * 3 / 4);
            // An available area of 1920 x 1040 gives a window of 1440 x 780, centred on the area
            // rather than on the whole screen.
            normal.moveCenter(available.center());
            preview.setGeometry(normal);
        }
    }
    // The interceptor gets a preview with its geometry set but not shown. The preview lives on
    // this call's stack, so no reference to it may be kept.
    if (interceptor()) {
        interceptor()(preview);
        return;
    }
    preview.exec();
}

// The pointer leads into pages_, which moves its pages as it grows: use it before more pages are
// laid out.
const Page* ReportPreview::page(int index)
{
    if (index < 0) return nullptr;
    // With 3 pages laid out, index 5 pulls 3 more. If the run ends after 5 pages, it is dropped
    // and the result is nullptr.
    while (run_ && int(pages_.size()) <= index) {
        Page next;
        if (run_->nextPage(next))
            pages_.push_back(std::move(next));
        else
            run_.reset();
    }
    return index < int(pages_.size()) ? &pages_[size_t(index)] : nullptr;
}

// Asks again and again for the page just past the last one, so each turn either adds a page or
// ends the run. It returns when the layout is complete.
int ReportPreview::pageCount()
{
    while (run_) page(int(pages_.size()));
    layoutTimer_->stop();
    updateStatus();
    return int(pages_.size());
}

void ReportPreview::layoutSome()
{
    // With 40 pages laid out this asks for index 59, which makes 60. The shown page is left alone;
    // just the status line changes.
    page(int(pages_.size()) + kPagesPerTick - 1);
    if (!run_) layoutTimer_->stop();
    updateStatus();
}

void ReportPreview::goToPage(int index)
{
    // An index outside the report leaves the current page as it is; one not yet laid out is laid
    // out here.
    if (index < 0 || !page(index)) return;
    current_ = index;
    showCurrent();
}

void ReportPreview::turnPage(int direction)
{
    // goToPage may refuse, so the page is compared afterwards: at either end of the report the
    // scroll position then stays where it was.
    const int before = current_;
    goToPage(current_ + direction);
    // The page turned to is read from its top going forward, from its foot going back.
    if (current_ != before) {
        // Set after goToPage, since the redraw there can change the scroll range that gives the
        // page's foot.
        QScrollBar* bar = scroll_->verticalScrollBar();
        bar->setValue(direction > 0 ? bar->minimum() : bar->maximum());
    }
}

void ReportPreview::setZoom(qreal zoom)
{
    // Without this, showCurrent would overwrite the chosen zoom with the fitted one.
    fit_ = false;
    // Bounds the picture's size as well: A4 at 96 dpi and zoom 8 is already about 6350 x 8981
    // pixels.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    showCurrent();
}

void ReportPreview::zoomToFit()
{
    fit_ = true;
    showCurrent();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The fit worked out in the constructor used a viewport without its final size, so it is done
    // again once the window is shown.
    if (fit_) showCurrent();
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before the window is visible are skipped; showEvent fits the page then.
    if (fit_ && isVisible()) showCurrent();
}

void ReportPreview::showCurrent()
{
    const Page* shown = page(current_);
    // Happens when the report has no pages, since goToPage never sets a page that does not exist.
    if (!shown) {
        view_->clear();
        updateStatus();
        return;
    }
    const qreal screenDpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    if (fit_) {
        // The 16 pixels leave a margin, so that rounding the picture up to whole pixels does not
        // bring out the scroll bars.
        const QSize area = scroll_->viewport()->size() - QSize(16, 16);
        const qreal byWidth = area.width() / (shown->size.width() / 25.4 * screenDpi);
        const qreal byHeight = area.height() / (shown->size.height() / 25.4 * screenDpi);
        // The smaller ratio shows the whole page. A4 at 96 dpi is about 794 x 1123 pixels; in an
        // area of 1200 x 900 the ratios are 1.51 and 0.80, so 0.80 is used. The lower limit also
        // catches an area left at zero or below.
        zoom_ = std::clamp(std::min(byWidth, byHeight), 0.1, 8.0);
    }
    // Rendered at the zoomed resolution instead of stretching a finished picture, so letters stay
    // sharp when enlarged.
    const QImage image = renderPage(*shown, screenDpi * zoom_);
    view_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not size the label itself; without this the scroll bars would not
    // follow the picture.
    view_->resize(image.size());
    updateStatus();
}

void ReportPreview::updateStatus()
{
    // "20+" tells that 20 pages are ready and the end is not yet known.
    const QString total = run_ ? QString::number(pages_.size()) + QStringLiteral("+") : QString::number(pages_.size());
    status_->setText(QStringLiteral("Página %1 de %2   Zoom %3%").arg(current_ + 1).arg(total).arg(qRound(zoom_ * 100)));
}

void ReportPreview::saveAs(ExportFormat format, const QString& path)
{
    pageCount();  // the export walks the dataset again, so the preview's own run ends first
    // A fw::Error is left to the caller; save() turns it into a message.
    exportTo(report_, format, path);
}

QString ReportPreview::proposedFileName() const
{
    static const QRegularExpression notInNames(QStringLiteral(R"([\\/:*?"<>|]+)"));
    QString name = report_.title;
    // A run of such characters becomes one space, and simplified() then joins double spaces and
    // trims the ends: "Notas: entrada/saída" gives "Notas entrada saída". A title of nothing else
    // ends up empty and takes the fixed name.
    name.replace(notInNames, QStringLiteral(" "));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Relatorio") : name;
}

void ReportPreview::save()
{
    // The proposed type first: the file dialog starts on the first filter.
    QStringList filters;
    for (const SaveType& type : kSaveTypes)
        if (type.format == saveType_) filters.prepend(type.filter);
        else filters.append(type.filter);
    // Goes in as the proposed filter and is read after the dialog as the clerk's choice.
    QString selected = filters.constFirst();
    QString path = fw::ui::saveFileName(this, QStringLiteral("Salvar"), QDir::current().filePath(proposedFileName()),
                                        filters, &selected);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // A suffix the clerk typed says what the file is; the type chosen in the dialog only names a file typed without
    // one. A kind the preview does not write is told, and nothing is written under its name.
    const SaveType* chosen = &kSaveTypes[0];
    for (const SaveType& type : kSaveTypes)
        if (type.filter == selected) chosen = &type;
    // Just the part after the last dot: "12" for "Relatório 14.12".
    const QString suffix = QFileInfo(path).suffix();
    const SaveType* typed = typeOfSuffix(suffix);
    if (!typed && namesAFileKind(suffix)) {
        fw::Messages::warn(QStringLiteral("Atenção, o arquivo \"%1\" não foi salvo: o relatório não é salvo no tipo .%2.\r\r"
                                          "O relatório é salvo como %3.")
                               .arg(QFileInfo(path).fileName(), suffix, savedKinds()));
        return;
    }
    // "Relatório 14.12" with CSV chosen becomes "Relatório 14.12.csv"; the dotted ending stays in
    // the name.
    if (!typed) path += QLatin1Char('.') + chosen->suffixes.constFirst();
    try {
        // The typed suffix wins: "notas.csv" is written as CSV even with the PDF filter chosen.
        saveAs((typed ? typed : chosen)->format, path);
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
}

void ReportPreview::printReport_()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(proposedFileName());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // Qt proposes the file to print to in the home folder unless the working folder lies inside it: the working
    // folder is where the program keeps every file it writes.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir::current().filePath(proposedFileName() + QStringLiteral(".pdf")));
    if (dialog.exec() != QDialog::Accepted) return;
    // Ends the preview's own run before printReport works on the same report, as saveAs does;
    // after a cancelled dialog the layout just goes on.
    pageCount();
    try {
        printReport(report_, printer);
    } catch (const fw::Error& e) {
        fw::Messages::error(e.message());
    }
}

}  // namespace fw::report
