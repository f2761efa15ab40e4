#include "framework/text/EncodingMeasure.h"
#include "framework/text/AsciiWords.h"
#include "framework/text/Win1252.h"
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <vector>

namespace fw::encoding {
namespace {

// Windows-1252, bytes 0x80 to 0x9F (the rest is Latin-1); 0 for the five it leaves undefined.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code page 850 (DOS Latin-1), bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kCp850High{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Code page 860 (DOS Portuguese), bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kCp860High{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7, 0x00EA, 0x00CA, 0x00E8, 0x00CD, 0x00D4, 0x00EC, 0x00C3, 0x00C2,
    0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9, 0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

bool inWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    if (c < 0x152 || c > 0x2122) return false;
    return std::find(kWindows1252High.begin(), kWindows1252High.end(), c) != kWindows1252High.end();
}

bool inWindows1252Throughout(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return inWindows1252(c.unicode()); });
}

bool asciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool vowel(QChar c)
{
    switch (c.unicode() | 0x20) {
    case u'a': case u'e': case u'i': case u'o': case u'u': case u'y': return true;
    default: return false;
    }
}

// The letters beyond ASCII Portuguese writes (the ordinals among them): all of Latin-1, one bit each.
constexpr std::array<quint64, 4> kPortuguese = [] {
    std::array<quint64, 4> bits{};
    for (const char16_t c : u"ÁÀÂÃÉÊÍÓÔÕÚÜÇáàâãéêíóôõúüçªº")
        if (c) bits[c / 64] |= quint64(1) << (c % 64);
    return bits;
}();
bool portuguese(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x100 && (kPortuguese[u / 64] >> (u % 64) & 1);
}

// A DOS form's line where a form draws it: "─" after a digit ("QD 3─LT 4"), "│" between blanks.
bool linhaDeFormulario(QStringView t, qsizetype i)
{
    const auto branco = [&](qsizetype j) { return j < 0 || j >= t.size() || t[j] == u' '; };
    if (t[i] == u'─') return i > 0 && t[i - 1].isDigit();
    return t[i] == u'│' && branco(i - 1) && branco(i + 1);
}

// The vowel of a Portuguese accented one, small ("á", "Â" → "a"); none for any other character.
QChar vogalSemAcento(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'á': case u'à': case u'â': case u'ã': return u'a';
    case u'é': case u'ê': return u'e';
    case u'í': return u'i';
    case u'ó': case u'ô': case u'õ': return u'o';
    case u'ú': case u'ü': return u'u';
    default: return {};
    }
}

// A layout's bounds as a look-up over a text's characters, one bit each (on the stack for a line of a register).
class Bounds {
public:
    Bounds(const Layout& l, qsizetype size) : bits_((size + 64) / 64, 0)
    {
        for (const qsizetype b : l.bounds)
            if (b >= 0 && b <= size) bits_[b / 64] |= quint64(1) << (b % 64);
    }
    bool bound(qsizetype at) const
    {
        return at >= 0 && at / 64 < bits_.size() && (bits_[at / 64] >> (at % 64) & 1);
    }

private:
    QVarLengthArray<quint64, 16> bits_;
};

// Where a text departs from ASCII, and whether its ASCII holds a control character: a line's bytes scanned once
// serve every reading of one byte a character, whose characters beyond ASCII stand where its bytes do.
struct Departures {
    QVarLengthArray<qsizetype, 32> at;
    bool asciiControl = false;
};
Departures departuresOf(QByteArrayView bytes)
{
    Departures d;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto look = [&](qsizetype i) {
        if (b[i] >= 0x20 && b[i] < 0x7F) return;
        if (b[i] >= 0x80) d.at.append(i);
        else if (b[i] != '\t') d.asciiControl = true;
    };
    // eight bytes at a time: a word of printable ASCII alone (no byte below 0x20, none of 0x7F and above) is passed by
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const quint64 w = asciiwords::at(b + i);
        if (asciiwords::anyControl(w) || asciiwords::anyDelete(w) || asciiwords::anyBeyondAscii(w))
            for (qsizetype k = i; k < i + 8; ++k) look(k);
    }
    for (; i < bytes.size(); ++i) look(i);
    return d;
}

class Judge {
public:
    Judge(QStringView t, const Layout& l, const Weights& w) : t_(t), l_(l, t.size()), w_(w) {}

    Mess run()
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(t_.utf16());
        constexpr quint64 kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
        for (qsizetype i = 0; i < t_.size(); ++i) {
            // four characters of printable ASCII at a time (none below 0x20, none of 0x7F and above) are passed by
            while (i + 4 <= t_.size()) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                const quint64 del = w ^ (kOnes * 0x7F);
                if ((w & 0xFF80FF80FF80FF80ull) || ((((w - kOnes * 0x20) & ~w) | ((del - kOnes) & ~del)) & kHigh)) break;
                i += 4;
            }
            if (i >= t_.size()) break;
            const char16_t u = t_[i].unicode();
            if (u >= 0x20 && u < 0x7F) continue;
            if (u < 0x80) {
                if (u != u'\t') add(Kind::Control, i);
                continue;
            }
            if (t_[i].isHighSurrogate()) {  // past U+FFFF: no Windows-1252 byte
                add(Kind::Unstorable, i);
                ++i;
                continue;
            }
            beyond(i);
        }
        return m_;
    }
    // The same, of a text whose characters beyond ASCII stand where `d` says (a reading of one byte a character).
    Mess run(const Departures& d)
    {
        if (d.asciiControl)
            for (qsizetype i = 0; i < t_.size(); ++i)
                if (const char16_t u = t_[i].unicode(); (u < 0x20 && u != u'\t') || u == 0x7F) add(Kind::Control, i);
        for (const qsizetype i : d.at) beyond(i);
        return m_;
    }

