#pragma once
#include "framework/report/Export.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QTimer;

namespace fw::report {

// The print preview, modal and opened as the report's previewOpening says: maximised or in a normal window, the
// page zoomed to fit the window (again whenever the window is shown or resized, until the clerk picks a zoom) or at
// its actual size; page through, zoom, print with the choice of printer and copies, and save as PDF, text, CSV or
// HTML (the opening's save type proposed; a typed suffix of another kind is told and nothing saved) under a name
// taken from the report's title. It lays out the first page at once and the rest while the clerk looks at it.
// Worked by keys as well: the page keys and the arrows turn the pages (scrolling a page taller than the window
// first), Home and End go to the first and last, Ctrl++ and Ctrl+- zoom, Ctrl+P prints, Alt+I, Alt+S and Alt+F press
// Imprimir, Salvar and Fechar, and Tab walks the toolbar.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the preview of `report` modally. While an interceptor is set (tests), the interceptor gets the
    // preview instead of the clerk and the call returns when it does.
    static void showModal(Report& report, QWidget* owner);
    using Interceptor = std::function<void(ReportPreview&)>;
    static Interceptor setInterceptor(Interceptor interceptor);

    Report& report() { return report_; }
    int currentPage() const { return current_; }          // 0-based
    int pagesLaidOut() const { return int(pages_.size()); }
    bool layoutFinished() const { return !run_; }
    // Lays out the rest and returns the page count.
    int pageCount();
    // The page `index` (0-based), laid out when needed; nullptr past the end.
    const Page* page(int index);

    void goToPage(int index);
    // The next (1) or previous (-1) page, if there is one.
    void turnPage(int direction);
    void setZoom(qreal zoom);      // 1.0 = actual size on the screen
    void zoomToFit();
    qreal zoom() const { return zoom_; }
    // Whether the page is kept fitted to the window (until the clerk picks a zoom).
    bool fitsPage() const { return fit_; }
    // The save type the save dialog proposes.
    ExportFormat saveType() const { return saveType_; }
    // Saves in a format without asking (the dialog's Save uses it after the file dialog).
    void saveAs(ExportFormat format, const QString& path);
    // The file name the save dialog proposes (the chosen format adds its suffix): the report's title, without the
    // characters a file name cannot hold.
    QString proposedFileName() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSome();
    void showCurrent();
    void updateStatus();
    void printReport_();
    void save();

    Report& report_;
    std::unique_ptr<ReportRun> run_;
    std::vector<Page> pages_;
    int current_ = 0;
    qreal zoom_ = 1.0;
    bool fit_ = true;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* layoutTimer_ = nullptr;
    ExportFormat saveType_ = ExportFormat::Pdf;
};

}  // namespace fw::report
