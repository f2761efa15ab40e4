#pragma once
#include "framework/text/EncodingMeasure.h"
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace fw::files {

// How the texts of a legacy table (dBASE, Paradox) are read. Its header names a code page, but the program that
// wrote the texts may have used another (a DOS program's table re-stamped Windows-1252, UTF-8 texts under a
// Windows-1252 header): the table's encoding is decided from all its texts by one measure of mess
// (fw::encoding), the header's code page only a lean. A code page the measure does not weigh (a Cyrillic or Greek
// one) is taken from the header as it stands.
//
//     TableTexts texts(headerCodePage);
//     for each text field of each row: texts.weigh(bytes);
//     texts.decide();
//     then, row by row: texts.read(bytes, fault)
class TableTexts {
public:
    // `codePage`: the header's (1252, 850, 65001 for UTF-8, or another)
    explicit TableTexts(int codePage);

    // A text of the table, before the decision.
    void weigh(QByteArrayView bytes);
    void decide();

    // The text's characters, in the table's encoding; `fault` says why when the text departs from it, or when
    // nothing tells in which of two encodings it was written (a table whose texts read as Portuguese in code page 850
    // and in Windows-1252 alike, "Úrsula" and "érsula": its header's byte alone does not tell them apart), or when no
    // encoding reads it as a register's text.
    QString read(QByteArrayView bytes, QString& fault) const;

    // The table's encoding, once decided (none for a code page the measure does not weigh).
    std::optional<encoding::Reading> reading() const { return measured_ ? std::optional(file_) : std::nullopt; }

private:
    int codePage_;
    bool measured_ = false;
    encoding::FileTally tally_;
    encoding::Reading header_ = encoding::Reading::Windows1252;
    encoding::Reading file_ = encoding::Reading::Windows1252;
    std::optional<encoding::Reading> rival_;  // the reading the texts do not tell apart from the table's
};

}  // namespace fw::files