private:
    // A character beyond ASCII (of one unit).
    void beyond(qsizetype i)
    {
        const QChar c = t_[i];
        const char16_t u = c.unicode();
        if (!inWindows1252(u)) add(Kind::Unstorable, i);
        // a C1 control, or a mark of format no writer types (a soft hyphen, a zero-width space)
        if (u < 0xA0 || c.category() == QChar::Other_Format) {
            add(Kind::Control, i);
            return;
        }
        if (c.isLetter()) letter(i);
        else if (u == 0x00A0 && espacoInseparavel(i) == Espaco::Duvida) add(Kind::Doubt, i);
        else if (!emSeuLugar(i)) add(tocaLetraOuNumero(i) ? Kind::SymbolByLetter : Kind::OutOfPlace, i);
    }

    void add(Kind k, qsizetype at)
    {
        m_.points += w_.of(k);
        // the first finding beyond ASCII is the one named, before a control character of ASCII
        const bool primeiraAlem = t_[at].unicode() >= 0x80 && m_.at >= 0 && t_[m_.at].unicode() < 0x80;
        // Only a character standing where no text puts it makes a reading unclean: an accent against its word's case,
        // a cedilla or tilde no word has, are typed so too ("IRMÃRUA", two words run together). A character the
        // database lacks is UTF-8 text all the same, told apart (a code page's is weighed in candidates).
        const bool foraDoLugar = k == Kind::Control || k == Kind::SymbolByLetter || k == Kind::ForeignLetter ||
                                 k == Kind::OutOfPlace;
        if (t_[at].unicode() >= 0x80 && foraDoLugar && inWindows1252(t_[at].unicode())) m_.beyond += w_.of(k);
        if (m_.first == Kind::None || primeiraAlem) {
            m_.first = k;
            m_.at = at;
        }
    }
    // Whether `j` is a character of the same word as the one at `i` next to it.
    bool neighbour(qsizetype i, qsizetype j) const
    {
        return j >= 0 && j < t_.size() && !l_.bound(std::max(i, j));
    }
    // Whether `a` (before `b`) stands in the same word as `b`: nothing but letters and symbols between them.
    bool mesmaPalavra(qsizetype a, qsizetype b) const
    {
        if (a < 0) return false;
        for (qsizetype k = a + 1; k <= b; ++k)
            if (l_.bound(k) || t_[k - 1] == u' ' || t_[k - 1] == u'\t' || t_[k - 1] == u'\u00a0') return false;
        return true;
    }
    bool tocaLetraOuNumero(qsizetype i) const
    {
        const auto letraOuNumero = [](QChar c) { return c.isLetter() || c.isDigit(); };
        return letraOuNumero(antes(i)) || letraOuNumero(depois(i));
    }
    // The characters beside `i` in its word; none (a null character) at a field's bound or the text's edge.
    QChar antes(qsizetype i) const { return neighbour(i, i - 1) ? t_[i - 1] : QChar(); }
    QChar depois(qsizetype i) const { return neighbour(i, i + 1) ? t_[i + 1] : QChar(); }
    static bool branco(QChar c) { return c.isNull() || c == u' ' || c == u'\t' || c == u'\u00a0'; }

    // Whether the quotation opened at `i` is closed after it, and the one closed at `i` opened before it.
    bool fecha(qsizetype i) const
    {
        const QStringView fechas = t_[i] == u'“' ? u"”" : t_[i] == u'‘' ? u"’" : u"»";
        return t_.sliced(i + 1).indexOf(fechas) >= 0;
    }
    bool abre(qsizetype i) const
    {
        const QStringView abres = t_[i] == u'”' ? u"“" : u"«";
        return t_.first(i).indexOf(abres) >= 0;
    }

    // Whether a character beyond ASCII that is no letter stands where a register's text puts it: a quote or a dash at
    // a word's edge, an ellipsis after a word, a degree or the other signs of numbers beside a number, a no-break
    // space between two words, a middle dot between two L's (Catalan's "L·L"). Anywhere else it is some other
    // encoding's letter ("Goi s", "RUA · DIREITA", "Loja … Beira", "S‹o", "3³").
    bool emSeuLugar(qsizetype i) const
    {
        const QChar a = antes(i), d = depois(i);
        const auto palavra = [](QChar c) { return c.isLetter() || c.isDigit(); };
        const auto fimDePalavra = [&](QChar c) { return palavra(c) || (!c.isNull() && c.isPunct()); };
        // a number beside it, or one blank away
        const auto numero = [&](qsizetype j, int passo) {
            for (int k = 0; k < 2; ++k, j += passo) {
                if (j < 0 || j >= t_.size() || l_.bound(std::max(j, j - passo))) return false;
                if (t_[j].isDigit()) return true;
                if (t_[j] != u' ') return false;
            }
            return false;
        };
        switch (t_[i].unicode()) {
        case 0x00A0: return espacoInseparavel(i) == Espaco::Junta;
        case 0x00B7: return a.toUpper() == u'L' && d.toUpper() == u'L';
        case 0x201C:  // “ ‘ « open a quotation, closed further on ("1‘S" is code page 860's "1ÀS")
        case 0x2018:
        case 0x00AB: return !palavra(a) && palavra(d) && fecha(i);
        case 0x201D:  // ” » close one opened before
        case 0x00BB: return fimDePalavra(a) && !palavra(d) && abre(i);
        case 0x2019: return fimDePalavra(a);  // closes one, or an apostrophe ("D’ÁVILA")
        case 0x2013:  // – —
        case 0x2014: return !(a.isLetter() && d.isLetter());
        case 0x2026: return fimDePalavra(a) && !palavra(d);
        case 0x00B0: return a.isDigit() || ((a == u'N' || a == u'n') && !d.isLetter());  // "10°", "N° 3"
        case 0x00A7: return !palavra(a) && (d == u' ' || d.isDigit());                    // "§ 3"
        case 0x00B2:
        case 0x00B3: return (a == u'm' || a == u'M') && !d.isLetter();  // "m²", "m³"
        case 0x20AC:  // € £ ¥ ¢ beside a number
        case 0x00A3:
        case 0x00A5:
        case 0x00A2: return !a.isLetter() && !d.isLetter() && (numero(i - 1, -1) || numero(i + 1, 1));
        case 0x00BD:  // ½ ¼ ¾ × ±
        case 0x00BC:
        case 0x00BE:
        case 0x00D7:
        case 0x00B1: return !a.isLetter() && !d.isLetter() && (numero(i - 1, -1) || numero(i + 1, 1));
        case 0x2500:  // a DOS form's lines: "QD 3─LT 4", " │ "
            return a.isDigit();
        case 0x2502: return branco(a) && branco(d);
        case 0x00B4:  // a spacing accent for an apostrophe before a vowel ("SANT´ANA", "D´ARC"), never beside an accent
            return a.isLetter() && vowel(d) && a.unicode() < 0x80;
        default: return false;
        }
    }

    // A no-break space keeps two words together; code page 850's "á" read so cuts a word of small letters ("Farm cia",
    // "F tima", "Goi s") or ends one ("Paran "). Between words of capitals, or digits, it cuts none (that "á" is small).
    // Where a word a field's width cut may have followed it, at the field's end, it is in doubt: a blank before that
    // word, or an "á" ending a word that fills its field.
    enum class Espaco { Junta, Duvida, Corta };
    Espaco espacoInseparavel(qsizetype i) const
    {
        const Espaco corta = l_.bound(i + 1) ? Espaco::Duvida : Espaco::Corta;
        const QChar a = antes(i), d = depois(i);
        const bool pequenas = a.isLower() || d.isLower();
        // (a capital after it begins another word: an "á" inside a word of small letters has a small one after it)
        if (!pequenas || d.isUpper()) return Espaco::Junta;
        // ending a word: "á" ends words after a consonant ("Paraná", "Pará", "sofá"); after a vowel or an S, L, M, Z,
        // as Portuguese words end, it is a blank kept with its word ("Índio ", "Flores ")
        if (branco(d) && asciiLetter(a) && !vowel(a) && !QStringView(u"slmzSLMZ").contains(a)) return corta;
        if (branco(a) || branco(d)) return branco(d) && a.isLetter() ? Espaco::Junta : Espaco::Corta;
        qsizetype inicio = i, fim = i + 1;
        while (inicio > 0 && neighbour(inicio, inicio - 1) && t_[inicio - 1].isLetter()) --inicio;
        while (fim < t_.size() && neighbour(fim - 1, fim) && t_[fim].isLetter()) ++fim;
        // (of words typed together, the last: "Km" of "RUAKm", a capital of ASCII after a small letter or before one)
        for (qsizetype j = i - 1; j > inicio; --j)
            if (asciiLetter(t_[j]) && t_[j].isUpper() &&
                (t_[j - 1].isLower() || (t_[j - 1].isUpper() && j + 1 < i && t_[j + 1].isLower()))) {
                inicio = j;
                break;
            }
        const QStringView anterior = t_.sliced(inicio, i - inicio), seguinte = t_.sliced(i + 1, fim - i - 1);
        const auto semVogal = [](QStringView w) { return std::none_of(w.begin(), w.end(), [](QChar c) { return vowel(c) || c.unicode() >= 0x80; }); };
        const auto consoante = [](QChar c) { return asciiLetter(c) && !vowel(c); };
        // after a word of capitals, or after a sign's ("RUA s/n", "S/N rua"), it cuts none: the word an "á" stands
        // in is of small letters, begun after a blank
        if (anterior.size() >= 2 && std::none_of(anterior.begin(), anterior.end(), [](QChar c) { return c.isLower(); }))
            return Espaco::Junta;
        if (inicio > 0 && neighbour(inicio, inicio - 1) && !branco(t_[inicio - 1])) return Espaco::Junta;
        // a word of no vowel ("F", "Cl"), a lone consonant after it ("s"), two consonants no Portuguese word ends in ("rm")
        // (of two consonants, only those a Portuguese word begins with: "Cl", "Br", "Pr", never "Km")
        const bool comeco = anterior.size() == 1 ||
                            (anterior.size() == 2 && QStringView(u"lrLR").contains(anterior[1]));
        if (!anterior.isEmpty() && semVogal(anterior) && comeco) return Espaco::Corta;
        // (a word ending where a field does may be one its width cut: "Inês r" of "Inês rua")
        if (seguinte.size() == 1 && consoante(seguinte[0])) {
            if (fim >= t_.size() || (!l_.bound(fim) && branco(t_[fim]))) return Espaco::Corta;
            if (l_.bound(fim)) return Espaco::Duvida;
        }
        if (anterior.size() >= 2 && !semVogal(anterior) && consoante(anterior.back()) &&
            consoante(anterior[anterior.size() - 2]) &&
            anterior.right(2).compare(u"ns", Qt::CaseInsensitive) != 0)
            return Espaco::Corta;
        return Espaco::Junta;
    }

    void letter(qsizetype i)
    {
        const QChar c = t_[i];
        if (c == u'ª' || c == u'º') {
            // an ordinal follows a number or an abbreviation ("1º", "Nº", "Sª", "N.º"), never a letter beyond ASCII ("Ãº"
            // is a misread "ú") nor a blank
            const QChar a = antes(i);
            if (!(a.isDigit() || asciiLetter(a) || a == u'.')) add(Kind::SymbolByLetter, i);
            return;
        }
        // a letter Portuguese lacks right after a digit is some other encoding's sign ("3ÄLT", a box's line in code
        // page 850); a Portuguese one begins a word typed on without its blank ("123ÍNDIO")
        if (antes(i).isDigit() && !portuguese(c)) add(Kind::SymbolByLetter, i);
        // the letters of immigrants' names stand inside a word ("MUÑOZ", "SØREN", "BÖHM"), or begin one in capitals, in
        // their word's case; their vowels stand beside no other vowel ("LUÖS", "SÆo" are code page 850's "LUÍS", "São")
        if (!portuguese(c)) {
            // (not "Å" nor "Æ": code page 850's reading of code page 860's "Â" and "À")
            const bool deImigrante = QStringView(u"ÄÖÑØäöñø").contains(c);
            const bool aoLadoDeVogal = c.toUpper() != u'Ñ' && (vowel(antes(i)) || vowel(depois(i)));
            // (at a field's end too: "MUÑ" of "MUÑOZ" the field's width cut)
            if (deImigrante && !aoLadoDeVogal && (antes(i).isLetter() || c.isUpper()) &&
                (depois(i).isLetter() || (l_.bound(i + 1) && antes(i).isLetter()))) {
                if (c.isLower() ? againstCase(i) : antes(i).isLower()) add(Kind::AgainstCase, i);
                return;
            }
            // once a word: a word of another alphabet is one foreign word, a misread one holds several
            if (!mesmaPalavra(estrangeira_, i)) add(Kind::ForeignLetter, i);
            estrangeira_ = i;
            return;
        }
        const QChar upper = c.toUpper();
        // a word of one accented letter: "à" and "é" are Portuguese ones ("RUA Ú RUA" is code page 860's reading of a
        // dash, "Ó" code page 850's of "à")
        // (only between words of its field, one blank after it: one a field's width cut from its word, "Á" of "ÁGUA",
        // stands before the field's blanks or the next field; a lone "Ã", "Õ" or "Â" is a stray accent, below)
        // (or two blanks of its field: the field's width did not cut it)
        const auto palavraSegue = [&] {
            return i + 2 < t_.size() && t_[i + 1] == u' ' && (t_[i + 2].isLetter() || t_[i + 2] == u' ') &&
                   !l_.bound(i + 1) && !l_.bound(i + 2);
        };
        // (a small one before a word of a capital typed on is alone as well: "ôRuaõ" is code page 860's "“Rua”")
        const bool antesDeMaiuscula = c.isLower() && asciiLetter(depois(i)) && depois(i).isUpper();
        if (!antes(i).isLetter() && ((!depois(i).isLetter() && palavraSegue()) || antesDeMaiuscula) &&
            !QStringView(u"ÀÉÃÕÂ").contains(upper)) {
            add(Kind::OutOfPlace, i);
            return;
        }
        // an accented vowel after the same vowel in its case ("RuaáRUA", code page 850's reading of a no-break space):
        // no word doubles a vowel so (a capital after a small one begins a word typed on: "RuaÁGUA")
        if (const QChar base = vogalSemAcento(c); !base.isNull() && neighbour(i, i - 1) &&
            t_[i - 1].toLower() == base && t_[i - 1].isLower() == c.isLower())
            add(Kind::StrayAccent, i);
        // two letters beyond ASCII side by side: only "ÇÃ" and "ÇÕ" ("AÇÃO", "AÇÕES")
        if (neighbour(i, i + 1) && t_[i + 1].unicode() >= 0x80 && t_[i + 1].isLetter() && portuguese(t_[i + 1]) &&
            !(upper == u'Ç' && QStringView(u"ÃÕãõ").contains(t_[i + 1])) && t_[i + 1] != u'ª' && t_[i + 1] != u'º')
            add(Kind::StrayAccent, i);
        if (upper == u'Ç' && cedillaNoWordHas(i)) add(Kind::Cedilla, i);
        else if ((upper == u'Ã' || upper == u'Õ' || upper == u'Â') && stray(i)) add(Kind::StrayAccent, i);
        // a capital accent after a word's one capital, small letters after it ("SÍo", code page 860's reading of a
        // Mac's "São"): no word and no two words typed together are so
        if (c.isUpper() && neighbour(i, i - 1) && asciiLetter(t_[i - 1]) && t_[i - 1].isUpper() &&
            !(neighbour(i - 1, i - 2) && t_[i - 2].isLetter()) && depois(i).isLower()) {
            add(Kind::OutOfPlace, i);
            return;
        }
        if (c.isLower() && againstCase(i)) add(Kind::AgainstCase, i);
        // a capital accent ending a word of small letters ("JosÚ": a small one's byte read in code page 850) or inside
        // one ("GoiÔnia", "CÚu"; "MariaÂngela" typed on without its blank costs so too); before capitals it begins a
        // word typed on ("RuaÁGUA")
        else if (c.isUpper() && neighbour(i, i - 1) && t_[i - 1].isLower()) {
            const bool termina = !neighbour(i, i + 1) || t_[i + 1].isSpace() || t_[i + 1].isPunct();
            // (ending one it stands where no text puts it: "ÔRuaÕ" is a Mac's ‘Rua’ read in Windows-1252)
            if (termina) add(Kind::OutOfPlace, i);
            else if (t_[i + 1].isLower()) add(Kind::AgainstCase, i);
        }
    }

    // A "Ç" follows a vowel, or an N, R, L or S after one ("LANÇA", "FORÇA", "CALÇA", "DESÇO"), and never comes before
    // an E or an I. Only letters of ASCII around it are weighed; one that ends its word is no sign when after a vowel
    // (a field's width cuts words: "CONSTRUÇ").
    bool cedillaNoWordHas(qsizetype i) const
    {
        if (!neighbour(i, i - 1) || !asciiLetter(t_[i - 1])) return false;
        const QChar antes = t_[i - 1];
        const bool inicio = !neighbour(i - 1, i - 2) || !t_[i - 2].isLetter();
        if (!inicio && t_[i - 2].unicode() >= 0x80) return false;
        const bool aposVogal = vowel(antes) || (QStringView(u"NRLSnrls").contains(antes) && !inicio && vowel(t_[i - 2]));
        const bool antesDeEouI = neighbour(i, i + 1) && QStringView(u"EIei").contains(t_[i + 1]);
        return !aposVogal || antesDeEouI;
    }

    // An "Ã" or "Õ" follows a letter and comes before O, E or S or ends its word; an "Â" never ends one, nor stands alone.
    bool stray(qsizetype i) const
    {
        const bool depois = neighbour(i, i + 1) && t_[i + 1].isLetter(), antes = neighbour(i, i - 1) && t_[i - 1].isLetter();
        if (t_[i].toUpper() == u'Â') return !depois;  // ("RUA â" is a UTF-8 "“" cut after its first byte)
        // (no word begins with one: "õRua")
        return (depois && !QStringView(u"OESoes").contains(t_[i + 1])) || !antes;
    }

    // A letter that alone breaks its word's case: a small accent among capitals ("JOSé", "VITàRIA", "CONCEIçãO"). (A
    // capital one before small letters begins a word, as below: "Água", "SÃo".) Only the word's letters of ASCII are weighed (its
    // other accents are bent alike when it is bent); a word with small and capital ones past its first says nothing
    // ("JoséDe"). A capital after a small ASCII letter, or before small ones, begins another word, its blank left out
    // ("RuaJOSé", "JOSéRua", "ANTôNIORua"; "CôNEGO" stays one).
    bool againstCase(qsizetype i) const
    {
        qsizetype inicio = i, fim = i + 1;
        while (inicio > 0 && t_[inicio - 1].isLetter() && !l_.bound(inicio)) --inicio;
        while (fim < t_.size() && t_[fim].isLetter() && !l_.bound(fim)) ++fim;
        const auto outraPalavra = [&](qsizetype j) {
            return t_[j].isUpper() && ((t_[j - 1].isLower() && t_[j - 1].unicode() < 0x80) ||
                                       (j + 1 < fim && t_[j + 1].isLower() && t_[j + 1].unicode() < 0x80));
        };
        for (qsizetype j = i; j > inicio; --j)
            if (outraPalavra(j)) {
                inicio = j;
                break;
            }
        for (qsizetype j = i + 1; j < fim; ++j)
            if (outraPalavra(j)) {
                fim = j;
                break;
            }
        int maiusculas = 0, minusculas = 0;
        bool soAInicial = true;
        for (qsizetype j = inicio; j < fim; ++j) {
            if (j == i || t_[j].unicode() >= 0x80) continue;
            if (t_[j].isLower()) ++minusculas;
            if (t_[j].isUpper()) {
                ++maiusculas;
                soAInicial = soAInicial && j == inicio;
            }
        }
        return minusculas == 0 && (maiusculas > 1 || (maiusculas == 1 && !soAInicial));
    }

    QStringView t_;
    Bounds l_;
    const Weights& w_;
    Mess m_;
    qsizetype estrangeira_ = -1;  // the last foreign letter counted
};

