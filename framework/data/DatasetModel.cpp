#include "framework/data/DatasetModel.h"

namespace fw::data {

DatasetModel::DatasetModel(ClientDataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    connect(dataset, &ClientDataset::reset, this, &DatasetModel::refresh);
    connect(dataset, &ClientDataset::rowChanged, this, [this](int recNo) {
        if (recNo < 1 || recNo > rowCount()) return refresh();
        emit dataChanged(index(recNo - 1, 0), index(recNo - 1, columnCount() - 1));
    });
    connect(dataset, &ClientDataset::stateChanged, this, &DatasetModel::refresh);
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    ownColumns_ = !columns.isEmpty();
    endResetModel();
}

QList<DatasetModel::Column> DatasetModel::columns() const
{
    if (ownColumns_ || !dataset_) return columns_;
    QList<Column> all;
    for (const QString& name : dataset_->fieldNames()) all << Column{name, QString()};
    return all;
}

QString DatasetModel::fieldName(int column) const
{
    if (ownColumns_) return column >= 0 && column < columns_.size() ? columns_.at(column).field : QString();
    return dataset_ && column >= 0 && column < dataset_->fieldCount() ? dataset_->field(column).name() : QString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataset_ || !dataset_->isActive() ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataset_) return 0;
    return ownColumns_ ? int(columns_.size()) : dataset_->fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !dataset_ || role != Qt::DisplayRole) return QVariant();
    const Field* field = dataset_->findField(fieldName(index.column()));
    if (!field) return QVariant();
    return dataset_->screenTextAt(index.row() + 1, field->index());
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    if (ownColumns_ && section < columns_.size() && !columns_.at(section).title.isEmpty())
        return columns_.at(section).title;
    if (!dataset_) return QVariant();
    const Field* field = dataset_->findField(fieldName(section));
    return field ? field->displayLabel() : QVariant();
}

void DatasetModel::refresh()
{
    beginResetModel();
    endResetModel();
}

}  // namespace fw::data
