/*
 * Walks, checks, inflates and unpacks ZIP archives through minizip and zlib, testing what the
 * archive's directory declares against what really comes out. Archive owns the open handle, and
 * the handle's current-entry cursor is the state the helpers share: currentRecord turns the entry
 * under it into a checked Record, and an Inflater opens that same entry and holds its output to
 * the Record. forEachEntry moves the cursor and calls a visitor, on which list, verify and
 * extractAll are built; EntryReader instead locates one entry and keeps it open between reads. An
 * Inflater has to be destroyed before its Archive, since it closes the entry through the same
 * handle.
 */
#include "framework/files/ZipArchive.h"
#include "framework/Error.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <unzip.h>
#include <zlib.h>

namespace fw::zip {
namespace {

constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kUnixHost = 3;
constexpr int kStored = 0;

class Archive {
public:
    explicit Archive(const QString& path)
    {
        // Tested apart from the open, so that a missing path (or a folder) gets another message
        // than a file that is no ZIP.
        if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("arquivo %1 não encontrado").arg(path));
        handle_ = unzOpen64(QFile::encodeName(path).constData());
        if (!handle_) throw Error(QStringLiteral("%1 não é um arquivo ZIP válido").arg(QFileInfo(path).fileName()));
    }
    ~Archive() { if (handle_) unzClose(handle_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile handle() const { return handle_; }

private:
    unzFile handle_ = nullptr;
};

// An entry as the directory records it, with what reading it needs.
struct Record {
    Entry entry;
    uLong crc = 0;
    int method = kStored;
};

// Below 1 MB the exact byte count is shown; from there on the size is rounded to the nearest MB by
// adding half of one before the shift: 1572864 bytes (1.5 MB) plus 524288 gives 2097152, shown as
// 2 MB.
QString shownSize(qint64 bytes)
{
    if (bytes < (qint64(1) << 20)) return QStringLiteral("%1 bytes").arg(bytes);
    return QStringLiteral("%1 MB").arg((bytes + (qint64(1) << 19)) >> 20);
}

// Sizes arrive unsigned. A plain cast of one above the qint64 maximum would turn negative and slip
// under every limit, so it is pinned to the maximum and refused as too large.
qint64 clamped(ZPOS64_T size)
{
    return size > ZPOS64_T(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(size);
}

// Returns the name with '/' separators or throws. Backslashes are turned first, so that "..\x" is
// seen as climbing just like "../x". Only a whole part equal to ".." counts: "a..b" passes, while
// "a/../b" is refused even though it would stay inside.
QString safeName(const QString& raw)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':'));
    bool climbs = false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String("..")) climbs = true;
    if (absolute || climbs || name.isEmpty())
        throw Error(QStringLiteral("entrada com caminho não permitido: \"%1\"").arg(raw));
    return name;
}

// The sizes a zip64 record keeps in its extra field when its own fields say 0xFFFFFFFF, read here because the
// minizip of some systems leaves them unread (a zip64 entry of 5 GB then seems to hold 4 GB).
void readZip64Sizes(unz_file_info64& info, const QByteArray& extra)
{
    constexpr ZPOS64_T kInExtra = 0xFFFFFFFFu;
    // Reads a little-endian number byte by byte from its high end, so neither alignment nor the
    // host's byte order matters: the bytes 00 00 00 40 01 00 00 00 give 0x140000000, which is 5
    // GB.
    const auto number = [&](qsizetype at, int bytes) {
        ZPOS64_T n = 0;
        for (int i = bytes - 1; i >= 0; --i) n = (n << 8) | quint8(extra[at + i]);
        return n;
    };
    // The extra field is a run of blocks, each a 2-byte id, a 2-byte length and its data; the
    // condition makes sure the 4 header bytes exist before they are read.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const ZPOS64_T id = number(at, 2);
        const qsizetype size = qsizetype(number(at + 2, 2));
        qsizetype field = at + 4;
        // A block may claim more bytes than the field holds; its end is cut to the real data so
        // that number() never reads past it.
        const qsizetype end = qMin(field + size, extra.size());
        if (id == 1) {
            // The block holds only the sizes that did not fit, uncompressed before compressed, so
            // `field` advances only when one is taken. If just the compressed size is 0xFFFFFFFF,
            // the first 8 bytes are its own.
            for (ZPOS64_T* value : {&info.uncompressed_size, &info.compressed_size}) {
                if (*value != kInExtra || field + 8 > end) continue;
                *value = number(field, 8);
                field += 8;
            }
        }
        at += 4 + size;
    }
}

