#include "framework/ui/FileDialogs.h"
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace fw::ui {
namespace {

constexpr int kSizeColumn = 1;
constexpr int kKindColumn = 2;
constexpr int kDateColumn = 3;

// The sizes and dates of the file list, written the Brazilian way.
class BrazilianDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QLocale brazilian(QLocale::Portuguese, QLocale::Brazil);
        const QModelIndex file = mapToSource(index);
        if (index.column() == kDateColumn) return brazilian.toString(files->lastModified(file), QLocale::ShortFormat);
        if (index.column() == kSizeColumn && !files->isDir(file)) return brazilian.formattedDataSize(files->size(file));
        return QIdentityProxyModel::data(index, role);
    }
};

int cellPadding(const QTreeView* list)
{
    return 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
}

// Qt sizes the list's columns for an English date and size ("10/29/81 02:02PM", "128.88 GB"): they are widened
// for the longest Brazilian ones and for their Portuguese titles, so neither shows cut.
void widenColumns(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QTreeView*>();
    if (!list) return;
    QHeaderView* header = list->header();
    const QStyle* style = list->style();
    const int cellMargins = cellPadding(list);
    const int titleMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int sortMark = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) +
                         style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const std::pair<int, QString> widest[] = {{kSizeColumn, QStringLiteral("1.024,00 KiB")},
                                              {kKindColumn, QString()},
                                              {kDateColumn, QStringLiteral("13/12/2026 21:14")}};
    for (const auto& [column, value] : widest) {
        const QString title = list->model() ? list->model()->headerData(column, Qt::Horizontal).toString() : QString();
        // A title sorted by is drawn beside its arrow.
        const int titleWidth = header->fontMetrics().horizontalAdvance(title) + titleMargins + sortMark;
        const int valueWidth = value.isEmpty() ? 0 : list->fontMetrics().horizontalAdvance(value) + cellMargins;
        header->resizeSection(column, std::max({header->sectionSize(column), titleWidth, valueWidth}));
    }
}

// Qt sizes the kind column for "mp3Folder", while a file's kind is the description of its type ("Documento de
// texto simples"), known only as the folder is listed: the column widens to the longest kind listed.
void fitKinds(QFileDialog* dialog)
{
    auto* list = dialog->findChild<QTreeView*>();
    if (!list || !list->model()) return;
    auto* later = new QTimer(list);  // once for the rows listed together
    later->setSingleShot(true);
    QObject::connect(later, &QTimer::timeout, list, [list] {
        const QAbstractItemModel* model = list->model();
        const QModelIndex folder = list->rootIndex();
        int widest = 0;
        for (int row = 0; row < model->rowCount(folder); ++row)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(model->index(row, kKindColumn, folder).data().toString()));
        const int needed = widest + cellPadding(list);
        if (needed > list->header()->sectionSize(kKindColumn)) list->header()->resizeSection(kKindColumn, needed);
    });
    auto again = [later] { later->start(0); };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, later, again);
    QObject::connect(list->model(), &QAbstractItemModel::layoutChanged, later, again);
    QObject::connect(dialog, &QFileDialog::directoryEntered, later, again);
}

QString chosen(QFileDialog* dialog, QString* selected)
{
    const bool accepted = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString file = accepted ? dialog->selectedFiles().constFirst() : QString();
    if (accepted && selected) *selected = dialog->selectedNameFilter();
    delete dialog;
    return file;
}

}  // namespace

QFileDialog* fileDialog(QWidget* owner, const QString& caption, const QString& path, const QStringList& filters, bool saving)
{
    auto* dialog = new QFileDialog(owner, caption);
    // Only Qt's own dialog shows its list through the model given here.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new BrazilianDates(dialog));
    widenColumns(dialog);
    fitKinds(dialog);
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (saving) {
        dialog->selectFile(path);
    } else if (!path.isEmpty()) {
        dialog->setDirectory(path);
    }
    return dialog;
}

QString saveFileName(QWidget* owner, const QString& caption, const QString& path, const QStringList& filters, QString* selected)
{
    return chosen(fileDialog(owner, caption, path, filters, true), selected);
}

QString openFileName(QWidget* owner, const QString& caption, const QString& folder, const QStringList& filters)
{
    return chosen(fileDialog(owner, caption, folder, filters, false), nullptr);
}

}  // namespace fw::ui
