#include "framework/Error.h"
#include "framework/files/ParadoxHeaderCheck.h"
#include "framework/files/Paths.h"
#include "framework/files/TableFile.h"
#include "framework/files/TableTexts.h"
#include "framework/money/ShownNumber.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
extern "C" {
#include <paradox.h>
}
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace fw::files {
namespace {

// The bytes a data block begins with (next and previous block, size of its records), before its records.
constexpr qint64 kBlockHeader = 6;

// Paradox keeps a date as days counted from 1 January of the year 1 (day 1).
constexpr qint64 kJulianDayBeforeYearOne = 1721425;

void keepMessage(pxdoc_t*, int, const char* message, void* data)
{
    auto* last = static_cast<QString*>(data);
    if (last->isEmpty()) *last = QString::fromLocal8Bit(message).trimmed();
}

bool allZero(const char* data, int size)
{
    for (int i = 0; i < size; ++i)
        if (data[i] != 0) return false;
    return true;
}

FieldType typeOf(char paradoxType)
{
    switch (paradoxType) {
    case pxfAlpha: return FieldType::Text;
    case pxfNumber: case pxfCurrency: return FieldType::Number;
    case pxfDate: return FieldType::Date;
    default: return FieldType::Other;
    }
}

class ParadoxTable final : public TableFile {
public:
    explicit ParadoxTable(const QString& path) : TableFile(path)
    {
        const QFileInfo info(path);
        refuseFolder(path);
        if (!info.isFile()) throw Error(QStringLiteral("Tabela %1 não encontrada.").arg(QDir::toNativeSeparators(path)));
        // the library follows the header as written: a table it would read outside of, or loop in, never reaches it
        if (const QString fault = paradoxTableFault(path); !fault.isEmpty()) fail(fault);
        doc_.reset(PX_new3(keepMessage, nullptr, nullptr, nullptr, &lastMessage_));
        if (!doc_ || PX_open_file(doc_.get(), QFile::encodeName(path).constData()) < 0)
            fail(QStringLiteral("cabeçalho ilegível"), lastMessage_);
        opened_ = true;
        const pxhead_t* head = doc_->px_head;
        if (!head || head->px_numfields <= 0 || head->px_recordsize <= 0) fail(QStringLiteral("cabeçalho ilegível"));
        const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
        if (info.size() < head->px_headersize + qint64(head->px_fileblocks) * blockSize)
            fail(QStringLiteral("o arquivo está truncado"));
        // A header that lies about its record size would have its fields read outside the record: every field
        // must lie inside it, and the record inside its block, before any value is read.
        if (head->px_recordsize > blockSize - kBlockHeader)
            fail(QStringLiteral("o cabeçalho declara registros de %1 bytes, maiores que os blocos de %2 bytes")
                     .arg(head->px_recordsize)
                     .arg(blockSize));
        pxfield_t* field = PX_get_fields(doc_.get());
        qint64 offset = 0;
        for (int i = 0; i < head->px_numfields; ++i, ++field) {
            fields_ << TableField{i, QString::fromLatin1(field->px_fname), typeOf(field->px_ftype)};
            if (field->px_flen <= 0 || offset + field->px_flen > head->px_recordsize)
                fail(QStringLiteral("o campo %1 (%2 bytes a partir do byte %3) não cabe nos registros de %4 bytes que "
                                    "o cabeçalho declara")
                         .arg(fields_.last().name)
                         .arg(field->px_flen)
                         .arg(offset)
                         .arg(head->px_recordsize));
            if (field->px_ftype == pxfAlpha) alphas_.emplace_back(int(offset), field->px_flen);
            offset += field->px_flen;
        }
        if (offset != head->px_recordsize)
            fail(QStringLiteral("o cabeçalho declara registros de %1 bytes, mas os campos somam %2")
                     .arg(head->px_recordsize)
                     .arg(offset));
        rows_ = PX_get_num_records(doc_.get());
        buffer_.resize(head->px_recordsize);
        weighTexts(head->px_doscodepage > 0 ? head->px_doscodepage : 1252);
    }

    int rowCount() const override { return rows_; }

protected:
    bool readNext(std::vector<QVariant>& row, int& record) override
    {
        if (next_ >= rows_) return false;
        lastMessage_.clear();
        char* raw = blocks_.empty() ? (PX_get_record(doc_.get(), next_, buffer_.data()) ? buffer_.data() : nullptr)
                                    : nextInChain();
        if (!raw) fail(QStringLiteral("registro %1 ilegível").arg(next_ + 1), lastMessage_);
        record = ++next_;
        row.assign(fields_.size(), QVariant());
        char* data = raw;
        pxfield_t* field = PX_get_fields(doc_.get());
        for (int i = 0; i < fields_.size(); data += field->px_flen, ++field, ++i) {
            if (allZero(data, field->px_flen)) continue;  // pxlib would read a null date as a date
            switch (field->px_ftype) {
            case pxfAlpha: {
                QString fault;
                const QString s = texts_.read(alpha(data, field->px_flen), fault);
                if (!fault.isEmpty()) markUnreadable(i, QStringLiteral("registro %1, campo %2: %3").arg(record).arg(fields_[i].name, fault));
                else if (!s.isEmpty()) row[i] = s;
                break;
            }
            case pxfNumber:
            case pxfCurrency: {  // money: kept as a number is, read as its program shows it
                double value = 0;
                if (PX_get_data_double(doc_.get(), data, field->px_flen, &value) < 0) break;
                const auto shown = shownDecimal(value);
                if (!shown) fail(QStringLiteral("registro %1, campo %2: número inválido").arg(record).arg(fields_[i].name));
                row[i] = QVariant::fromValue(*shown);
                break;
            }
            case pxfDate: {
                long days = 0;
                if (PX_get_data_long(doc_.get(), data, field->px_flen, &days) < 0) break;
                const QDate date = QDate::fromJulianDay(kJulianDayBeforeYearOne + days);
                if (!date.isValid()) fail(QStringLiteral("registro %1, campo %2: data inválida").arg(record).arg(fields_[i].name));
                row[i] = date;
                break;
            }
            default:
                break;  // kinds no import reads
            }
        }
        return true;
    }

private:
    // A text field's bytes: they end at a NUL; trailing blanks are padding.
    static QByteArrayView alpha(const char* data, int size)
    {
        qsizetype length = std::find(data, data + size, '\0') - data;
        while (length > 0 && data[length - 1] == ' ') --length;
        return QByteArrayView(data, length);
    }

    // The texts' encoding, decided from all of them before any is read: the header's code page is only a lean.
    void weighTexts(int codePage)
    {
        texts_ = TableTexts(codePage);
        if (!walkBlocks()) {
            // a chain of blocks that does not hold the rows the header counts: read through pxlib, record by record
            blocks_.clear();
            texts_ = TableTexts(codePage);
            for (int r = 0; r < rows_; ++r) {
                if (!PX_get_record(doc_.get(), r, buffer_.data())) break;  // told when the record is read
                weighRecord(buffer_.constData());
            }
        }
        texts_.decide();
    }

    // Follows the chain of data blocks from the first, in one pass over the file, weighing the texts of every record
    // and keeping where each block lies, so that the rows are then read in the same order block by block (pxlib
    // walks the chain from its start again for every record). False when the chain breaks off, loops or does not hold
    // the rows the header counts.
    bool walkBlocks()
    {
        const pxhead_t* head = doc_->px_head;
        if (!file_.open(QIODevice::ReadOnly)) return false;
        qint64 found = 0;
        unsigned walked = 0;
        for (unsigned block = head->px_firstblock; block != 0; ++walked) {
            if (walked >= head->px_fileblocks || block > head->px_fileblocks || !readBlock(block)) return false;
            const uchar* data = reinterpret_cast<const uchar*>(block_.constData());
            const int last = qint16(data[4] | data[5] << 8);  // the last record's offset; negative when empty
            if (last >= 0) {
                if (last % head->px_recordsize != 0 || kBlockHeader + last + head->px_recordsize > block_.size()) return false;
                for (int offset = 0; offset <= last; offset += head->px_recordsize)
                    weighRecord(block_.constData() + kBlockHeader + offset);
                const int count = last / head->px_recordsize + 1;
                blocks_.push_back({block, count});
                found += count;
            }
            block = data[0] | data[1] << 8;
        }
        return found == rows_;
    }

    bool readBlock(unsigned block)
    {
        const qint64 size = qint64(doc_->px_head->px_maxtablesize) * 1024;
        const qint64 at = doc_->px_head->px_headersize + qint64(block - 1) * size;
        block_.resize(size);
        return file_.seek(at) && file_.read(block_.data(), size) == size;
    }

    // The next record along the chain, its block read when the record is its first; null when the file no longer
    // holds it.
    char* nextInChain()
    {
        if (inBlock_ == 0 && !readBlock(blocks_[chained_].number)) return nullptr;
        char* record = block_.data() + kBlockHeader + qint64(inBlock_) * doc_->px_head->px_recordsize;
        if (++inBlock_ == blocks_[chained_].records) inBlock_ = 0, ++chained_;
        return record;
    }

    void weighRecord(const char* record)
    {
        for (const auto& [offset, size] : alphas_) texts_.weigh(alpha(record + offset, size));
    }

    struct Release {
        bool* opened;
        void operator()(pxdoc_t* doc) const
        {
            if (*opened) PX_close(doc);
            PX_delete(doc);
        }
    };
    QString lastMessage_;
    bool opened_ = false;
    TableTexts texts_{1252};
    std::unique_ptr<pxdoc_t, Release> doc_{nullptr, Release{&opened_}};
    QByteArray buffer_;
    std::vector<std::pair<int, int>> alphas_;  // the text fields' offsets in the record and sizes
    struct Block {
        unsigned number;
        int records;
    };
    std::vector<Block> blocks_;  // the chain of data blocks that hold records, when it holds them all
    QFile file_{path()};
    QByteArray block_;
    size_t chained_ = 0;  // the block of the next record, in blocks_
    int inBlock_ = 0;     // and its place in the block
    int rows_ = 0;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<TableFile> openParadoxTable(const QString& path)
{
    return std::make_unique<ParadoxTable>(path);
}

}  // namespace fw::files
