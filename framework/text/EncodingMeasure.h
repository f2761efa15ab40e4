#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// Which encoding a legacy text was written in, judged by one measure of mess applied alike to every reading its bytes
// allow. Pure: bytes and a layout in, a judgement out; no file, no database.
//
//     const QList<Candidate> linha = fw::encoding::candidates(bytes, {inicios});
//     FileTally arquivo;                       // over all the lines of a file (or all the texts of a table)
//     arquivo.add(linha);                      // ... for each line
//     arquivo.lean(Reading::Utf8);             // a byte-order mark, a header's code page byte: leans, not proofs
//     const Reading doArquivo = arquivo.decide();
//     const Verdict v = hold(linha, doArquivo, arquivo.rival()); // each line then held to the file's reading
//     if (v.kind == Verdict::Kind::Read) store(v.text);
//
// Candidates: Windows-1252, UTF-8, code page 850, code page 860 (Portugal's DOS one, which Brazilian programs wrote
// too), and an old register's bend (UTF-8 read once as Windows-1252 and put in capitals, ASCII letters only: "JOSÃ©"), each only where the bytes allow it (UTF-8 only where they are UTF-8,
// Windows-1252 only without the five bytes it leaves undefined); UTF-16 where a file's bytes show it (utf16Shown). A
// bend stores the line's Windows-1252 text as written: it is judged by the text it was bent from.
//
// Mess (measure), the same function for every reading: what a Portuguese register holds beyond ASCII costs nothing
// (its letters in their word's case, the letters of immigrants' names inside a word, "º"/"ª" after a number or an
// abbreviation, a quote or dash at a word's edge, an ellipsis after a word, a degree or the signs of numbers beside a
// number, a no-break space between two words); every other character costs, whatever its class: one the database
// (Windows-1252) cannot hold, a control character, a symbol touching a letter, a letter Portuguese lacks, an accent
// against its word's case, a "Ç" no Portuguese word has, an "Ã" or "Â" where no word has one, a sign where no text puts
// it; a bend pays for each word it unbends. The weights are data (Weights). The least mess wins; a file's reading wins
// ties and keeps a line unless another reading is less messy by the margin; within the margin two readings storing
// different text leave the line undecided. Only a reading clean where it departs from ASCII is stored: a line no
// reading makes clean is refused (Verdict::Kind::Unclean).
//
// The code tables are written from the standards (Windows-1252 as Microsoft publishes it, code pages 850 and 860 as
// IBM does). A Mac's encoding is no candidate: its bytes read in it cannot be told from Windows-1252 ("JOSÉ" is
// "JOS…" there), so a Mac line is refused as no reading makes it clean.
namespace fw::encoding {

enum class Reading { Windows1252, Utf8, Cp850, Bend, Utf16LE, Utf16BE, Cp860 };

// The reading's name as a clerk's message says it: "Windows-1252 (ANSI)", "UTF-8", "code page 850 (a do DOS)",
// "code page 860 (a do DOS em português)", "Windows-1252 (um registro antigo torto)", "UTF-16".
QString nameOf(Reading reading);
// The encoding a reading stores its text in: a bend is Windows-1252 text.
Reading family(Reading reading);

// The text of the bytes in a reading; none where the bytes do not allow it. A bend gives its Windows-1252 text.
std::optional<QString> decode(QByteArrayView bytes, Reading reading);
// Code page 850, every byte a character; code page 860 likewise.
QString decodeCp850(QByteArrayView bytes);
QString decodeCp860(QByteArrayView bytes);
// Whether the reading is a DOS code page's (850 or 860): told, never stored, by the readers of text files.
bool dos(Reading reading);
// Windows-1252; none when the bytes hold one of the five it leaves undefined (0x81 0x8D 0x8F 0x90 0x9D).
std::optional<QString> decodeWindows1252(QByteArrayView bytes);
// The Unicode character of a byte in each table (0 for Windows-1252's undefined ones).
char16_t cp850Char(unsigned char byte);
char16_t cp860Char(unsigned char byte);
char16_t windows1252Char(unsigned char byte);

// UTF-16 without its mark, as the bytes show it: of their pairs, three in four or more hold a NUL on the same side and
// text (no NUL) on the other, and hardly any the other way round. None when they do not (a sample of a few lines is
// enough).
std::optional<Reading> utf16Shown(QByteArrayView bytes);

// What may mess a reading.
enum class Kind {
    None,
    Unstorable,     // a character Windows-1252 lacks, so the database cannot hold it
    Control,        // a control character (a tab excepted)
    SymbolByLetter, // a symbol touching a letter ("JOSÃ©", "¶NGELO", "1Â°")
    ForeignLetter,  // a letter Portuguese lacks ("LUÖS", "µGUA", "ɠ"), once a word
    AgainstCase,    // an accent against its word's case ("VITàRIA", "JOSé")
    Cedilla,        // a "Ç" no Portuguese word has ("SÇO", "MÇE")
    StrayAccent,    // an "Ã" before a letter no word has after it ("PRAÃA"), an "Â" ending a word, two accents
                    // side by side but "ÇÃ" and "ÇÕ" ("ÔÇô")
    Bend,           // a word an old register's bend is taken to have bent
    OutOfPlace,     // a sign no register's text holds where it stands ("RUA · DIREITA", "Loja … Beira", "Paran ")
    Doubt,          // a no-break space ending a field's text where an "á" might end its word ("Alencar ", "Paran "): a
                    // blank before a word the field's width cut, or code page 850's "á"
};

// The points each finding costs, and how decisions weigh them.
struct Weights {
    std::array<int, 11> points{0, 1, 4, 3, 3, 3, 3, 2, 2, 3, 1};  // by Kind
    int margin = 2;  // a reading beats the file's only when less messy by this much
    int lean = 1;    // what a lean (a mark, a header byte, the program's own encoding) is worth for a whole file
    int absent = 1000;  // a reading the bytes of a line do not allow, in a file's tally
    int of(Kind k) const { return points[static_cast<int>(k)]; }
};
const Weights& defaultWeights();

// Where words end besides blanks and tabs: the characters (from 0) where a field of a fixed-width layout begins or
// where what follows one does; a word runs on past none of them.
struct Layout {
    QList<qsizetype> bounds;
    bool bound(qsizetype at) const { return !bounds.isEmpty() && bounds.contains(at); }
};

// A reading's mess: its points, and the first finding with where it stands (a character of the text, from 0).
struct Mess {
    int points = 0;
    int beyond = 0;  // of the points, those of characters beyond ASCII standing where no text puts them (a control, a
                     // symbol by a letter, a letter Portuguese lacks, a sign out of place; a character the database
                     // lacks only when a code page's): none in a reading clean where it departs from ASCII
    bool clean() const { return beyond == 0; }
    Kind first = Kind::None;
    qsizetype at = -1;
};
Mess measure(QStringView text, const Layout& layout = {}, const Weights& weights = defaultWeights());

struct Candidate {
    Reading reading;
    QString text;  // what is stored
    Mess mess;
};
// Every reading the bytes allow (UTF-16 never: that is a whole file's), each measured. UTF-8 text has its accents
// composed, as the database holds them.
QList<Candidate> candidates(QByteArrayView bytes, const Layout& layout = {}, const Weights& weights = defaultWeights());

// All the lines of a file (or texts of a table), summed per encoding: the file decided as a whole. A line of ASCII
// alone says nothing and is left out.
class FileTally {
public:
    explicit FileTally(const Weights& weights = defaultWeights()) : weights_(weights) {}
    void add(const QList<Candidate>& line);
    void lean(Reading reading, int times = 1);
    // The encoding of least mess over the lines (ties: Windows-1252, UTF-8, code page 850, code page 860 in that order:
    // Windows-1252 is the program's own).
    Reading decide() const;
    // Of the others, the one that lost within the margin: the file's lines do not tell the two apart (its bends could
    // be UTF-8 typos, its "Ç" code page 850's "Ã"). None when the decision is clear.
    std::optional<Reading> rival() const;
    int lines() const { return lines_; }
    // The sum of a family (Windows-1252, UTF-8, code page 850, code page 860), leans taken off.
    int points(Reading family) const;

private:
    Weights weights_;
    std::array<int, 7> sums_{};
    int lines_ = 0;
};

// A line held to its file's reading.
struct Verdict {
    enum class Kind {
        Read,       // read in `reading` (the file's, or one storing the same text)
        Departs,    // less messy by the margin in `reading`, another than the file's: the line departs from it
        Undecided,  // `reading` and `other` store different text within the margin
        Unclean,    // no reading is clean where it departs from ASCII: `reading` the least messy, `other` the next
                    // storing other text (`otherText` empty when there is none)
    };
    Kind kind = Kind::Read;
    Reading reading = Reading::Windows1252;
    Reading other = Reading::Windows1252;
    QString text;        // Read: what is stored; else the text in `reading`
    QString otherText;   // Undecided: the text in `other`; Departs: the text in the file's reading (empty if none)
    Mess mess, otherMess;
};
Verdict hold(const QList<Candidate>& line, Reading file, const Weights& weights = defaultWeights());
// The same, the file's reading contested by `rival` (FileTally::rival): a line the two would store differently is
// undecided.
Verdict hold(const QList<Candidate>& line, Reading file, std::optional<Reading> rival,
             const Weights& weights = defaultWeights());

}  // namespace fw::encoding