bool ascii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

// Whether the bytes hold somewhere a lead byte of UTF-8 followed by a continuation byte: without one no word of them is
// UTF-8 of several bytes.
bool paresUtf8(QByteArrayView bytes)
{
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0xC2 && b <= 0xF4 && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) return true;
    }
    return false;
}
bool paresUtf8(QByteArrayView bytes, const Departures& d)
{
    for (const qsizetype i : d.at) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i + 1 < bytes.size() && b >= 0xC2 && b <= 0xF4 && (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80)
            return true;
    }
    return false;
}

// The bytes as UTF-8, its pairs known to stand.
std::optional<QString> utf8WithPairs(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text.normalized(QString::NormalizationForm_C);
}
std::optional<QString> utf8(QByteArrayView bytes)
{
    return paresUtf8(bytes) ? utf8WithPairs(bytes) : std::nullopt;
}

// The text an old register's bend was made from: each word whose bytes are UTF-8 of several bytes read as UTF-8, its
// letters put in the case of its ASCII letters when those are all capitals (the bend put only ASCII letters in
// capitals); the layout's bounds moved with it. None when no word unbends.
struct Unbent {
    QString text;
    Layout layout;
    int words = 0;
    qsizetype first = -1;  // where the first bent word begins in the Windows-1252 text
};
std::optional<Unbent> unbend(QByteArrayView bytes, QStringView win1252, const Layout& layout)
{
    Unbent u;
    const qsizetype n = win1252.size();
    const Bounds limites(layout, n);
    const auto separa = [&](qsizetype i) { return win1252[i] == u' ' || win1252[i] == u'\t' || win1252[i] == u'\u00a0'; };
    // the words unbent, where they stood and where their text stands: only a word holding a byte beyond ASCII may be
    // one, the rest is copied as it is
    struct Troca {
        qsizetype de, ate, saida, saidaFim;
    };
    QVarLengthArray<Troca, 8> trocas;
    qsizetype copiado = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (static_cast<unsigned char>(bytes[k]) < 0x80 || separa(k)) continue;
        qsizetype inicio = k, fim = k + 1;
        while (inicio > 0 && !separa(inicio - 1) && !limites.bound(inicio)) --inicio;
        while (fim < n && !separa(fim) && !limites.bound(fim)) ++fim;
        if (std::optional<QString> lida = utf8(bytes.sliced(inicio, fim - inicio))) {
            // an accent between capitals of ASCII (or after them, ending the word) was a capital's
            QString& t = *lida;
            for (qsizetype c = 0; c < t.size(); ++c) {
                if (t[c].unicode() < 0x80 || !t[c].isLower()) continue;
                qsizetype a = c - 1, d = c + 1;
                while (a >= 0 && !asciiLetter(t[a])) --a;
                while (d < t.size() && !asciiLetter(t[d])) ++d;
                if (a >= 0 && t[a].isUpper() && (d == t.size() || t[d].isUpper())) t[c] = t[c].toUpper();
            }
            if (u.first < 0) u.first = inicio;
            ++u.words;
            u.text += win1252.sliced(copiado, inicio - copiado);
            trocas.append({inicio, fim, u.text.size(), u.text.size() + t.size()});
            u.text += t;
            copiado = fim;
        }
        k = fim - 1;
    }
    if (u.words == 0) return std::nullopt;
    u.text += win1252.sliced(copiado);
    // a bound inside a word unbent moves to its end
    for (const qsizetype b : layout.bounds) {
        if (b < 0 || b > n) continue;
        qsizetype saida = b;
        for (const Troca& t : trocas) {
            if (b < t.de) break;
            if (b == t.de) saida = t.saida;
            else if (b < t.ate) saida = t.saidaFim;
            else saida = t.saidaFim + (b - t.ate);
        }
        u.layout.bounds << saida;
    }
    return u;
}

}  // namespace

