#include "framework/files/ParadoxHeaderCheck.h"
#include <QFile>
#include <QList>
#include <QtEndian>

namespace fw::files {
namespace {

// Where the header keeps what the check reads (little-endian), after the published descriptions of the format.
constexpr qint64 kRecordSize = 0x00, kHeaderSize = 0x02, kFileType = 0x04, kBlockKilobytes = 0x05, kFileBlocks = 0x0C,
                 kFirstBlock = 0x0E, kFieldCount = 0x21, kEncryption = 0x25, kVersion = 0x39, kEncryptionSince4 = 0x5C;
// The fixed part of every header; tables of Paradox 4 and later (version 5 on) add a second one up to 0x78.
constexpr qint64 kFixedHeader = 0x58, kFixedHeaderSince4 = 0x78;
constexpr int kFirstVersion = 3, kFirstVersionOf4 = 5, kLastVersion = 12;
constexpr quint32 kEncryptionMovedOn = 0xFF00FF00;
// A data block begins with the numbers of the next and previous blocks and the offset of its last record.
constexpr qint64 kBlockHeader = 6;
// ... the offset being (records - 1) times the record's size: an empty block's is negative.

quint16 word(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 longWord(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

bool knownBlockSize(int kilobytes)
{
    for (const int k : {1, 2, 3, 4, 8, 16, 32})
        if (kilobytes == k) return true;
    return false;
}

}  // namespace

QString paradoxTableFault(QIODevice& file)
{
    const qint64 size = file.size();
    if (size < kFixedHeader)
        return QStringLiteral("o arquivo tem %1 bytes, menos que os %2 do cabeçalho de qualquer tabela").arg(size).arg(kFixedHeader);
    if (!file.seek(0)) return QStringLiteral("cabeçalho ilegível");
    const QByteArray fixed = file.read(kFixedHeaderSince4);
    if (fixed.size() < kFixedHeader) return QStringLiteral("cabeçalho ilegível");
    const qint64 headerSize = word(fixed, kHeaderSize), recordSize = word(fixed, kRecordSize);
    const int version = quint8(fixed[kVersion]);
    const qint64 fixedPart = version >= kFirstVersionOf4 ? kFixedHeaderSince4 : kFixedHeader;
    if (headerSize < fixedPart)
        return QStringLiteral("cabeçalho ilegível");
    if (headerSize > size)
        return QStringLiteral("o arquivo está truncado: tem %1 bytes, e o cabeçalho declara ter %2").arg(size).arg(headerSize);
    // data tables only: 0 keyed, 2 not keyed; the other kinds are the indexes beside them
    const int type = quint8(fixed[kFileType]);
    if (type != 0 && type != 2) return QStringLiteral("o arquivo é de um tipo (%1) que não é uma tabela de dados").arg(type);
    // Paradox wrote versions 3 (Paradox 3) to 12 (Paradox 7); the library reads another as a header without its
    // second part, and then decides on values it never read (a table of version 13 kept it looping).
    if (version < kFirstVersion || version > kLastVersion)
        return QStringLiteral("o cabeçalho declara uma versão do formato (%1) que nenhuma tabela Paradox tem").arg(version);
    if (recordSize == 0) return QStringLiteral("o cabeçalho declara registros de 0 bytes");
    const int fields = qint16(word(fixed, kFieldCount));
    if (fields <= 0 || fixedPart + 2 * qint64(fields) > headerSize)
        return QStringLiteral("o cabeçalho declara %1 campo(s), que não cabem nos seus %2 bytes").arg(fields).arg(headerSize);
    // a table of Paradox 4 on keeps its key in the second field, the first one then marked so (as its writers leave it)
    const quint32 encryption = longWord(fixed, kEncryption);
    const bool encrypted = version >= kFirstVersionOf4
                               ? (encryption != 0 && encryption != kEncryptionMovedOn) || longWord(fixed, kEncryptionSince4) != 0
                               : encryption != 0;
    if (encrypted)
        return QStringLiteral("o cabeçalho declara a tabela cifrada (protegida por senha), e ela não pode ser lida");
    const int kilobytes = quint8(fixed[kBlockKilobytes]);
    if (!knownBlockSize(kilobytes))
        return QStringLiteral("o cabeçalho declara blocos de %1 KB, um tamanho que nenhuma tabela tem").arg(kilobytes);
    const qint64 blockSize = qint64(kilobytes) * 1024, blocks = word(fixed, kFileBlocks);
    if (headerSize + blocks * blockSize > size)
        return QStringLiteral("o arquivo está truncado: tem %1 bytes, e o cabeçalho declara %2 blocos de %3 bytes depois "
                              "dos seus %4")
            .arg(size)
            .arg(blocks)
            .arg(blockSize)
            .arg(headerSize);
    // The data blocks in their order, from the header's first: each inside the file, none met twice.
    QList<bool> met(blocks + 1, false);
    qint64 previous = 0;
    for (qint64 block = word(fixed, kFirstBlock); block != 0;) {
        if (block > blocks)
            return previous == 0 ? QStringLiteral("o primeiro bloco de dados (%1) está fora dos %2 blocos do arquivo").arg(block).arg(blocks)
                                 : QStringLiteral("o bloco %1 aponta para o bloco %2, fora dos %3 blocos do arquivo")
                                       .arg(previous)
                                       .arg(block)
                                       .arg(blocks);
        if (met[block])
            return QStringLiteral("o bloco %1 aponta para o bloco %2, que já veio antes: os blocos de dados formam um círculo")
                .arg(previous)
                .arg(block);
        met[block] = true;
        if (!file.seek(headerSize + (block - 1) * blockSize)) return QStringLiteral("bloco %1 ilegível").arg(block);
        const QByteArray head = file.read(kBlockHeader);
        if (head.size() < kBlockHeader) return QStringLiteral("bloco %1 ilegível").arg(block);
        const qint64 lastRecord = qint16(word(head, 4));
        if (lastRecord >= 0 && lastRecord + recordSize > blockSize - kBlockHeader)
            return QStringLiteral("o bloco %1 declara registros além do seu fim").arg(block);
        previous = block;
        block = word(head, 0);
    }
    return {};
}

QString paradoxTableFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("o arquivo não pode ser aberto (%1)").arg(file.errorString());
    return paradoxTableFault(file);
}

}  // namespace fw::files