// The current entry's record, refused when it cannot be read safely or declares more than the limits.
Record currentRecord(unzFile zip, const Limits& limits)
{
    unz_file_info64 info{};
    char rawName[4096];
    // An extra field's length is a 16-bit number, so this buffer holds the longest one possible.
    QByteArray extra(0xFFFF, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, extra.data(), uLong(extra.size()), nullptr, 0) != UNZ_OK)
        throw Error(QStringLiteral("diretório do arquivo ZIP danificado"));
    extra.truncate(qsizetype(qMin<uLong>(info.size_file_extra, uLong(extra.size()))));
    // Has to come before the sizes are copied into the Record, or the limits below would be
    // applied to the 0xFFFFFFFF placeholders.
    readZip64Sizes(info, extra);
    const QByteArray bytes(rawName, static_cast<qsizetype>(qMin<uLong>(info.size_filename, sizeof rawName - 1)));
    // Without the UTF-8 flag each byte becomes one Latin-1 character, a decoding that cannot fail.
    const QString raw = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (info.flag & kEncryptedFlag) throw Error(QStringLiteral("entrada protegida por senha: \"%1\"").arg(raw));
    Record r;
    r.entry.name = safeName(raw);
    // Judged on the cleaned name, so that an entry stored as "lib\" also counts as a folder.
    r.entry.directory = r.entry.name.endsWith(QLatin1Char('/'));
    r.entry.size = clamped(info.uncompressed_size);
    r.entry.compressedSize = clamped(info.compressed_size);
    // The high byte of the version field tells the system that made the entry, and only for Unix
    // do the upper 16 bits of the external attributes hold a mode. 0x81ED0000 shifted gives
    // 0100755, and the mask leaves 0755.
    if ((info.version >> 8) == kUnixHost) r.entry.unixMode = static_cast<int>((info.external_fa >> 16) & 0777);
    r.crc = info.crc;
    r.method = static_cast<int>(info.compression_method);
    // A folder holds nothing: one that declares data is no folder, and meets every limit like any entry.
    if (r.entry.directory && r.entry.size > 0)
        throw Error(QStringLiteral("entrada \"%1\" é uma pasta e declara %2 de dados").arg(r.entry.name, shownSize(r.entry.size)));
    if (r.method != kStored && r.method != Z_DEFLATED)
        throw Error(QStringLiteral("entrada \"%1\" compactada por um método não suportado (%2)").arg(r.entry.name).arg(r.method));
    if (r.entry.size > limits.entrySize)
        throw Error(QStringLiteral("entrada \"%1\" tem %2 descompactada, acima do limite de %3 por entrada")
                        .arg(r.entry.name, shownSize(r.entry.size), shownSize(limits.entrySize)));
    // At least 1, so that an entry declaring zero compressed bytes does not divide by zero. The
    // division drops the remainder: with a limit of 200, 2009999 bytes from 10000 give 200 and
    // pass, 2010000 give 201 and are refused.
    const qint64 compressed = qMax<qint64>(r.entry.compressedSize, 1);
    if (r.entry.size > limits.ratioFrom && r.entry.size / compressed > limits.ratio)
        throw Error(QStringLiteral("entrada \"%1\" se expande %2 vezes ao descompactar, acima do limite de %3 vezes")
                        .arg(r.entry.name)
                        .arg(r.entry.size / compressed)
                        .arg(limits.ratio));
    return r;
}

