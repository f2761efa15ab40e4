/*
 * Decodes legacy bytes through iconv by way of UTF-8; page 1252, a page of zero or below, empty
 * input and a page iconv cannot open go to win1252::decode().
 */
#include "framework/text/CodePage.h"
#include "framework/text/Win1252.h"
#include <iconv.h>
#include <cerrno>

namespace fw {

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 1252 || codePage <= 0 || bytes.isEmpty()) return win1252::decode(bytes);
    iconv_t converter = iconv_open("UTF-8", QByteArray("CP" + QByteArray::number(codePage)).constData());
    if (converter == iconv_t(-1)) return win1252::decode(bytes);
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On a byte it cannot map, iconv() leaves `in` there and `to` after what it converted:
        // with the third of five bad, two are converted, U+FFFD follows, and the next call takes
        // the last two.
        if (iconv(converter, &in, &inLeft, &to, &outLeft) != size_t(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        // an unmapped byte: U+FFFD and on
        if (outLeft < 3) break;
        *to++ = char(0xEF), *to++ = char(0xBF), *to++ = char(0xBD);
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out.truncate(int(to - out.data()));
    return QString::fromUtf8(out);
}

}  // namespace fw