QString nameOf(Reading reading)
{
    switch (reading) {
    case Reading::Windows1252: return QStringLiteral("Windows-1252 (ANSI)");
    case Reading::Utf8: return QStringLiteral("UTF-8");
    case Reading::Cp850: return QStringLiteral("code page 850 (a do DOS)");
    case Reading::Cp860: return QStringLiteral("code page 860 (a do DOS em português)");
    case Reading::Bend: return QStringLiteral("Windows-1252 (ANSI), com uma palavra torta de um cadastro antigo");
    case Reading::Utf16LE:
    case Reading::Utf16BE: return QStringLiteral("UTF-16");
    }
    return {};
}

Reading family(Reading reading)
{
    return reading == Reading::Bend ? Reading::Windows1252 : reading == Reading::Utf16BE ? Reading::Utf16LE : reading;
}

char16_t cp850Char(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : kCp850High[byte - 0x80];
}

char16_t cp860Char(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : kCp860High[byte - 0x80];
}

bool dos(Reading reading)
{
    return reading == Reading::Cp850 || reading == Reading::Cp860;
}

char16_t windows1252Char(unsigned char byte)
{
    return byte < 0x80 || byte >= 0xA0 ? char16_t(byte) : kWindows1252High[byte - 0x80];
}


namespace {

// A code page's text of the bytes: Latin-1 for ASCII, the table where they depart from it.
std::optional<QString> windows1252At(QByteArrayView bytes, const Departures& d)
{
    QString text = QString::fromLatin1(bytes);
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    for (const qsizetype i : d.at) {
        const char16_t u = windows1252Char(static_cast<unsigned char>(bytes[i]));
        if (u == 0) return std::nullopt;
        c[i] = u;
    }
    return text;
}
QString dosAt(QByteArrayView bytes, const Departures& d, const std::array<char16_t, 128>& high)
{
    QString text = QString::fromLatin1(bytes);
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    for (const qsizetype i : d.at) c[i] = high[static_cast<unsigned char>(bytes[i]) - 0x80];
    return text;
}

}  // namespace