// The current entry read in its raw form and inflated here, so that no byte beyond its declared size is ever
// produced and a lying size is told apart from a damaged one.
class Inflater {
public:
    Inflater(unzFile zip, Record record) : zip_(zip), record_(std::move(record))
    {
        // The last argument asks for raw reading: minizip then hands over the compressed bytes as
        // stored and leaves inflating and the CRC to this class.
        if (unzOpenCurrentFile2(zip_, nullptr, nullptr, 1) != UNZ_OK)
            throw Error(QStringLiteral("entrada ilegível: \"%1\"").arg(record_.entry.name));
        // Negative window bits mean a bare deflate stream, without zlib header or checksum, which
        // is how ZIP stores it.
        if (record_.method == Z_DEFLATED && inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            // The destructor does not run for a constructor that throws, so the entry opened above
            // is closed by hand.
            unzCloseCurrentFile(zip_);
            throw Error(QStringLiteral("entrada ilegível: \"%1\"").arg(record_.entry.name));
        }
    }
    ~Inflater()
    {
        if (record_.method == Z_DEFLATED) inflateEnd(&stream_);
        unzCloseCurrentFile(zip_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    const Entry& entry() const { return record_.entry; }

    // Up to `max` bytes of the entry; 0 only at its end, once its size and CRC are checked. Throws fw::Error.
    qint64 read(char* out, qint64 max)
    {
        if (verified_ || max <= 0) return 0;
        // one byte past the declared size is enough to know it lies
        const qint64 room = std::min<qint64>({max, record_.entry.size - produced_ + 1, qint64(1) << 30});
        const qint64 n = record_.method == Z_DEFLATED ? inflateInto(out, room) : copyInto(out, room);
        produced_ += n;
        // Thrown before returning, so the block that overruns never reaches the caller.
        if (produced_ > record_.entry.size)
            throw Error(QStringLiteral("entrada \"%1\" descompacta além dos %2 que declara")
                            .arg(record_.entry.name, shownSize(record_.entry.size)));
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out), uInt(n));
        if (ended_) {
            // Overruns were refused above, so a size mismatch here means the data ended short of
            // what was declared.
            if (produced_ != record_.entry.size || crc_ != record_.crc)
                throw Error(QStringLiteral("arquivo danificado, entrada \"%1\" não confere (CRC)").arg(record_.entry.name));
            verified_ = true;
        }
        return n;
    }

private:
    [[noreturn]] void damaged() const
    {
        throw Error(QStringLiteral("arquivo danificado, entrada \"%1\" ilegível").arg(record_.entry.name));
    }
    // More compressed bytes in the stream's input; false once the entry's are all read.
    bool fill()
    {
        // The buffer is refilled only once it is used up; reading earlier would overwrite input
        // not yet consumed.
        if (stream_.avail_in > 0) return true;
        if (rawEnded_) return false;
        const int n = unzReadCurrentFile(zip_, input_, sizeof input_);
        if (n < 0) damaged();
        if (n == 0) {
            rawEnded_ = true;
            return false;
        }
        stream_.next_in = reinterpret_cast<Bytef*>(input_);
        stream_.avail_in = uInt(n);
        return true;
    }
    // For stored entries the z_stream serves only as a cursor over input_. The end shows only when
    // fill() finds nothing more, so it is noticed when the caller asks for more than is left.
    qint64 copyInto(char* out, qint64 room)
    {
        qint64 n = 0;
        while (n < room) {
            if (!fill()) {
                ended_ = true;
                break;
            }
            const uInt take = uInt(qMin<qint64>(stream_.avail_in, room - n));
            std::memcpy(out + n, stream_.next_in, take);
            stream_.next_in += take;
            stream_.avail_in -= take;
            n += take;
        }
        return n;
    }
    qint64 inflateInto(char* out, qint64 room)
    {
        stream_.next_out = reinterpret_cast<Bytef*>(out);
        stream_.avail_out = uInt(room);
        while (stream_.avail_out > 0) {
            // inflate() is called even when no input is left, because zlib may still hold output
            // or the end mark. If it then makes no progress, it answers Z_BUF_ERROR with `more`
            // false and the stream counts as cut short.
            const bool more = fill();
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            if (status == Z_BUF_ERROR && more) continue;
            if (status != Z_OK) damaged();  // a bad stream, or one cut short
        }
        return room - stream_.avail_out;
    }

    unzFile zip_;
    Record record_;
    // Zeroed, which gives zlib its default allocators and leaves avail_in at 0, so that the first
    // fill() reads.
    z_stream stream_{};
    char input_[65536];
    qint64 produced_ = 0;
    uLong crc_ = crc32(0, nullptr, 0);
    bool rawEnded_ = false;
    bool ended_ = false;
    bool verified_ = false;
};

