#include "framework/text/EncodingMeasure.h"
#include <QByteArray>
#include <iconv.h>
#include <gtest/gtest.h>

namespace {

using namespace fw::encoding;

// One byte through the system's iconv, as a check of the tables written here from the standards.
char16_t peloIconv(const char* codificacao, unsigned char byte)
{
    iconv_t c = iconv_open("UTF-16LE", codificacao);
    char entrada[1] = {static_cast<char>(byte)};
    char saida[4] = {};
    char* de = entrada;
    char* para = saida;
    size_t faltam = 1, cabem = 4;
    const size_t r = iconv(c, &de, &faltam, &para, &cabem);
    iconv_close(c);
    if (r == size_t(-1)) return 0;
    return char16_t(static_cast<unsigned char>(saida[0]) | (static_cast<unsigned char>(saida[1]) << 8));
}

QByteArray em(const char* codificacao, const QString& texto)
{
    iconv_t c = iconv_open(codificacao, "UTF-8");
    QByteArray entrada = texto.toUtf8(), saida(entrada.size() * 2 + 4, '\0');
    char* de = entrada.data();
    char* para = saida.data();
    size_t faltam = size_t(entrada.size()), cabem = size_t(saida.size());
    iconv(c, &de, &faltam, &para, &cabem);
    iconv_close(c);
    saida.truncate(int(para - saida.data()));
    return saida;
}
QByteArray cp850(const QString& t) { return em("CP850", t); }
QByteArray w1252(const QString& t) { return em("CP1252", t); }

TEST(EncodingMeasure, TheTablesAreTheStandardsOnes)
{
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(cp850Char(static_cast<unsigned char>(b)), peloIconv("CP850", static_cast<unsigned char>(b))) << b;
        EXPECT_EQ(windows1252Char(static_cast<unsigned char>(b)), peloIconv("CP1252", static_cast<unsigned char>(b))) << b;
    }
    EXPECT_FALSE(decodeWindows1252("RUA \x8D"));
    EXPECT_EQ(decodeCp850("S\xC7O"), QStringLiteral("SÃO"));
}