QString decodeCp860(QByteArrayView bytes)
{
    return dosAt(bytes, departuresOf(bytes), kCp860High);
}

QString decodeCp850(QByteArrayView bytes)
{
    return dosAt(bytes, departuresOf(bytes), kCp850High);
}

std::optional<QString> decodeWindows1252(QByteArrayView bytes)
{
    return windows1252At(bytes, departuresOf(bytes));
}

std::optional<QString> decode(QByteArrayView bytes, Reading reading)
{
    switch (reading) {
    case Reading::Windows1252:
    case Reading::Bend: return decodeWindows1252(bytes);
    case Reading::Utf8: return utf8(bytes);
    case Reading::Cp850: return decodeCp850(bytes);
    case Reading::Cp860: return decodeCp860(bytes);
    case Reading::Utf16LE:
    case Reading::Utf16BE: {
        if (bytes.size() % 2) return std::nullopt;
        QStringDecoder decoder(reading == Reading::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError()) return std::nullopt;
        return text;
    }
    }
    return std::nullopt;
}

std::optional<Reading> utf16Shown(QByteArrayView bytes)
{
    const qsizetype pares = bytes.size() / 2;
    if (pares < 4) return std::nullopt;
    qsizetype le = 0, be = 0;
    for (qsizetype k = 0; k < pares; ++k) {
        const bool primeiro = bytes[2 * k] == 0, segundo = bytes[2 * k + 1] == 0;
        le += !primeiro && segundo;
        be += primeiro && !segundo;
    }
    // (three in four: a text's quotes and dashes, "“" 20 1C, hold no NUL)
    if (le * 4 >= pares * 3 && be * 10 < pares) return Reading::Utf16LE;
    if (be * 4 >= pares * 3 && le * 10 < pares) return Reading::Utf16BE;
    return std::nullopt;
}