// Reads the current entry to its end, handing each block to `sink`.
template <typename Sink>
void inflateEntry(unzFile zip, const Record& record, Sink&& sink)
{
    // Destroyed on return or on a throw from `sink`, which closes the entry before forEachEntry
    // moves on.
    Inflater in(zip, record);
    std::vector<char> buffer(65536);
    qint64 n = 0;
    while ((n = in.read(buffer.data(), qint64(buffer.size()))) > 0) sink(buffer.data(), int(n));
}

// Opens the archive anew and calls `visit` with the cursor on each entry whose record passed. At
// least one entry must be there, so the result is never empty.
template <typename Visit>
std::vector<Entry> forEachEntry(const QString& archivePath, const Limits& limits, Visit&& visit)
{
    Archive archive(archivePath);
    std::vector<Entry> entries;
    qint64 total = 0;
    int status = unzGoToFirstFile(archive.handle());
    if (status != UNZ_OK) throw Error(QStringLiteral("arquivo ZIP vazio ou danificado"));
    while (status == UNZ_OK) {
        const Record record = currentRecord(archive.handle(), limits);
        // Summed before the visit, so an entry that takes the archive over its total is refused
        // without being inflated.
        total += record.entry.size;
        if (total > limits.totalSize)
            throw Error(QStringLiteral("o arquivo tem mais de %1 descompactado, acima do limite").arg(shownSize(limits.totalSize)));
        visit(archive.handle(), record);
        entries.push_back(record.entry);
        status = unzGoToNextFile(archive.handle());
    }
    // The loop also stops on a read error; only the end-of-list status means that the whole
    // directory was walked.
    if (status != UNZ_END_OF_LIST_OF_FILE) throw Error(QStringLiteral("diretório do arquivo ZIP danificado"));
    return entries;
}

}  // namespace

std::vector<Entry> list(const QString& archivePath, const Limits& limits)
{
    return forEachEntry(archivePath, limits, [](unzFile, const Record&) {});
}

std::vector<Entry> verify(const QString& archivePath, const Limits& limits)
{
    list(archivePath, limits);  // every record checked before anything is inflated
    return forEachEntry(archivePath, limits, [](unzFile zip, const Record& r) {
        if (!r.entry.directory) inflateEntry(zip, r, [](const char*, int) {});
    });
}

namespace {

// A file entry inside a folder the archive also holds as a file ("lib" and "lib/x", as a symbolic link "lib"
// leaves it) cannot be written: refused before anything is.
void refuseFileAndFolderOfOneName(const std::vector<Entry>& entries)
{
    // Names are compared cleaned, so that "lib//x" or "./lib" cannot hide a clash.
    QSet<QString> files;
    for (const Entry& e : entries)
        if (!e.directory) files.insert(QDir::cleanPath(e.name));
    for (const Entry& e : entries) {
        const QString name = QDir::cleanPath(e.name);
        // Tries each parent of the name in turn: for "a/b/c" first "a", then "a/b".
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
            if (files.contains(name.left(slash)))
                throw Error(QStringLiteral("entrada \"%1\" fica dentro de \"%2\", que o pacote traz como arquivo, não como pasta")
                                .arg(e.name, name.left(slash)));
    }
}

}  // namespace

