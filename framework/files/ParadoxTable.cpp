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
    case pxfNumber: return FieldType::Number;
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
        if (!PX_get_record(doc_.get(), next_, buffer_.data()))
            fail(QStringLiteral("registro %1 ilegível").arg(next_ + 1), lastMessage_);
        record = ++next_;
        row.assign(fields_.size(), QVariant());
        char* data = buffer_.data();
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
            case pxfNumber: {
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
    static QByteArray alpha(const char* data, int size)
    {
        QByteArray text(data, qsizetype(std::find(data, data + size, '\0') - data));
        while (text.endsWith(' ')) text.chop(1);
        return text;
    }

    // The texts' encoding, decided from all of them before any is read: the header's code page is only a lean.
    void weighTexts(int codePage)
    {
        texts_ = TableTexts(codePage);
        for (int r = 0; r < rows_; ++r) {
            if (!PX_get_record(doc_.get(), r, buffer_.data())) break;  // told when the record is read
            const char* data = buffer_.data();
            pxfield_t* field = PX_get_fields(doc_.get());
            for (int i = 0; i < fields_.size(); data += field->px_flen, ++field, ++i)
                if (field->px_ftype == pxfAlpha) texts_.weigh(alpha(data, field->px_flen));
        }
        texts_.decide();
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
    int rows_ = 0;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<TableFile> openParadoxTable(const QString& path)
{
    return std::make_unique<ParadoxTable>(path);
}

}  // namespace fw::files