const Weights& defaultWeights()
{
    static const Weights w;
    return w;
}

Mess measure(QStringView text, const Layout& layout, const Weights& weights)
{
    return Judge(text, layout, weights).run();
}

QList<Candidate> candidates(QByteArrayView bytes, const Layout& layout, const Weights& weights)
{
    QList<Candidate> lista;
    const Departures d = departuresOf(bytes);
    // the readings of one byte a character are measured only where they depart from ASCII
    const auto measured = [&](QStringView t) { return Judge(t, layout, weights).run(d); };
    if (d.at.isEmpty()) {
        const QString t = QString::fromLatin1(bytes);
        const Mess m = measured(t);
        for (const Reading r : {Reading::Windows1252, Reading::Utf8, Reading::Cp850, Reading::Cp860}) lista.append({r, t, m});
        return lista;
    }
    const std::optional<QString> w = windows1252At(bytes, d);
    if (w) lista.append({Reading::Windows1252, *w, measured(*w)});
    const bool pares = paresUtf8(bytes, d);
    if (const std::optional<QString> u = pares ? utf8WithPairs(bytes) : std::nullopt) {
        Mess m = measure(*u, layout, weights);
        // an old register's bend saved again in UTF-8 ("JOSÃ©" as UTF-8 bytes) is clean as its bend is: what its words
        // were bent from is
        if (!m.clean() && inWindows1252Throughout(*u)) {
            const QByteArray comoWin1252 = fw::win1252::encode(*u);
            if (const std::optional<Unbent> b = paresUtf8(comoWin1252) ? unbend(comoWin1252, *u, layout) : std::nullopt;
                b && measure(b->text, b->layout, weights).clean())
                m.beyond = 0;
        }
        lista.append({Reading::Utf8, *u, m});
    }
    for (const auto& [pagina, tabela] : {std::pair{Reading::Cp850, &kCp850High}, std::pair{Reading::Cp860, &kCp860High}}) {
        const QString dos = dosAt(bytes, d, *tabela);
        Mess doDos = measured(dos);
        // a DOS page's characters Windows-1252 lacks are its box lines and signs, no register's text but for a DOS
        // form's lines where the form draws them (a text the database cannot hold all the same)
        for (const qsizetype i : d.at)
            if (!inWindows1252(dos[i].unicode()) && !linhaDeFormulario(dos, i)) doDos.beyond += weights.of(Kind::Unstorable);
        lista.append({pagina, dos, doDos});
    }
    if (w && pares)
        if (const std::optional<Unbent> u = unbend(bytes, *w, layout)) {
            Mess m = measure(u->text, u->layout, weights);
            m.points += weights.of(Kind::Bend) * u->words;
            if (m.first == Kind::None) m.first = Kind::Bend, m.at = u->first;
            lista.append({Reading::Bend, *w, m});
        }
    return lista;
}