TEST(EncodingMeasure, OneMeasureOfMessForAnyText)
{
    const struct {
        const char* caso;
        QString texto;
        Kind primeiro;
    } casos[] = {
        {"Portuguese in capitals", QStringLiteral("RUA SÃO JOÃO DA CONCEIÇÃO, 1º ANDAR – Nº 3"), Kind::None},
        {"Portuguese in small letters", QStringLiteral("Rua São João, Antônio Araújo, Água Branca, Glória"), Kind::None},
        {"a word of capitals and small ones", QStringLiteral("RUA JoséDe Alencar, SãoPaulo"), Kind::None},
        {"a Ç where words have one", QStringLiteral("LANÇA FORÇA CALÇA DESÇO POÇO CONSTRUÇ"), Kind::None},
        {"an apostrophe, an acute accent for one, a middle dot", QStringLiteral("D’ÁVILA SANT´ANA L·L"), Kind::None},
        {"a character the database cannot hold", QStringLiteral("RUA → CENTRO"), Kind::Unstorable},
        {"a control character", QStringLiteral("RUA\x01"), Kind::Control},
        {"a symbol touching a letter", QStringLiteral("JOSÃ©"), Kind::SymbolByLetter},
        {"a symbol beginning a word", QStringLiteral("¶NGELO"), Kind::SymbolByLetter},
        {"a middle dot beginning a word", QStringLiteral("·S FLORES"), Kind::SymbolByLetter},
        {"a middle dot inside a word, code page 850's ú", QStringLiteral("Ltda Ara·jo"), Kind::SymbolByLetter},
        {"a letter Portuguese lacks", QStringLiteral("LUÖS"), Kind::ForeignLetter},
        {"a micro sign for an Á", QStringLiteral("µGUA BRANCA"), Kind::ForeignLetter},
        {"a small accent among capitals", QStringLiteral("RUA VITàRIA"), Kind::AgainstCase},
        {"a capital accent beginning a word of small ones", QStringLiteral("Água Ética"), Kind::None},
        {"a small accent in a word of capitals typed before another", QStringLiteral("JOSéRua"), Kind::AgainstCase},
        {"a capital accent ending a word of small letters", QStringLiteral("JosÚ"), Kind::OutOfPlace},
        {"a capital accent ending a word before a comma", QStringLiteral("JosÚ, Maria"), Kind::OutOfPlace},
        {"a word of capitals typed on after small letters", QStringLiteral("RuaÁGUA"), Kind::None},
        // a capital accent inside a word of small letters costs, as "GoiÔnia" and "CÚu" (code page 850's "Goiânia" and
        // "Céu" read so) do: a word of Title case typed on after another is read, but pays for its look
        {"a word of Title case typed on after small letters", QStringLiteral("MariaÂngela"), Kind::AgainstCase},
        {"a capital accent inside a word of small letters", QStringLiteral("GoiÔnia CÚu"), Kind::AgainstCase},
        {"a no-break space after a lone consonant, before small letters", QStringLiteral("Maria F\u00a0tima"), Kind::SymbolByLetter},
        {"a no-break space between words", QStringLiteral("JOSÉ\u00a0Rua A\u00a0casa Maria\u00a0da"), Kind::None},
        {"a section sign after a number", QStringLiteral("RUA 1§"), Kind::SymbolByLetter},
        {"a broken bar after a number", QStringLiteral("2¦ PADARIA"), Kind::SymbolByLetter},
        {"a not sign after a number", QStringLiteral("2¬"), Kind::SymbolByLetter},
        {"an ordinal, a degree, a percent after a number", QStringLiteral("1º 2ª 10° 5% 1/2 § 3"), Kind::None},
        {"a Ç after a consonant", QStringLiteral("SÇO"), Kind::Cedilla},
        {"a Ç before an E", QStringLiteral("MÇE"), Kind::Cedilla},
        {"an Ã before an A", QStringLiteral("PRAÃA"), Kind::StrayAccent},
        {"an Â ending a word", QStringLiteral("JOSEÂ\u00a0BONIFACIO"), Kind::StrayAccent},
        {"an ordinal after an accent", QStringLiteral("JOSÉº"), Kind::SymbolByLetter},
        {"a spacing accent after an accent", QStringLiteral("antÃ´nio"), Kind::SymbolByLetter},
        {"an Ã alone", QStringLiteral("Ã\u00a0s"), Kind::StrayAccent},
        {"a soft hyphen", QStringLiteral("indÃ\u00adgena"), Kind::Control},
        // what a register holds beyond ASCII: quotes and dashes at a word's edge, ordinals, immigrants' letters
        {"curly quotes around words", QStringLiteral("Rua “das Flores”, Escola ‘Padre Anchieta’ – «Centro»"), Kind::None},
        {"ordinals after a number or an abbreviation", QStringLiteral("Nº 3, 1º ANDAR, Sª, N.º 4, N° 5"), Kind::None},
        {"letters of immigrants' names", QStringLiteral("MUÑOZ MÜLLER SØREN Muñoz ÖZTÜRK"), Kind::None},
        {"a lone À, an ellipsis after a word, square metres", QStringLiteral("RUA À DIREITA, Loja… 30 m² € 5"), Kind::None},
        // code page 850's letters read in Windows-1252: a sign where no register's text has one
        {"a no-break space ending a word of small letters (Paraná)", QStringLiteral("Av. Paran\u00a0"), Kind::SymbolByLetter},
        {"a no-break space before a lone consonant (Goiás)", QStringLiteral("Rua Goi\u00a0s"), Kind::SymbolByLetter},
        {"a no-break space after two consonants no word ends in (Farmácia)", QStringLiteral("Farm\u00a0cia Central"),
         Kind::SymbolByLetter},
        {"a middle dot between blanks (À)", QStringLiteral("RUA · DIREITA"), Kind::OutOfPlace},
        {"an ellipsis after a blank (à)", QStringLiteral("Loja … Beira Rio"), Kind::OutOfPlace},
        {"a superscript three alone (a box's line)", QStringLiteral("QD 3 ³ LT 4"), Kind::OutOfPlace},
        {"a letter right after a digit (a box's line)", QStringLiteral("QD 3ÄLT 4"), Kind::SymbolByLetter},
        {"a quote inside a word (a Mac's ã)", QStringLiteral("Rua S‹o Jo‹o"), Kind::SymbolByLetter},
        {"a low quote inside a word (a Mac's Ç)", QStringLiteral("CONCEI‚ÌO"), Kind::SymbolByLetter},
        {"an umlaut ending a word (Windows-1252's quote read in code page 850)", QStringLiteral("Rua ôdas Floresö"),
         Kind::ForeignLetter},
        {"an ordinal after a blank", QStringLiteral("RUA º"), Kind::SymbolByLetter},
        // code page 860's letters where other encodings wrote signs
        {"a capital accent after a word's one capital (a Mac's São read in code page 860)", QStringLiteral("Rua SÍo"),
         Kind::OutOfPlace},
        {"a lone Ú between words (Windows-1252's dash read in code page 860)", QStringLiteral("RUA Ú RUA"), Kind::OutOfPlace},
    };
    for (const auto& c : casos) {
        const Mess m = measure(c.texto);
        EXPECT_EQ(m.first, c.primeiro) << c.caso;
        EXPECT_EQ(m.points > 0, c.primeiro != Kind::None) << c.caso;
    }
    // a word ends where a field does: "à" at a field's end before the state "GO" is no letter of "GO"
    EXPECT_EQ(measure(QStringLiteral("Farmácia àGO"), {{10}}).first, Kind::None);
    EXPECT_EQ(measure(QStringLiteral("Farmácia àGO")).first, Kind::AgainstCase);
    // ... and a no-break space before one consonant there is before a word the field's width cut ("Inês rua"); before
    // a blank, it is code page 850's "á" ("Goiás")
    EXPECT_TRUE(measure(QStringLiteral("Inês\u00a0r GO"), {{6, 7}}).clean());
    // ... and one ending a field's text after a consonant is in doubt: clean, but code page 850's "á" ending a word
    // ("Paraná") as well
    EXPECT_EQ(measure(QStringLiteral("Alencar\u00a0GO"), {{8}}).first, Kind::Doubt);
    EXPECT_TRUE(measure(QStringLiteral("Alencar\u00a0GO"), {{8}}).clean());
    EXPECT_FALSE(measure(QStringLiteral("Rua Goi\u00a0s GO"), {{11}}).clean());
    // an accented vowel after the same one is code page 850's reading of a no-break space, a capital after a small one
    // a word typed on
    EXPECT_EQ(measure(QStringLiteral("RuaáRUA")).first, Kind::StrayAccent);
    EXPECT_EQ(measure(QStringLiteral("RuaÁGUA")).first, Kind::None);
}

