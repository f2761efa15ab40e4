#pragma once
#include "framework/data/ClientDataset.h"
#include <QAbstractTableModel>
#include <QPointer>

namespace fw::data {

// Shows a client dataset in a QTableView: one row per record in the dataset's order, one column per chosen field,
// the field's display text in each cell and the column title in the header. Read-only; it follows the dataset's changes.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;  // field name
        QString title;  // header text; the field's display label when empty
    };

    explicit DatasetModel(ClientDataset* dataset, QObject* parent = nullptr);
    ClientDataset* dataset() const { return dataset_; }

    // Columns shown; when none are set, one column per field of the dataset.
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const;
    // Field name of a shown column.
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void refresh();
    QPointer<ClientDataset> dataset_;
    QList<Column> columns_;
    bool ownColumns_ = false;
};

}  // namespace fw::data
