#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Qt's own file dialog as the clerk reads it: in Portuguese (the translations loaded at start) and with the files'
// dates and sizes the Brazilian way, which the dialog would otherwise take from the machine's language, in columns
// wide enough for them and for their titles.
namespace fw::ui {

// The dialog, not yet shown: saving (a name proposed in `path`) or opening (a file that exists), with `filters`
// ("Texto (*.txt)"), the first one chosen.
QFileDialog* fileDialog(QWidget* owner, const QString& caption, const QString& path, const QStringList& filters, bool saving);
// The file chosen to save under, with the filter chosen in `selected` (when given); empty when cancelled.
QString saveFileName(QWidget* owner, const QString& caption, const QString& path, const QStringList& filters,
                     QString* selected = nullptr);
// The file chosen to open; empty when cancelled.
QString openFileName(QWidget* owner, const QString& caption, const QString& folder = {}, const QStringList& filters = {});

}  // namespace fw::ui