TEST(EncodingMeasure, ALineIsHeldToItsFilesReading)
{
    using V = Verdict::Kind;
    using R = Reading;
    const struct {
        const char* caso;
        QByteArray bytes;
        R arquivo;
        V veredito;
        R leitura;
        QString texto;  // stored, or the text in `leitura`
    } casos[] = {
        {"ASCII", "RUA DAS FLORES", R::Utf8, V::Read, R::Utf8, "RUA DAS FLORES"},
        {"Windows-1252", w1252(QStringLiteral("RUA SÃO JOÃO")), R::Windows1252, V::Read, R::Windows1252, QStringLiteral("RUA SÃO JOÃO")},
        {"UTF-8", QStringLiteral("RUA SÃO JOÃO").toUtf8(), R::Utf8, V::Read, R::Utf8, QStringLiteral("RUA SÃO JOÃO")},
        {"UTF-8 among Windows-1252 lines", QStringLiteral("RUA DA SÉ").toUtf8(), R::Windows1252, V::Departs, R::Utf8,
         QStringLiteral("RUA DA SÉ")},
        {"code page 850 among Windows-1252 lines", cp850(QStringLiteral("RUA VITÓRIA")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("RUA VITÓRIA")},
        {"code page 850 ANTÔNIO ARAÚJO", cp850(QStringLiteral("ANTÔNIO ARAÚJO")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("ANTÔNIO ARAÚJO")},
        {"code page 850 Rua São João", cp850(QStringLiteral("Rua São João")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("Rua São João")},
        {"code page 850 in a code page 850 file", cp850(QStringLiteral("LUÍS CAMÕES")), R::Cp850, V::Read, R::Cp850,
         QStringLiteral("LUÍS CAMÕES")},
        {"code page 850 JOÃO alone, as POÇO is, in a Windows-1252 file", cp850(QStringLiteral("JOÃO")), R::Windows1252, V::Read,
         R::Windows1252, QStringLiteral("JOÇO")},
        {"code page 850 JOÃO alone in a code page 850 file", cp850(QStringLiteral("JOÃO")), R::Cp850, V::Read, R::Cp850,
         QStringLiteral("JOÃO")},
        {"an old register's bend", w1252(QStringLiteral("RUA JOSÃ©")), R::Windows1252, V::Read, R::Bend, QStringLiteral("RUA JOSÃ©")},
        {"an old register's bend in a file whose other lines are UTF-8", w1252(QStringLiteral("RUA JOSÃ©")), R::Utf8,
         V::Undecided, R::Utf8, QStringLiteral("RUA JOSé")},
        {"a bend beside a real accent", w1252(QStringLiteral("CONCEIÃ§Ã£O SÃO JOSÉ")), R::Windows1252, V::Read, R::Bend,
         QStringLiteral("CONCEIÃ§Ã£O SÃO JOSÉ")},
        {"a bend and a misread degree sign", w1252(QStringLiteral("RUA JOSÃ© 1Â° ANDAR")), R::Windows1252, V::Undecided,
         R::Bend, QStringLiteral("RUA JOSÃ© 1Â° ANDAR")},
        {"É and a no-break space, whose UTF-8 reading is ɠ", w1252(QStringLiteral("JOSÉ\u00a0Rua")), R::Utf8, V::Departs,
         R::Windows1252, QStringLiteral("JOSÉ\u00a0Rua")},
        // code page 860, the Portuguese DOS one: its own ã and Ã are code page 850's ä and Ä
        {"code page 860 SÃO JOÃO", QByteArray("S\x8EO JO\x8EO"), R::Windows1252, V::Departs, R::Cp860,
         QStringLiteral("SÃO JOÃO")},
        {"code page 860 Conceição", QByteArray("Concei\x87\x84o"), R::Windows1252, V::Departs, R::Cp860,
         QStringLiteral("Conceição")},
        {"a dash between words, code page 860's Ú", w1252(QStringLiteral("QD 3 – LT 4")), R::Windows1252, V::Read,
         R::Windows1252, QStringLiteral("QD 3 – LT 4")},
        // code page 850's letters whose Windows-1252 reading is a sign: never stored as that sign
        {"code page 850 Rua Goiás (a no-break space)", cp850(QStringLiteral("Rua Goiás")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("Rua Goiás")},
        {"code page 850 Av. Paraná", cp850(QStringLiteral("Av. Paraná")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("Av. Paraná")},
        {"code page 850 Farmácia Central", cp850(QStringLiteral("Farmácia Central")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("Farmácia Central")},
        {"code page 850 RUA À DIREITA (a middle dot)", cp850(QStringLiteral("RUA À DIREITA")), R::Windows1252, V::Departs,
         R::Cp850, QStringLiteral("RUA À DIREITA")},
        {"code page 850 Loja à Beira Rio (an ellipsis)", cp850(QStringLiteral("Loja à Beira Rio")), R::Windows1252, V::Departs,
         R::Cp850, QStringLiteral("Loja à Beira Rio")},
        {"code page 850 MUÑOZ (a yen sign)", cp850(QStringLiteral("MUÑOZ")), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("MUÑOZ")},
        // what no reading makes clean is refused, named by its least messy reading
        // a DOS form's lines where a form draws them: the line is told as code page 850's
        {"a DOS form's box line", QByteArray("QD 3\xC4LT 4"), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("QD 3─LT 4")},
        {"a DOS form's vertical line", QByteArray("QD 3 \xB3 LT 4"), R::Windows1252, V::Departs, R::Cp850,
         QStringLiteral("QD 3 │ LT 4")},
        {"a Mac's Rua São João", QByteArray("Rua S\x8Bo Jo\x8Bo"), R::Windows1252, V::Unclean, R::Windows1252,
         QStringLiteral("Rua S‹o Jo‹o")},
        {"a Mac's SÃO JOSÉ", QByteArray("S\xCCO JOS\x83"), R::Windows1252, V::Unclean, R::Windows1252, QStringLiteral("SÌO JOSƒ")},
        {"a Mac's CONCEIÇÃO", QByteArray("CONCEI\x82\xCCO"), R::Windows1252, V::Unclean, R::Windows1252,
         QStringLiteral("CONCEI‚ÌO")},
        // Windows-1252's curly quotes, as Word and Excel write them
        {"Windows-1252 Rua “das Flores”", w1252(QStringLiteral("Rua “das Flores”")), R::Windows1252, V::Read, R::Windows1252,
         QStringLiteral("Rua “das Flores”")},
        {"Windows-1252 Escola “Padre Anchieta”", w1252(QStringLiteral("Escola “Padre Anchieta”")), R::Windows1252, V::Read,
         R::Windows1252, QStringLiteral("Escola “Padre Anchieta”")},
        // what a clerk types is read: words run together, a no-break space between words, another alphabet in UTF-8
        // (refused later, naming the character the database lacks)
        {"two words run together, IRMÃRUA", w1252(QStringLiteral("IRMÃRUA")), R::Windows1252, V::Read, R::Windows1252,
         QStringLiteral("IRMÃRUA")},
        {"a number and a word run together, 123ÍNDIO", QStringLiteral("123ÍNDIO").toUtf8(), R::Utf8, V::Read, R::Utf8,
         QStringLiteral("123ÍNDIO")},
        {"a no-break space after a capital word, Rua R", w1252(QStringLiteral("Rua\u00a0R")), R::Windows1252, V::Read,
         R::Windows1252, QStringLiteral("Rua\u00a0R")},
        {"a no-break space before s/n, Rua s/n", w1252(QStringLiteral("Rua\u00a0s/n")), R::Windows1252, V::Read,
         R::Windows1252, QStringLiteral("Rua\u00a0s/n")},
        {"a no-break space after an abbreviation, Km rua", w1252(QStringLiteral("Km\u00a0rua")), R::Windows1252,
         V::Read, R::Windows1252, QStringLiteral("Km\u00a0rua")},
        {"a no-break space after S/N", w1252(QStringLiteral("S/N\u00a0rua")), R::Windows1252, V::Read, R::Windows1252,
         QStringLiteral("S/N\u00a0rua")},
        {"a no-break space kept after Índio", QStringLiteral("Índio\u00a0").toUtf8(), R::Utf8, V::Read, R::Utf8,
         QStringLiteral("Índio\u00a0")},
        {"Cyrillic in UTF-8", QStringLiteral("ЖАННА SILVA").toUtf8(), R::Utf8, V::Read, R::Utf8, QStringLiteral("ЖАННА SILVA")},
        {"an old register's bend saved again in UTF-8", QStringLiteral("JOSÃ© DA SILVA").toUtf8(), R::Utf8, V::Read, R::Utf8,
         QStringLiteral("JOSÃ© DA SILVA")},
    };
    for (const auto& c : casos) {
        const Verdict v = hold(candidates(c.bytes), c.arquivo);
        EXPECT_EQ(v.kind, c.veredito) << c.caso;
        EXPECT_EQ(v.reading, c.leitura) << c.caso;
        EXPECT_EQ(v.text, c.texto) << c.caso;
    }
}

TEST(EncodingMeasure, AFileIsDecidedFromAllItsLines)
{
    const auto decide = [](const QList<QByteArray>& linhas, std::optional<Reading> inclina = Reading::Windows1252) {
        FileTally t;
        for (const QByteArray& l : linhas) t.add(candidates(l));
        if (inclina) t.lean(*inclina);
        return t.decide();
    };
    // one word cannot tell code page 850 from Windows-1252; a DOS export's many words can
    EXPECT_EQ(decide({cp850(QStringLiteral("JOÃO"))}), Reading::Windows1252);
    EXPECT_EQ(decide({cp850(QStringLiteral("JOÃO")), cp850(QStringLiteral("RUA VITÓRIA")), "RUA B"}), Reading::Cp850);
    // a line only code page 850 allows ("É" is a byte Windows-1252 leaves undefined) proves it
    EXPECT_EQ(decide({cp850(QStringLiteral("DOS JOÃO")), cp850(QStringLiteral("DA CAMÕES JOSÉ"))}), Reading::Cp850);
    EXPECT_EQ(decide({QStringLiteral("JOSÉ").toUtf8(), QStringLiteral("SÃO").toUtf8()}), Reading::Utf8);
    EXPECT_EQ(decide({w1252(QStringLiteral("JOSÉ")), QStringLiteral("SÃO").toUtf8()}), Reading::Windows1252);
    // a mark leans, it does not prove: a file of Windows-1252 text stays so
    EXPECT_EQ(decide({w1252(QStringLiteral("JOSÉ DA CONCEIÇÃO"))}, Reading::Utf8), Reading::Windows1252);
    EXPECT_EQ(decide({"RUA B"}, Reading::Utf8), Reading::Utf8);
    // a file of one bend its mark says is UTF-8: the two readings are contested, and its line undecided
    FileTally t;
    const QList<Candidate> torta = candidates(w1252(QStringLiteral("RUA JOSÃ©")));
    t.add(torta);
    t.lean(Reading::Utf8);
    EXPECT_EQ(t.decide(), Reading::Windows1252);
    EXPECT_EQ(t.rival(), Reading::Utf8);
    EXPECT_EQ(hold(torta, t.decide(), t.rival()).kind, Verdict::Kind::Undecided);
    EXPECT_EQ(hold(torta, t.decide()).kind, Verdict::Kind::Read);
    // code page 850 is a rival as the others are: a file of one "JOÃO" (Windows-1252's "JOÇO") does not tell
    FileTally dos;
    const QList<Candidate> joao = candidates(cp850(QStringLiteral("JOÃO")));
    dos.add(joao);
    EXPECT_EQ(dos.decide(), Reading::Windows1252);
    EXPECT_EQ(dos.rival(), Reading::Cp850);
    EXPECT_EQ(hold(joao, dos.decide(), dos.rival()).kind, Verdict::Kind::Undecided);
}

TEST(EncodingMeasure, Utf16IsShownByItsNuls)
{
    const QString t = QStringLiteral("00000001RUA SÃO JOÃO\r\n");
    EXPECT_EQ(utf16Shown(QByteArray(reinterpret_cast<const char*>(t.utf16()), 2 * t.size())), Reading::Utf16LE);
    QByteArray be;
    for (const QChar c : QStringLiteral("RUA SÃO JOÃO")) be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(utf16Shown(be), Reading::Utf16BE);
    EXPECT_EQ(utf16Shown("RUA SAO JOAO"), std::nullopt);
    EXPECT_EQ(utf16Shown(QByteArray("RUA\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0CENTRO", 26)), std::nullopt);  // NULs for blanks
    // curly quotes hold no NUL: "00000000“JOSÉ”" in UTF-16 big-endian is UTF-16 all the same
    QByteArray aspas;
    for (const QChar c : QStringLiteral("00000000“JOSÉ”\r\n")) aspas.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(utf16Shown(aspas), Reading::Utf16BE);
}

// What the generated registers found the measure lacking, each a text as real writers leave it.
TEST(EncodingMeasure, WhatRealWritersWriteIsMeasuredAsTheyWroteIt)
{
    // an immigrant's letter at a field's end, the width having cut its name: "MUÑ" of "MUÑOZ" before the state
    EXPECT_TRUE(measure(QStringLiteral("MUÑGO"), {{3}}).clean());
    // a no-break space after the last of words typed together, an abbreviation: "Km" of "RUAKm"
    EXPECT_TRUE(measure(QStringLiteral("RUAKm\u00a0rua")).clean());
    // quotes in pairs: an opening one never closed is some other encoding's letter ("1‘S" is code page 860's "1ÀS")
    EXPECT_TRUE(measure(QStringLiteral("‘FLORES’ RUA “CONCEIÇÃO”")).clean());
    EXPECT_FALSE(measure(QStringLiteral("1‘S"), {{1}}).clean());
    // a small accent alone before a word of a capital, and a word begun by "õ": code page 860's reading of “Rua”
    EXPECT_FALSE(measure(QStringLiteral("ôRuaõ")).clean());
    EXPECT_TRUE(measure(QStringLiteral("àRUA irmãRUA")).clean());
    // a capital accent ending a word of small letters: "ÔRuaÕ" is a Mac's ‘Rua’ read in Windows-1252; "Ó" alone is
    // code page 850's "à"
    EXPECT_FALSE(measure(QStringLiteral("ÔRuaÕ")).clean());
    EXPECT_FALSE(measure(QStringLiteral("RUA Ó RUA")).clean());
    // a spacing accent as an apostrophe comes before a vowel: "ANT´NIO" is a Mac's "ANTÔNIO" read in code page 850
    EXPECT_TRUE(measure(QStringLiteral("SANT´ANA D´ARC")).clean());
    EXPECT_FALSE(measure(QStringLiteral("ANT´NIO")).clean());

    using V = Verdict::Kind;
    // two readings are in doubt only when both are clean: a Mac's CONCEIÇÃO ("CONCEIé╠O", "CONCEI‚ÌO") is neither
    EXPECT_EQ(hold(candidates("CONCEI\x82\xCCO"), Reading::Cp850, Reading::Windows1252).kind, V::Unclean);
    // code page 860's ÂNGELO is code page 850's ÅNGELO, no immigrant's letter
    const Verdict angelo = hold(candidates("RUA \x8FNGELO"), Reading::Windows1252);
    EXPECT_EQ(angelo.kind, V::Departs);
    EXPECT_EQ(angelo.reading, Reading::Cp860);
    EXPECT_EQ(angelo.text, QStringLiteral("RUA ÂNGELO"));
    // Windows-1252's Goiânia and Céu are no longer in doubt against code page 850's GoiÔnia and CÚu
    FileTally goiania;
    const auto linha = candidates("Goi\xE2nia C\xE9u");
    goiania.add(linha);
    EXPECT_EQ(hold(linha, goiania.decide(), goiania.rival()).kind, V::Read);
}

}  // namespace
