#pragma once
#include <QtGlobal>
#include <cstring>

// Eight bytes of a text read as one word, to pass long runs of plain ASCII at once; a word these tell holds something
// else is then looked at byte by byte.
namespace fw::asciiwords {

inline quint64 at(const void* bytes)
{
    quint64 w;
    std::memcpy(&w, bytes, 8);
    return w;
}

constexpr quint64 kEachByte = 0x0101010101010101ull, kTopBits = 0x8080808080808080ull;

// Whether a byte is below 0x20: a control character, a line break, a tab.
constexpr bool anyControl(quint64 w)
{
    return ((w - kEachByte * 0x20) & ~w & kTopBits) != 0;
}
// Whether a byte is 0x80 or above.
constexpr bool anyBeyondAscii(quint64 w)
{
    return (w & kTopBits) != 0;
}
// Whether a byte is 0x7F.
constexpr bool anyDelete(quint64 w)
{
    const quint64 d = w ^ (kEachByte * 0x7F);
    return ((d - kEachByte) & ~d & kTopBits) != 0;
}

}  // namespace fw::asciiwords
