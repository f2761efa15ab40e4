/*
 * Finds out from a table's own bytes which encoding wrote them, then decodes its texts or gives a
 * Portuguese reason for refusing one. The weigh calls gather evidence in a tally, decide turns it
 * into file_ and rival_, and read holds a text against those two. So weigh must see the whole
 * table before decide, and decide must run before read: until then file_ is just the header's
 * reading and there is no rival.
 */
#include "framework/files/TableTexts.h"
#include "framework/text/CodePage.h"
#include "framework/text/Win1252.h"
#include <algorithm>

namespace fw::files {
namespace {

constexpr int kUtf8 = 65001;

bool ascii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

TableTexts::TableTexts(int codePage) : codePage_(codePage)
{
    using encoding::Reading;
    // Another code page leaves measured_ false: weigh and decide then do nothing, read goes by
    // codePage_, and the Windows1252 that header_ falls back to is not reported by reading().
    measured_ = codePage == 1252 || codePage == 850 || codePage == 860 || codePage == kUtf8;
    header_ = codePage == 850   ? Reading::Cp850
              : codePage == 860 ? Reading::Cp860
              : codePage == kUtf8 ? Reading::Utf8
                                  : Reading::Windows1252;
    file_ = header_;
}

void TableTexts::weigh(QByteArrayView bytes)
{
    // ASCII bytes read the same in these encodings, so they would tell the tally nothing.
    if (measured_ && !ascii(bytes)) tally_.add(encoding::candidates(bytes));
}

void TableTexts::decide()
{
    if (!measured_) return;
    tally_.lean(header_);
    file_ = tally_.decide();
    rival_ = tally_.rival();
}

QString TableTexts::read(QByteArrayView bytes, QString& fault) const
{
    // Settled before any verdict, so a plain "RUA B" is read even in a table whose encoding stays
    // undecided.
    if (ascii(bytes)) return QString::fromLatin1(bytes);
    if (!measured_) return decodeCodePage(bytes.toByteArray(), codePage_);
    const encoding::Verdict v = encoding::hold(encoding::candidates(bytes), file_, rival_);
    using K = encoding::Verdict::Kind;
    switch (v.kind) {
    case K::Read:
        // a DOS form's line, read as written, is a character the database cannot hold
        if (const auto falta = fw::win1252::firstMissing(v.text); !falta.character.isEmpty()) {
            fault = QStringLiteral("o texto \"%1\", lido em %2, tem \"%3\", que o banco de dados (Windows-1252) não pode gravar")
                        .arg(v.text, encoding::nameOf(v.reading), falta.character);
            return {};
        }
        return v.text;
    case K::Departs:
        fault = QStringLiteral("o texto está gravado em %1 (\"%2\"), mas a tabela em %3")
                    .arg(encoding::nameOf(v.reading), v.text, encoding::nameOf(file_));
        if (!v.otherText.isEmpty()) fault += QStringLiteral(", que o leria \"%1\"").arg(v.otherText);
        return {};
    case K::Undecided:
        fault = QStringLiteral("não se pode saber se o texto está gravado em %1 (\"%2\") ou em %3 (\"%4\")")
                    .arg(encoding::nameOf(v.reading), v.text, encoding::nameOf(v.other), v.otherText);
        return {};
    case K::Unclean:
        fault = QStringLiteral("nenhuma codificação lê o texto como o de um cadastro: em %1, \"%2\" mostra \"%3\"")
                    .arg(encoding::nameOf(v.reading), v.text, v.text.mid(v.mess.at, 1));
        if (!v.otherText.isEmpty()) fault += QStringLiteral("; em %1, \"%2\"").arg(encoding::nameOf(v.other), v.otherText);
        return {};
    }
    return v.text;
}

}  // namespace fw::files
