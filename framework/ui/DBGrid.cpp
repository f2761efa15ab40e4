#include "framework/ui/DBGrid.h"
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>

namespace fw::ui {

class ColourProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QHash<int, QColor> colours;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && colours.contains(index.column())) return colours.value(index.column());
        return QIdentityProxyModel::data(index, role);
    }
};

DBGrid::DBGrid(const QString& name, data::ClientDataset* dataset, QWidget* parent)
    : QTableView(parent), dataset_(dataset)
{
    setObjectName(name);
    model_ = new data::DatasetModel(dataset, this);
    proxy_ = new ColourProxy(this);
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &DBGrid::rowChosen);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid() || !dataset_->isActive()) return;
        syncing_ = true;
        dataset_->setRecNo(current.row() + 1);
        syncing_ = false;
    });
    connect(dataset, &data::ClientDataset::scrolled, this, &DBGrid::followDataset);
    connect(dataset, &data::ClientDataset::reset, this, &DBGrid::followDataset);
}

void DBGrid::setColumns(const QList<Column>& columns)
{
    columns_ = columns;
    QList<data::DatasetModel::Column> shown;
    for (const auto& c : columns) shown.append({c.field, c.title.isEmpty() ? c.field : c.title});
    model_->setColumns(shown);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0) setColumnWidth(i, columns[i].width);
}

int DBGrid::columnCount() const { return model_->columnCount(); }
QString DBGrid::columnField(int column) const { return model_->fieldName(column); }
QString DBGrid::columnTitle(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DBGrid::setColumnColor(int column, const QColor& color)
{
    proxy_->colours.insert(column, color);
    viewport()->update();
}

QColor DBGrid::columnColor(int column) const { return proxy_->colours.value(column, QColor(Qt::white)); }

void DBGrid::setAllColumnsColor(const QColor& color)
{
    for (int i = 0; i < columnCount(); ++i) proxy_->colours.insert(i, color);
    viewport()->update();
}

void DBGrid::followDataset()
{
    if (syncing_ || !dataset_->isActive() || dataset_->recNo() < 1) return;
    syncing_ = true;
    const QModelIndex index = proxy_->index(dataset_->recNo() - 1, qMax(0, currentIndex().column()));
    setCurrentIndex(index);
    syncing_ = false;
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowChosen();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace fw::ui
