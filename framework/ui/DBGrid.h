#pragma once
#include "framework/data/DatasetModel.h"
#include <QColor>
#include <QTableView>

namespace fw::ui {

// Read-only grid over a client dataset: whole-row selection that follows the dataset's current row,
// clickable column titles and a background colour per column (silver, and white for the sorted column).
// Ctrl+Tab and Ctrl+Shift+Tab pass on to the page control that holds the grid.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;  // the field name when empty
        int width = 0;  // pixels; 0 leaves the default
    };

    DBGrid(const QString& name, data::ClientDataset* dataset, QWidget* parent = nullptr);
    data::ClientDataset* dataset() const { return dataset_; }

    // Columns shown; none set shows one column per field, titled with the field's name.
    void setColumns(const QList<Column>& columns);
    int columnCount() const;
    QString columnField(int column) const;
    QString columnTitle(int column) const;
    // The column showing `field` (any case), or -1.
    int columnOf(const QString& field) const;
    void setColumnColor(int column, const QColor& color);
    QColor columnColor(int column) const;
    void setAllColumnsColor(const QColor& color);
    // The rows are sorted by `column` (-1: by none of them), as a title click leaves them: that column white among
    // silver ones, and the sort keys count from it.
    void showSortedBy(int column);
    // The same for the sort keys only, the colours left as they are (a list read again keeps its colours).
    void setSortedColumn(int column) { sortedColumn_ = column; }
    // Sorting by keys as well as by a title click: Ctrl+O takes the column after the one last sorted by, Ctrl+Shift+O
    // the one before, round the ends, whatever control of `scope` has the focus. The titles' tip tells the keys.
    void sortByKeys(QWidget* scope);

signals:
    void titleClicked(int column);
    // Double click or Enter on a row.
    void rowChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDataset();
    data::ClientDataset* dataset_;
    data::DatasetModel* model_;
    class ColourProxy* proxy_;
    QList<Column> columns_;
    bool syncing_ = false;
    int sortedColumn_ = -1;  // the column the rows are sorted by: of the last title click, sort key or showSortedBy
};

}  // namespace fw::ui
