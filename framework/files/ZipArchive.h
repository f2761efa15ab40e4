#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace fw::zip {

struct Entry {
    QString name;              // relative path inside the archive, '/' separated
    qint64 size = 0;           // inflated, as the archive's directory declares it
    qint64 compressedSize = 0;
    bool directory = false;
    int unixMode = 0;          // permission bits when the archive was made on Unix, else 0
};

// How far an archive may inflate: well above any real workbook or program package, so that only a damaged or
// hostile archive (a "zip bomb") meets them. Each refusal names the limit it met.
struct Limits {
    qint64 entrySize = qint64(256) << 20;  // one entry inflated
    qint64 totalSize = qint64(1) << 30;    // every entry together
    qint64 ratio = 200;                    // inflated bytes per compressed byte, for an entry larger than
    qint64 ratioFrom = qint64(1) << 20;    // this (a small part may compress better without harm)
};

// The entries as the archive's directory declares them, checked without inflating anything: no entry encrypted,
// compressed by a method other than deflate, named absolute or climbing out of the folder (".."), or declaring
// more than the limits. Throws fw::Error with the reason.
std::vector<Entry> list(const QString& archivePath, const Limits& limits = {});

// list(), then every entry inflated once and checked against its declared size and CRC. Throws fw::Error.
std::vector<Entry> verify(const QString& archivePath, const Limits& limits = {});

// Verifies the whole archive first, then writes every entry under `folder` keeping its relative path and
// overwriting existing files. Nothing is written when the archive does not verify or holds a file inside a name
// it also holds as a file ("lib" and "lib/x"). Throws fw::Error, the system's own words only in its details.
std::vector<Entry> extractAll(const QString& archivePath, const QString& folder, const Limits& limits = {});

// The whole content of the entry named `entryName` (exact case, '/' separated), within the limits and its CRC
// checked. Throws fw::Error when the archive cannot be opened, the entry is missing or it does not verify.
QByteArray readEntry(const QString& archivePath, const QString& entryName, const Limits& limits = {});

// One entry read as it inflates, a block at a time, so that a reader such as QXmlStreamReader never holds it
// whole: its directory record is checked against the limits when it opens, it never yields more than the size it
// declares, and its CRC is checked at its end. A failure while reading ends the data (read() gives -1) and
// failure() tells it; finish() reads what is left and throws the failure.
class EntryReader : public QIODevice {
public:
    // Throws fw::Error when the archive cannot be opened, the entry is missing or its record is refused.
    EntryReader(const QString& archivePath, const QString& entryName, const Limits& limits = {});
    ~EntryReader() override;

    const Entry& entry() const;
    // Why the data ended early; empty while the entry reads soundly.
    const QString& failure() const { return failure_; }
    // Reads the entry to its end; throws fw::Error when it failed or does not verify.
    void finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Opened;
    std::unique_ptr<Opened> opened_;
    QString failure_;
};

}  // namespace fw::zip
