/*
 * Shows a dataset in a table, one row per record, through a dataset model wrapped in a proxy that
 * adds column colours and alignment. The current row and the dataset's record number follow each
 * other in both directions, and syncing_ stops one change from echoing back as another. Title
 * clicks and the sort keys both end in titleClicked(); the grid only remembers the column and
 * leaves the ordering of the rows to whoever listens.
 */
#include "framework/ui/DBGrid.h"
#include "framework/ui/DataControls.h"
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <algorithm>

namespace fw::ui {

namespace {

// Widest a column grows to show its longest text; longer texts are cut short with "…".
constexpr int kWidestColumn = 420;

// Each column as wide as its content and title need: at least its declared width, at most kWidestColumn unless
// declared wider.
void fitColumnsToContent(QTableView& grid, const QList<DBGrid::Column>& declared)
{
    for (int i = 0; i < grid.model()->columnCount(); ++i) {
        const int width = i < declared.size() ? declared[i].width : 0;
        grid.resizeColumnToContents(i);  // the rows' and the title's width
        const int needed = grid.columnWidth(i);
        // The declared width always wins as a minimum and lifts the cap when it is larger.
        // Declared 100 and needing 600 gives 420; declared 500 and needing 600 gives 500; declared
        // 100 and needing 60 gives 100.
        grid.setColumnWidth(i, std::max(width, std::min(needed, std::max(width, kWidestColumn))));
    }
}

}  // namespace

// Changes only how cells look. Rows and columns map one to one to the dataset model, which lets
// the grid turn a row number straight into a record number.
class ColourProxy : public QIdentityProxyModel {
public:
    ColourProxy(data::DatasetModel* model, data::ClientDataset* dataset, QObject* parent)
        : QIdentityProxyModel(parent), model_(model), dataset_(dataset)
    {
        setSourceModel(model);
    }
    QHash<int, QColor> colours;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && colours.contains(index.column())) return colours.value(index.column());
        if (role == Qt::TextAlignmentRole && isAmount(index.column())) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Money and other decimal amounts line up on the right.
    bool isAmount(int column) const
    {
        // The guarded pointer turns null if the dataset is destroyed before the grid; fields are
        // looked up only while it is open.
        if (!dataset_ || !dataset_->isActive()) return false;
        const QString name = model_->fieldName(column);
        // Matched by name, because the columns shown need not follow the order of the dataset's
        // fields.
        for (int i = 0; i < dataset_->fieldCount(); ++i)
            if (dataset_->field(i).name() == name) return dataset_->field(i).type() == data::FieldType::Decimal;
        return false;
    }
    data::DatasetModel* model_;
    QPointer<data::ClientDataset> dataset_;
};

DBGrid::DBGrid(const QString& name, data::ClientDataset* dataset, QWidget* parent)
    : QTableView(parent), dataset_(dataset)
{
    setObjectName(name);
    model_ = new data::DatasetModel(dataset, this);
    proxy_ = new ColourProxy(model_, dataset, this);
    // Must come before the connection to selectionModel() below, since setting a model gives the
    // view a new selection model.
    setModel(proxy_);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    // Connected in the constructor, ahead of outside listeners, so with direct connections
    // sortedColumn_ is already up to date when they run.
    connect(this, &DBGrid::titleClicked, this, [this](int column) { sortedColumn_ = column; });
    connect(this, &QAbstractItemView::doubleClicked, this, &DBGrid::rowChosen);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid() || !dataset_->isActive()) return;
        syncing_ = true;
        // Rows count from 0 and records from 1.
        dataset_->setRecNo(current.row() + 1);
        syncing_ = false;
    });
    connect(dataset, &data::ClientDataset::scrolled, this, &DBGrid::followDataset);
    connect(dataset, &data::ClientDataset::reset, this, &DBGrid::followDataset);
    // Columns widen to what the rows read need, whenever they are read.
    connect(dataset, &data::ClientDataset::reset, this, [this] { fitColumnsToContent(*this, columns_); });
}

void DBGrid::setColumns(const QList<Column>& columns)
{
    // Kept because each reset of the dataset fits the columns again from these declared widths.
    columns_ = columns;
    QList<data::DatasetModel::Column> shown;
    for (const auto& c : columns) shown.append({c.field, c.title.isEmpty() ? c.field : c.title});
    model_->setColumns(shown);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0) setColumnWidth(i, columns[i].width);
    fitColumnsToContent(*this, columns_);
}

int DBGrid::columnCount() const { return model_->columnCount(); }
QString DBGrid::columnField(int column) const { return model_->fieldName(column); }
QString DBGrid::columnTitle(int column) const
{
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int DBGrid::columnOf(const QString& field) const
{
    // Field names match in any letter case; -1 when no column shows the field.
    for (int i = 0; i < columnCount(); ++i)
        if (columnField(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DBGrid::setColumnColor(int column, const QColor& color)
{
    proxy_->colours.insert(column, color);
    // The colour map changes without any model signal, so the repaint has to be asked for.
    viewport()->update();
}

QColor DBGrid::columnColor(int column) const { return proxy_->colours.value(column, QColor(Qt::white)); }

void DBGrid::setAllColumnsColor(const QColor& color)
{
    for (int i = 0; i < columnCount(); ++i) proxy_->colours.insert(i, color);
    viewport()->update();
}

// Marks the sorted column by painting it apart from the rest. A negative column leaves them all in
// the same colour, and the sort keys then start afresh.
void DBGrid::showSortedBy(int column)
{
    sortedColumn_ = column;
    setAllColumnsColor(CorBloqueado);
    if (column >= 0) setColumnColor(column, CorBranco);
}

void DBGrid::sortByKeys(QWidget* scope)
{
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_O), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), -1}}) {
        auto* shortcut = new QShortcut(keys, scope);
        // The keys work only while the focus is in the scope or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int count = columnCount();
            // Without columns the remainder below would divide by zero.
            if (count == 0) return;
            // With five columns and none sorted, the forward key starts from -1 and reaches 0,
            // while the backward key starts from 0 and wraps to 4. From column 4 the forward key
            // wraps to 0. Adding the count keeps the sum from going negative.
            const int from = sortedColumn_ < 0 ? (step > 0 ? -1 : 0) : sortedColumn_;
            emit titleClicked((from + step + count) % count);
        });
    }
    horizontalHeader()->setToolTip(
        QStringLiteral("Clique num título para ordenar por ele; pelo teclado, Ctrl+O ordena pela coluna seguinte e "
                       "Ctrl+Shift+O pela anterior."));
}

void DBGrid::followDataset()
{
    if (syncing_ || !dataset_->isActive() || dataset_->recNo() < 1) return;
    syncing_ = true;
    // Stays in the column the user was in; without a current cell that column is -1, so the first
    // is taken.
    const QModelIndex index = proxy_->index(dataset_->recNo() - 1, qMax(0, currentIndex().column()));
    // This fires currentRowChanged, which would set the record number again if syncing_ were not
    // held.
    setCurrentIndex(index);
    syncing_ = false;
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    // Return chooses the row as a double click does and goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowChosen();
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab belong to the page control around the grid (a wizard's steps), not to its cells.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier))
        return event->ignore();
    QTableView::keyPressEvent(event);
}

}  // namespace fw::ui
