/*
 * Runs small tables through weigh, decide and read, and compares what comes out with the expected
 * characters or refusal. The cases pair a header's code page with bytes written in that one or in
 * another, and show the texts overruling the header, a neighbour settling an ambiguous text, and
 * texts that stay refused. Expected messages are spelled out in full, so a change of wording in
 * read must be repeated here.
 */
#include "framework/files/TableTexts.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A table's texts as a DOS program (code page 850) or a Windows one (Windows-1252) wrote them, under a header that
// names its own code page or the other: each read as written, or refused naming why.
TEST(TableTexts, ATablesTextsAreReadAsWrittenWhateverItsHeaderSays)
{
    // The header's reading is named first: Windows-1252 with "érsula" under a 1252 header, code
    // page 850 with "JOÃO" under an 850 one.
    const QString indecisa = QStringLiteral("não se pode saber se o texto está gravado em %1 (\"%2\") ou em %3 (\"%4\")");
    const QString w1252 = QStringLiteral("Windows-1252 (ANSI)"), cp850 = QStringLiteral("code page 850 (a do DOS)");
    const struct {
        const char* caso;
        int cabecalho;
        // Raw bytes, matched to `lidos` by position. A literal is split where a hex digit follows
        // an escape: "\xE5" "ES" in one piece would take the E into the escape.
        QList<QByteArray> textos;
        QStringList lidos;  // each text, or why it is refused
    } casos[] = {
        {"Windows-1252 José under a code page 850 header (JosÚ)", 850, {"Jos\xE9"}, {QStringLiteral("José")}},
        {"Windows-1252 Araújo under a code page 850 header (Ara·jo)", 850, {"Ltda Ara\xFAjo Ltda"},
         {QStringLiteral("Ltda Araújo Ltda")}},
        {"code page 850 Fátima under a Windows-1252 header (F tima)", 1252, {"F\xA0tima"}, {QStringLiteral("Fátima")}},
        {"code page 850 1º and 2ª under a Windows-1252 header (1§, 2¦)", 1252, {"1\xA7", "2\xA6"},
         {QStringLiteral("1º"), QStringLiteral("2ª")}},
        {"Windows-1252 2ª under a code page 850 header (2¬)", 850, {"2\xAA"}, {QStringLiteral("2ª")}},
        {"Windows-1252 1º under a code page 850 header (1║)", 850, {"Branca 1\xBA"}, {QStringLiteral("Branca 1º")}},
        {"code page 850 JOÃO beside a JOSÉ Windows-1252 cannot hold, under a Windows-1252 header", 1252,
         {"DOS JO\xC7O", "DA CAM\xE5" "ES JOS\x90"}, {QStringLiteral("DOS JOÃO"), QStringLiteral("DA CAMÕES JOSÉ")}},
        {"code page 850 Úrsula alone, érsula in Windows-1252", 1252, {"\xE9rsula"},
         {indecisa.arg(w1252, QStringLiteral("érsula"), cp850, QStringLiteral("Úrsula"))}},
        {"code page 850 JOÃO alone, JOÇO in Windows-1252", 850, {"JO\xC7O", "RUA B"},
         {indecisa.arg(cp850, QStringLiteral("JOÃO"), w1252, QStringLiteral("JOÇO")), QStringLiteral("RUA B")}},
        {"the same among texts that tell code page 850", 1252, {"JO\xC7O", "RUA VIT\xE0RIA"},
         {QStringLiteral("JOÃO"), QStringLiteral("RUA VITÓRIA")}},
        {"Windows-1252 curly quotes and José", 1252, {"Bar \x93" "do Ponto\x94", "Jos\xE9"},
         {QStringLiteral("Bar “do Ponto”"), QStringLiteral("José")}},
        {"code page 850 Rua Goiás under a Windows-1252 header (Goi s)", 1252, {"Rua Goi\xA0s"}, {QStringLiteral("Rua Goiás")}},
        {"code page 850 MUÑOZ under a Windows-1252 header (MU¥OZ)", 1252, {"MU\xA5OZ"}, {QStringLiteral("MUÑOZ")}},
        {"a DOS form's line, which the database cannot hold", 850, {"JOS\x90 QD 3\xC4LT 4"},
         {QStringLiteral("o texto \"JOSÉ QD 3─LT 4\", lido em %1, tem \"─\", que o banco de dados (Windows-1252) não pode "
                         "gravar").arg(cp850)}},
        {"a Mac's São João", 1252, {"Rua S\x8Bo Jo\x8Bo"},
         {QStringLiteral("nenhuma codificação lê o texto como o de um cadastro: em %1, \"Rua S‹o Jo‹o\" mostra \"‹\"; em %2, "
                         "\"Rua Sïo Joïo\"").arg(w1252, cp850)}},
    };
    for (const auto& c : casos) {
        // A new object for each case, since the tally keeps what it was given.
        fw::files::TableTexts textos(c.cabecalho);
        // All texts are weighed before the first is read: "RUA VIT\xE0RIA" comes second, yet it is
        // what lets "JO\xC7O" be read as JOÃO.
        for (const QByteArray& t : c.textos) textos.weigh(t);
        textos.decide();
        QStringList lidos;
        for (const QByteArray& t : c.textos) {
            QString falha;
            const QString lido = textos.read(t, falha);
            // The reason stands in for a refused text, whose returned string is empty.
            lidos << (falha.isEmpty() ? lido : falha);
        }
        // Joined, the lists also differ when their counts do, and a std::string is printed legibly
        // by gtest on failure.
        EXPECT_EQ(lidos.join(u'|').toStdString(), c.lidos.join(u'|').toStdString()) << c.caso;
    }
}

}  // namespace
