#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/report/DataSource.h"

namespace fw::report {

// A client dataset as the data of a report: the report walks its rows and reads its fields by name.
class DatasetSource : public DataSource {
public:
    explicit DatasetSource(fw::data::ClientDataset& dataset) : dataset_(dataset) {}
    fw::data::ClientDataset& dataset() const { return dataset_; }

    int rowCount() const override { return dataset_.isActive() ? dataset_.recordCount() : 0; }
    void first() override { if (dataset_.isActive()) dataset_.first(); }
    void next() override { if (dataset_.isActive()) dataset_.next(); }
    bool eof() const override { return !dataset_.isActive() || dataset_.eof(); }
    QVariant value(const QString& field) const override;
    // The field's own display format applies.
    QString displayText(const QString& field) const override;

private:
    fw::data::ClientDataset& dataset_;
};

}  // namespace fw::report