void FileTally::add(const QList<Candidate>& line)
{
    // a line of ASCII alone (every reading the same text) says nothing; one that a single reading allows ("JOSÉ" of
    // code page 850, whose "É" Windows-1252 leaves undefined) says the most
    const bool iguais = std::all_of(line.begin(), line.end(), [&](const Candidate& c) { return c.text == line.first().text; });
    if (line.isEmpty() || (line.size() >= 3 && iguais)) return;
    ++lines_;
    for (const Reading f : {Reading::Windows1252, Reading::Utf8, Reading::Cp850, Reading::Cp860}) {
        int menor = weights_.absent;
        for (const Candidate& c : line)
            if (family(c.reading) == f) menor = std::min(menor, c.mess.points);
        sums_[static_cast<int>(f)] += menor;
    }
}

void FileTally::lean(Reading reading, int times)
{
    sums_[static_cast<int>(family(reading))] -= weights_.lean * times;
}

int FileTally::points(Reading f) const
{
    return sums_[static_cast<int>(family(f))];
}

Reading FileTally::decide() const
{
    Reading melhor = Reading::Windows1252;
    for (const Reading f : {Reading::Utf8, Reading::Cp850, Reading::Cp860})
        if (points(f) < points(melhor)) melhor = f;
    return melhor;
}