std::vector<Entry> extractAll(const QString& archivePath, const QString& folder, const Limits& limits)
{
    // The temporary list comes from a full verify, so both refusals happen before the folder is
    // touched. The writing pass below inflates everything again under the same checks; files
    // already committed stay if a later one cannot be written.
    refuseFileAndFolderOfOneName(verify(archivePath, limits));
    const QDir base(folder);
    return forEachEntry(archivePath, limits, [&](unzFile zip, const Record& r) {
        const Entry& e = r.entry;
        const QString target = base.filePath(e.name);
        if (e.directory) {
            if (!base.mkpath(e.name)) throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(target));
            return;
        }
        // An archive need not hold entries for its folders, so the parents are made here; if that
        // fails, the open below reports it.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Writes to a temporary file that replaces the target only on commit(). When inflateEntry
        // throws, the file is discarded and an existing target keeps its content.
        QSaveFile out(target);
        // the system's own words (in English) go to the details
        if (!out.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("não foi possível gravar %1").arg(target), out.errorString());
        // A failed write is remembered by QSaveFile and makes commit() fail, where it is reported.
        inflateEntry(zip, r, [&](const char* data, int size) { out.write(data, size); });
        if (!out.commit())
            throw Error(QStringLiteral("não foi possível gravar %1 (disco cheio ou sem permissão)").arg(target), out.errorString());
        // Zero means no Unix mode is known, and the file keeps the permissions it was created
        // with. Mode 0755 sets everything for the owner, and read and execute for group and
        // others.
        if (e.unixMode) {
            QFile::Permissions p;
            if (e.unixMode & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
            if (e.unixMode & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
            if (e.unixMode & 0100) p |= QFile::ExeOwner | QFile::ExeUser;
            if (e.unixMode & 0040) p |= QFile::ReadGroup;
            if (e.unixMode & 0020) p |= QFile::WriteGroup;
            if (e.unixMode & 0010) p |= QFile::ExeGroup;
            if (e.unixMode & 0004) p |= QFile::ReadOther;
            if (e.unixMode & 0002) p |= QFile::WriteOther;
            if (e.unixMode & 0001) p |= QFile::ExeOther;
            QFile::setPermissions(target, p);
        }
    });
}

QByteArray readEntry(const QString& archivePath, const QString& entryName, const Limits& limits)
{
    EntryReader in(archivePath, entryName, limits);
    QByteArray content;
    // The reader's constructor has already held this size to limits.entrySize, so a false
    // declaration cannot reserve more than that.
    content.reserve(static_cast<qsizetype>(in.entry().size));
    char buffer[65536];
    qint64 n = 0;
    while ((n = in.read(buffer, sizeof buffer)) > 0) content.append(buffer, qsizetype(n));
    // The loop above ends the same way at the end and on a failure; this call throws in the second
    // case, so partial content is never returned.
    in.finish();
    return content;
}

struct EntryReader::Opened {
    Opened(const QString& archivePath, const QString& entryName, const Limits& limits) : archive(archivePath)
    {
        // Moves the cursor to the entry, matching case exactly; currentRecord then reads the
        // record at that cursor.
        if (unzLocateFile(archive.handle(), entryName.toUtf8().constData(), 1) != UNZ_OK)
            throw Error(QStringLiteral("%1: entrada \"%2\" não encontrada").arg(QFileInfo(archivePath).fileName(), entryName));
        inflater = std::make_unique<Inflater>(archive.handle(), currentRecord(archive.handle(), limits));
    }
    // Declared before `inflater`, so destroyed after it: the Inflater still needs the handle to
    // close its entry.
    Archive archive;
    std::unique_ptr<Inflater> inflater;
};

EntryReader::EntryReader(const QString& archivePath, const QString& entryName, const Limits& limits)
    : opened_(std::make_unique<Opened>(archivePath, entryName, limits))
{
    QIODevice::open(QIODevice::ReadOnly);
}

// Defaulted here, where Opened is complete, as the unique_ptr needs to delete it.
EntryReader::~EntryReader() = default;

const Entry& EntryReader::entry() const
{
    return opened_->inflater->entry();
}

// Failures are kept as text instead of thrown, so no exception passes through QIODevice or a
// parser reading from it. The Inflater's 0 becomes -1, which on a sequential device means that no
// more will come.
qint64 EntryReader::readData(char* data, qint64 maxSize)
{
    if (!failure_.isEmpty()) return -1;
    try {
        const qint64 n = opened_->inflater->read(data, maxSize);
        return n > 0 ? n : -1;
    } catch (const Error& e) {
        failure_ = e.message();
        return -1;
    }
}

void EntryReader::finish()
{
    if (!failure_.isEmpty()) throw Error(failure_);
    std::vector<char> rest(65536);
    // Bypasses the device and throws the Inflater's error directly. The bytes are dropped;
    // reaching the end is what triggers the size and CRC check. An entry already verified gives 0
    // at once.
    while (opened_->inflater->read(rest.data(), qint64(rest.size())) > 0) {
    }
}

}  // namespace fw::zip
