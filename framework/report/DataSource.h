#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace fw::report {

// What a report reads from its dataset: a cursor walked from the first row to the end.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& field) const = 0;
    // The value as the dataset shows it (its own display format); the plain text of the value by default.
    virtual QString displayText(const QString& field) const;
    bool isEmpty() const { return rowCount() == 0; }
};

// Rows held in memory: tests, benchmarks and reports computed by the program itself.
class MemorySource : public DataSource {
public:
    explicit MemorySource(QStringList fields = {});
    void addRow(const QVector<QVariant>& values);
    void clear() { rows_.clear(); row_ = 0; }

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    void first() override { row_ = 0; }
    void next() override { if (row_ < rows_.size()) ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    QVariant value(const QString& field) const override;

private:
    QStringList fields_;
    QVector<QVector<QVariant>> rows_;
    qsizetype row_ = 0;
};

}  // namespace fw::report
