#include "framework/ui/FileDialogs.h"
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace fw::ui {
namespace {

constexpr int kSizeColumn = 1;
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