std::optional<Reading> FileTally::rival() const
{
    const Reading ganhou = decide();
    std::optional<Reading> outra;
    for (const Reading f : {Reading::Windows1252, Reading::Utf8, Reading::Cp850, Reading::Cp860})
        if (f != ganhou && points(f) - points(ganhou) < weights_.margin && (!outra || points(f) < points(*outra))) outra = f;
    return outra;
}

Verdict hold(const QList<Candidate>& line, Reading file, std::optional<Reading> rival, const Weights& weights)
{
    Verdict v = hold(line, file, weights);
    if (!rival || v.kind != Verdict::Kind::Read) return v;
    const Verdict r = hold(line, *rival, weights);
    if (r.kind == Verdict::Kind::Undecided) return r;
    if (r.kind != Verdict::Kind::Read || r.text == v.text) return v;
    v.kind = Verdict::Kind::Undecided;
    v.other = r.reading;
    v.otherText = r.text;
    v.otherMess = r.mess;
    return v;
}

namespace {

// Only a reading clean where it departs from ASCII is stored: a line no reading makes clean is refused, named by what
// its file's reading shows (the clerk's file is in it; the least messy reading when the bytes do not allow it) and by
// the least messy one that stores other text.
Verdict ceiling(Verdict v, const QList<Candidate>& line, Reading file)
{
    // two readings are in doubt only when both are clean: of two, the clean one is the reading; of none, no reading
    if (v.kind == Verdict::Kind::Undecided && v.mess.clean() != v.otherMess.clean()) {
        if (!v.mess.clean()) {
            std::swap(v.reading, v.other);
            std::swap(v.text, v.otherText);
            std::swap(v.mess, v.otherMess);
        }
        v.otherText.clear();
        if (family(v.reading) == family(file)) {
            v.kind = Verdict::Kind::Read;
            return v;
        }
        // (departing from the file's reading, the other text is that reading's)
        v.kind = Verdict::Kind::Departs;
        for (const Candidate& c : line)
            if (family(c.reading) == family(file)) {
                v.other = c.reading;
                v.otherText = c.text;
                v.otherMess = c.mess;
            }
        return v;
    }
    if (v.mess.clean()) return v;
    v.kind = Verdict::Kind::Unclean;
    for (const Candidate& c : line)
        if (c.reading == family(file) && c.text != v.text) {
            v.reading = c.reading;
            v.text = c.text;
            v.mess = c.mess;
        }
    const Candidate* outra = nullptr;
    for (const Candidate& c : line)
        if (c.text != v.text && (!outra || c.mess.points < outra->mess.points)) outra = &c;
    if (outra) {
        v.other = outra->reading;
        v.otherText = outra->text;
        v.otherMess = outra->mess;
    } else {
        v.other = v.reading;
        v.otherText.clear();
    }
    return v;
}

Verdict judged(const QList<Candidate>& line, Reading file, const Weights& weights);

}  // namespace

Verdict hold(const QList<Candidate>& line, Reading file, const Weights& weights)
{
    return ceiling(judged(line, file, weights), line, file);
}

namespace {

Verdict judged(const QList<Candidate>& line, Reading file, const Weights& weights)
{
    Verdict v;
    if (line.isEmpty()) return v;
    const Reading f = family(file);
    // of each family, its least messy candidate; of all, the least messy
    const Candidate* doArquivo = nullptr;
    for (const Candidate& c : line)
        if (family(c.reading) == f && (!doArquivo || c.mess.points < doArquivo->mess.points)) doArquivo = &c;
    const Candidate* melhor = nullptr;
    for (const Candidate& c : line)
        if (!melhor || c.mess.points < melhor->mess.points ||
            (c.mess.points == melhor->mess.points && doArquivo && c.text == doArquivo->text))
            melhor = &c;
    const auto le = [&](const Candidate& c) {
        v.kind = Verdict::Kind::Read;
        v.reading = c.reading;
        v.text = c.text;
        v.mess = c.mess;
        return v;
    };
    if (doArquivo && (doArquivo->mess.points <= melhor->mess.points || doArquivo->text == melhor->text)) return le(*doArquivo);
    if (std::all_of(line.begin(), line.end(), [&](const Candidate& c) { return c.text == melhor->text; })) return le(*melhor);
    const auto indecisa = [&](const Candidate& a, const Candidate& b) {
        v.kind = Verdict::Kind::Undecided;
        v.reading = a.reading;
        v.other = b.reading;
        v.text = a.text;
        v.otherText = b.text;
        v.mess = a.mess;
        v.otherMess = b.mess;
        return v;
    };
    if (doArquivo && doArquivo->mess.points - melhor->mess.points < weights.margin) return indecisa(*doArquivo, *melhor);
    // another text within the margin of the best one
    for (const Candidate& c : line)
        if (c.text != melhor->text && (!doArquivo || c.text != doArquivo->text) &&
            c.mess.points - melhor->mess.points < weights.margin)
            return indecisa(*melhor, c);
    v.kind = Verdict::Kind::Departs;
    v.reading = melhor->reading;
    v.text = melhor->text;
    v.mess = melhor->mess;
    v.other = f;
    if (doArquivo) {
        v.otherText = doArquivo->text;
        v.otherMess = doArquivo->mess;
    }
    return v;
}

}  // namespace

}  // namespace fw::encoding
