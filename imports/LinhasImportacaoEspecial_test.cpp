/*
 * Tests how fixed-column lines become the rows of a section, and the words with which a line is
 * refused or skipped. Builders such as imovel, nota and debito lay out a valid line, and the tests
 * then overwrite, cut or trim its fields. le() passes lines through one LinhasDaSecao so that its
 * numbering carries on, while mensagemDe() keeps only the refusal's text. Columns count from 1 in
 * the builders and messages, but from 0 in QString calls such as replace and mid. The last test
 * gives raw bytes to comoLer(), which settles the encoding and the tabs.
 */
#include "imports/LinhasImportacaoEspecial.h"
#include "core/Relogio.h"
#include "imports/testing/ArquivoGerado.h"
#include "imports/testing/LinhaFixa.h"
#include "framework/Error.h"
#include "framework/money/Decimal.h"
#include "framework/text/Win1252.h"
#include <QDate>
#include <optional>
#include <gtest/gtest.h>

namespace {

using imports::LinhasDaSecao;
using imports::SecaoEspecial;
using S = SecaoEspecial;

using Linha = imports::testing::LinhaFixa;

// How a numeric field holding anything but its digits is refused, after the field and the text found.
const QString kNaoNumero = QStringLiteral(" não é um número (só algarismos, brancos apenas à esquerda).");

// A row's value by its column name.
struct Registro {
    S secao;
    // Holds the values in the order of the section's declared columns, with no names of their own.
    // The section is therefore kept beside them: the same position means another column in another
    // section, so a row paired with the wrong section would be read under wrong names.
    QVariantList valores;
    // Finds the column's position in the section's declaration and takes the value at that
    // position. An unknown name fails the test without stopping it and gives a null QVariant, and
    // so does a row shorter than its declaration, because QList::value() answers an index out of
    // range with a default value.
    QVariant operator[](const char* coluna) const
    {
        // indexOf() answers -1 for a name the section does not declare. The check on the next line
        // reports that name, so a misspelt column in a test shows up as such and is not taken for
        // a column that happens to be empty.
        const qsizetype i = imports::declaracao(secao).colunas.indexOf(QString::fromLatin1(coluna));
        EXPECT_GE(i, 0) << coluna;
        return i < 0 ? QVariant() : valores.value(i);
    }
    QString texto(const char* coluna) const { return (*this)[coluna].toString(); }
    // Gives an amount as text with two decimals, so that expected values are compared digit by
    // digit with no floating point between. A value that is no Decimal, a null one included, comes
    // out as a default Decimal, so a test that cares about NULL has to ask isNull() on the value
    // itself.
    QString valor(const char* coluna) const { return (*this)[coluna].value<fw::Decimal>().toString(2); }
};

// The rows each line of a file gives a section, line by line.
QList<QList<Registro>> le(S secao, const QStringList& linhas, imports::NumerosIniciais iniciais = {})
{
    // One reader serves the whole list, because the taxpayer numbers it hands out depend on the
    // lines already seen. With a new reader for each line the numbering would start again every
    // time, and the tests that compare the numbers of two sections would prove nothing.
    LinhasDaSecao leitor(secao, iniciais);
    QList<QList<Registro>> lidas;
    for (const QString& linha : linhas) {
        QList<Registro> registros;
        for (const QVariantList& valores : leitor.registros(linha)) {
            // A row must carry exactly one value for each declared column. Registro finds values
            // by position only, so one value too many or too few would move the columns after it,
            // and the tests would report a wrong amount where the fault is a wrong count.
            EXPECT_EQ(valores.size(), imports::declaracao(secao).colunas.size());
            registros << Registro{secao, valores};
        }
        // A line that gives no row still adds an empty list, so the index in the result stays the
        // index of the line. Tests rely on it: with five lines and the second skipped, the fifth
        // is still read at [4].
        lidas << registros;
    }
    return lidas;
}

// For lines expected to give exactly one row. The reader is new at each call, so a taxpayer number
// seen here is the one given to a file's first line.
Registro um(S secao, const QString& linha, imports::NumerosIniciais iniciais = {})
{
    const auto lidas = le(secao, {linha}, iniciais);
    EXPECT_EQ(lidas.value(0).size(), 1);
    // The fallback row keeps its section, so after a wrong row count the lookups that follow still
    // find their columns and give null values. The test then fails on its checks and does not
    // crash on a missing element.
    return lidas.value(0).value(0, Registro{secao, {}});
}

// Reads one line with a new reader and returns the text of the fw::Error it throws. An empty
// answer means only that nothing was refused: the line may have given rows or may have been
// skipped. Tests that must tell these two apart also look at the rows or at pulo(). An exception
// of another type is not caught here.
QString mensagemDe(S secao, const QString& linha)
{
    try {
        LinhasDaSecao(secao, {}).registros(linha);
    } catch (const fw::Error& e) {
        return e.message();
    }
    return {};
}

TEST(LinhasImportacaoEspecial, TheFourteenSectionsInTheirOrder)
{
    const auto& secoes = imports::secoesEspeciais();
    // The sections' enumerators must run from 1 to 14 in the order of the list, so the entry at
    // index i has the value i + 1. Inserting or moving a section breaks this at once, and the two
    // entries checked below pin a caption and a file name to their places.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<int>(secoes[i].secao), i + 1);
    EXPECT_EQ(secoes[1].legenda, QStringLiteral("CONTRIBUINTES DOS IMÓVEIS"));
    EXPECT_EQ(secoes[13].arquivo, QStringLiteral("ARQDIA_QZ.TXT"));
}

TEST(LinhasImportacaoEspecial, Streets)
{
    // The name field is 30 columns wide, 9 to 38, and the district starts at 42. A line reaching
    // past the name gives it with its blanks: "RUA A" comes back as 5 letters and 25 blanks. A
    // line ending inside the field gives only what it holds, so "RUA B", ending at column 13, is
    // not padded. The last key has blanks on its left, "      12", and reads 12 like "00000012".
    const struct { QString linha; int chave; QString nome, bairro; } casos[] = {
        {Linha().em(1, "00000012").em(9, "RUA DAS FLORES").ate(41), 12, "RUA DAS FLORES                ", ""},
        {Linha().em(1, "00000012").em(9, "RUA A").em(42, "CENTRO"), 12, "RUA A                         ", "CENTRO"},
        {Linha().em(1, "00000012"), 12, "", ""},
        {Linha().em(1, "      12").em(9, "RUA B"), 12, "RUA B", ""},
    };
    for (const auto& c : casos) {
        const Registro r = um(S::Logradouros, c.linha);
        EXPECT_EQ(r["I_IDLOGRADOURO"].toInt(), c.chave) << c.linha.toStdString();
        EXPECT_EQ(r.texto("LOGRADOURO"), c.nome);
        EXPECT_EQ(r.texto("BAIRRO"), c.bairro);
    }
}

// Lays out one line of the property register, which two sections read: the owner's and the
// property's. The parameters are the fields the tests vary most. A code of four blanks makes a
// line with an owner but no property, and the value comes in two parts, six whole digits and two
// decimals.
QString imovel(const QString& codigo, const QString& venal = "004000", const QString& decimais = "00")
{
    // Each em() writes its text from the given column, with blanks left between the fields. The
    // value's parts at 457 and 463 touch, so they are read as one field of eight digits, columns
    // 457 to 464: "004000" and "00" make "00400000", which is 4000.00. The kind at 512 fills two
    // columns, so the line ends at 513.
    return Linha().em(13, "JOSE DA SILVA").em(97, "1").em(130, "00").em(180, "00000007").em(285, "57000120")
        .em(321, "12345678901").em(362, codigo).em(457, venal).em(463, decimais).em(512, "03");
}

TEST(LinhasImportacaoEspecial, PropertyAmounts)
{
    const Registro r = um(S::Imoveis, imovel("0042"));
    // The line holds 4000.00 and the stored value is 6540.00, which is 1.635 times as much. The
    // other amounts follow from the stored value: 1.00 percent of 6540.00 is 65.40, the charges
    // 2.97 and 9.81 add up to 12.78, and 65.40 plus 12.78 gives the total of 78.18. A change to
    // the factor moves every one of these but the rate and the zeros.
    const struct { const char* coluna; const char* valor; } valores[] = {
        {"N_VVENAL", "6540.00"}, {"N_ALIQUOTA", "1.00"}, {"N_IPTU", "65.40"}, {"N_IPTULIQUIDO", "65.40"},
        {"N_TEXPEDIENTE", "2.97"}, {"N_TLIMPEZA", "9.81"}, {"N_TAXAS", "12.78"}, {"N_IPTUTOTAL", "78.18"},
        {"N_TMELHORIA", "0.00"}, {"N_AREATERRENO", "0.00"},
    };
    for (const auto& v : valores) EXPECT_EQ(r.valor(v.coluna), QString::fromLatin1(v.valor)) << v.coluna;
    // The register holds only the last four digits of the property's key. The groups before them
    // are filled with zeros, and this full form is what the debt, payment and inscription sections
    // must also build for the same property, or their rows would not refer to it.
    EXPECT_EQ(r.texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0042"));
    EXPECT_EQ(r["I_IDLOGRADOURO"].toInt(), 7);
    EXPECT_EQ(r.texto("CORRESPONDENCIA_CEP"), QStringLiteral("57000-120"));
    EXPECT_EQ(r.texto("TIPO"), QStringLiteral("05 - OUTRAS ATIVIDADES"));
    EXPECT_EQ(r.texto("IDTIPOIMOVEL"), QStringLiteral("T000"));
    EXPECT_EQ(r.texto("IDCONSERVACAO"), QStringLiteral("EC01"));
    EXPECT_EQ(r.texto("ISENTOIMUNE"), QStringLiteral("N"));
}

TEST(LinhasImportacaoEspecial, PropertyKindAndUseCodes)
{
    const struct { const char* codigo; const char* tipoImovel; const char* uso; } casos[] = {
        {"02", "A000", "02 - COMERCIAL"}, {"01", "E000", "01 - RESIDENCIAL"}, {"09", "I000", "T000"},
        {"05", "L000", "T000"}, {"06", "S000", "T000"}, {"03", "T000", "03 - INDUSTRIAL"},
        {"04", "T000", "04 - SERVIÇOS"}, {"  ", "T000", "05 - OUTRAS ATIVIDADES"},
    };
    for (const auto& c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        // A finished line is laid down whole from column 1 and two of its fields are then written
        // over, the way most variants in these tests are made. The same code goes to both columns
        // but is read by two separate tables: "02" gives A000 as the kind at 512 and "02 -
        // COMERCIAL" as the use at 130.
        const Registro r = um(S::Imoveis, Linha().em(1, imovel("0001")).em(512, codigo).em(130, codigo));
        EXPECT_EQ(r.texto("IDTIPOIMOVEL"), QString::fromLatin1(c.tipoImovel)) << c.codigo;
        // Only an expected use with a hyphen is compared. The cases for "09", "05" and "06" carry
        // "T000" there as a filler, so their use stays untested. The text is decoded as UTF-8
        // because of the cedilla in SERVIÇOS, which Latin-1 decoding would turn into two
        // characters.
        if (QString::fromLatin1(c.uso).contains(u'-')) EXPECT_EQ(r.texto("TIPO"), QString::fromUtf8(c.uso)) << c.codigo;
    }
}

TEST(LinhasImportacaoEspecial, OwnersAndPropertiesShareTheLineNumber)
{
    // The second line has an owner but no property code. It gives no property row, yet it must use
    // up its number: starting from 100, the fifth line gives 105 in both sections. If the property
    // section counted only the rows it gives, the fifth property would carry 104 and belong to
    // another owner.
    const QStringList arquivo{imovel("0001"), imovel("    "), imovel("0003"), imovel("0004"), imovel("0005")};
    imports::NumerosIniciais iniciais;
    iniciais.imoveis = 100;
    const auto donos = le(S::ContribuintesImoveis, arquivo, iniciais);
    const auto imoveis = le(S::Imoveis, arquivo, iniciais);
    EXPECT_EQ(donos[4][0]["I_IDCONTRIBUINTE"].toInt(), 105);
    EXPECT_TRUE(imoveis[1].isEmpty());
    EXPECT_EQ(imoveis[4][0]["I_IDCONTRIBUINTE"].toInt(), 105);
    EXPECT_EQ(imoveis[4][0].texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0005"));
    const Registro dono = donos[0][0];
    EXPECT_EQ(dono.texto("TIPO"), QStringLiteral("F"));
    EXPECT_EQ(dono.texto("CPF"), QStringLiteral("123.456.789-01"));
    // This register has a column for each document, and one left blank is stored as a number of
    // zeros with its punctuation, not as NULL. The parties of an invoice are treated differently:
    // there the document that does not apply to the person stays null.
    EXPECT_EQ(dono.texto("CNPJ"), QStringLiteral("00.000.000/0000-00"));
    EXPECT_EQ(dono.texto("CONTRIBUINTE"), QStringLiteral("JOSE DA SILVA").leftJustified(30));
    // The digit at column 97 chooses the kind of person: "1" gave F above and "2" gives J here.
    EXPECT_EQ(um(S::ContribuintesImoveis, Linha().em(1, imovel("0001")).em(97, "2")).texto("TIPO"), QStringLiteral("J"));
}

TEST(LinhasImportacaoEspecial, ADamagedAssessedValueIsNamed)
{
    // The text in the message is the whole field as read, decimals included: "00A000" from column
    // 457 and "00" from column 463 appear together as "00A00000". The message names the field, its
    // columns and the text, which is what is needed to find the damage in the file.
    EXPECT_EQ(mensagemDe(S::Imoveis, imovel("0001", "00A000")),
              QStringLiteral("N_VVENAL (colunas 457-464): \"00A00000\"") + kNaoNumero);
    // a line without a property is skipped before its value is read
    EXPECT_EQ(mensagemDe(S::Imoveis, imovel("    ", "00A000")), QString());
}

// Lays out one invoice line, which feeds three sections: the taker, the provider and the invoice
// itself. The type at column 137 is that of the taker and the one at 318 that of the provider. The
// two amounts are again split into eight whole digits and two decimals, and the rate is split as
// "03" and "33", read together as 3.33.
QString nota(const QString& tomador, const QString& tipo = "2")
{
    return Linha().em(1, tomador).em(123, "12345678000199").em(137, tipo).em(176, "000123").em(182, "PRESTADOR")
        .em(318, "1").em(307, "98765432100").em(375, "05032014").em(421, "000002").em(431, "SERVICO DE PINTURA")
        .em(494, "PARTE DOIS").em(464, "00000150").em(472, "00").em(474, "00000300").em(482, "00")
        .em(1241, "03").em(1243, "33");
}

TEST(LinhasImportacaoEspecial, InvoicesAndTheirParties)
{
    // The third line begins with two blanks, which is the sign of a line without an invoice, so
    // all three sections must skip it. The fourth line must then receive the same numbers in the
    // sections that create the taxpayers and in the invoice that refers to them, 12003 and 50003.
    // A different treatment of the skipped line in one section would leave invoices pointing at
    // the wrong people.
    const QStringList arquivo{nota("TOMADOR UM"), nota("TOMADOR DOIS"), nota("  SEM NOME"), nota("TOMADOR 4", "1")};
    const imports::NumerosIniciais iniciais;
    const auto tomadores = le(S::ContribuintesTomadores, arquivo, iniciais);
    const auto prestadores = le(S::ContribuintesPrestadores, arquivo, iniciais);
    const auto notas = le(S::Notas, arquivo, iniciais);
    EXPECT_TRUE(tomadores[2].isEmpty());
    EXPECT_TRUE(prestadores[2].isEmpty());
    EXPECT_TRUE(notas[2].isEmpty());
    EXPECT_EQ(tomadores[3][0]["I_IDCONTRIBUINTE"].toInt(), 12003);
    EXPECT_EQ(prestadores[3][0]["I_IDCONTRIBUINTE"].toInt(), 50003);
    EXPECT_EQ(notas[3][0]["I_IDTOMADOR"].toInt(), 12003);
    EXPECT_EQ(notas[3][0]["I_IDPRESTADOR"].toInt(), 50003);

    const Registro pessoa = tomadores[3][0], empresa = tomadores[0][0];
    EXPECT_EQ(pessoa.texto("TIPO"), QStringLiteral("F"));
    // The taker has one document field of 14 columns for both kinds of person. For a person of
    // type "1" the CPF is its last 11 digits: "12345678000199" without its first three is
    // "45678000199", written 456.780.001-99. The first line has type "2", so the same digits are
    // its CNPJ and its CPF is null.
    EXPECT_EQ(pessoa.texto("CPF"), QStringLiteral("456.780.001-99"));
    EXPECT_TRUE(pessoa["CNPJ"].isNull());
    EXPECT_EQ(empresa.texto("TIPO"), QStringLiteral("J"));
    EXPECT_EQ(empresa.texto("CNPJ"), QStringLiteral("12.345.678/0001-99"));
    EXPECT_TRUE(empresa["CPF"].isNull());
    EXPECT_EQ(prestadores[0][0].texto("CPF"), QStringLiteral("987.654.321-00"));

    const Registro n = notas[0][0];
    EXPECT_EQ(n.texto("IDNOTA"), QStringLiteral("000123"));
    // Invoice dates are written day first, so "05032014" is the fifth of March. The payments file
    // writes the year first, and the two readings must not be exchanged.
    EXPECT_EQ(n["D_EMISSAO"].toDate(), QDate(2014, 3, 5));
    EXPECT_EQ(n.texto("ANO"), QStringLiteral("2014"));
    EXPECT_EQ(n.valor("N_TOTALNOTA"), QStringLiteral("150.00"));
    EXPECT_EQ(n.valor("N_ALIQUOTA"), QStringLiteral("3.33"));
    // 3.33 percent of 150.00 is exactly 4.995. Rounding half away from zero gives 5.00, while
    // cutting off the third decimal would give 4.99.
    EXPECT_EQ(n.valor("N_VALOR"), QStringLiteral("5.00"));  // 4,995 to the cent, half away from zero
    EXPECT_EQ(n.valor("N_VALORFINAL"), QStringLiteral("5.00"));
    EXPECT_EQ(n.valor("N_QUANTIDADE1"), QStringLiteral("2.00"));
    EXPECT_EQ(n.valor("N_VSUBTOTAL1"), QStringLiteral("300.00"));
    EXPECT_TRUE(n.texto("DESCRICAO1").startsWith(QStringLiteral("SERVICO DE PINTURA")));
    // The description is joined from two stretches of the line. The first runs from column 431 to
    // 463, 33 columns, and stops where the total begins at 464. The second starts at column 494,
    // so its text appears at position 33 of the joined value. The first part must keep its
    // trailing blanks for this to hold.
    EXPECT_EQ(n.texto("DESCRICAO1").mid(33, 10), QStringLiteral("PARTE DOIS"));
}

TEST(LinhasImportacaoEspecial, AShortInvoiceLine)
{
    // An invoice may leave its rate blank (no number reads 0), so a line may end before it, whatever it ends in.
    EXPECT_EQ(um(S::Notas, Linha().em(1, nota("TOMADOR")).ate(505)).valor("N_ALIQUOTA"), QStringLiteral("0.00"));
    // The emission date here has eight digits but makes no day. That does not refuse the invoice:
    // the date becomes NULL and the year is 1899, that of 30/12/1899, the day these imports use
    // for no date. A blank rate counts as 0, so the tax is 0.00 as well.
    const Registro n = um(S::Notas, Linha().em(1, nota("TOMADOR")).em(375, "99999999").em(1241, "    "));
    EXPECT_EQ(n.valor("N_ALIQUOTA"), QStringLiteral("0.00"));
    EXPECT_EQ(n.valor("N_VALOR"), QStringLiteral("0.00"));
    EXPECT_TRUE(n["D_EMISSAO"].isNull());
    EXPECT_EQ(n.texto("ANO"), QStringLiteral("1899"));
    EXPECT_EQ(mensagemDe(S::Notas, Linha().em(1, nota("TOMADOR")).em(464, "0000015X")),
              QStringLiteral("N_TOTALNOTA (colunas 464-473): \"0000015X00\"") + kNaoNumero);
}

// Lays out one line of the shops file, read once for the taxpayer and once for the inscription.
// The two characters at column 1 decide whether the line counts at all, and a property code of
// blanks makes a line that has a taxpayer but no inscription.
QString comercio(const QString& inicio, const QString& inscricao, const QString& imovel = "0001")
{
    return Linha().em(1, inicio).em(89, "2").em(92, "12345678000199").em(160, inscricao).em(174, "LOJA").em(278, imovel);
}

TEST(LinhasImportacaoEspecial, InscriptionsPointToTheTaxpayerOfTheirOwnLine)
{
    // Two kinds of line give no inscription, and both are here. The second line starts with blanks
    // and gives nothing in either section. The fourth has a taxpayer, number 13, but no property
    // code. The inscription section must still count that taxpayer, so that the fifth line's
    // inscription refers to 14 and not to 13, who is someone else.
    const QStringList arquivo{comercio("01", "000001"), comercio("  ", "000002"), comercio("03", "000003"),
                              comercio("04", "000004", "    "), comercio("05", "000005")};
    imports::NumerosIniciais iniciais;
    iniciais.tlf = 10;
    const auto contribuintes = le(S::ContribuintesTLF, arquivo, iniciais);
    const auto inscricoes = le(S::InscricaoTLF, arquivo, iniciais);
    EXPECT_TRUE(contribuintes[1].isEmpty());
    EXPECT_TRUE(inscricoes[1].isEmpty());
    EXPECT_EQ(contribuintes[2][0]["I_IDCONTRIBUINTE"].toInt(), 12);
    EXPECT_EQ(inscricoes[2][0]["I_IDCONTRIBUINTE"].toInt(), 12);
    EXPECT_EQ(contribuintes[3][0]["I_IDCONTRIBUINTE"].toInt(), 13);
    EXPECT_TRUE(inscricoes[3].isEmpty());  // no property code: no inscription, its number used up
    EXPECT_EQ(inscricoes[4][0]["I_IDCONTRIBUINTE"].toInt(), 14);
    EXPECT_EQ(inscricoes[4][0].texto("IDINSCRICAO"), QStringLiteral("000005"));
    EXPECT_EQ(inscricoes[4][0].texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0001"));
    EXPECT_EQ(contribuintes[0][0].texto("CNPJ"), QStringLiteral("12.345.678/0001-99"));
}

// A debt line: the debtor's code, the count and the blocks (due date, amount, year, payment date, paid, instalment).
struct Bloco {
    // All the fields are text laid down as it stands, so a test can put a letter, a blank or a
    // mark for no date anywhere. An empty text leaves its columns blank. An amount is split in
    // two, eight whole digits and two decimals, which the sections read as one field of ten
    // columns.
    QString vencimento, inteiro, decimais, ano, pagamento, pagoInteiro, pagoDecimais, parcela;
};
// Writes the debtor's code at columns 3 to 8, the count at 9 to 13 and then the blocks. The count
// is a parameter of its own and is not taken from the list, so a test can announce two instalments
// and supply one.
QString debito(const QString& codigo, const QString& quantidade, const QList<Bloco>& blocos)
{
    Linha l;
    l.em(3, codigo).em(9, quantidade);
    for (int j = 0; j < blocos.size(); ++j) {
        // Blocks are 85 columns long, so each field of the second stands 85 columns after the same
        // field of the first: the amount moves from 22 to 107, the payment date from 59 to 144 and
        // the instalment from 94 to 179. The messages expected by the tests use these moved
        // columns. The first block ends at column 98 and the second at 183.
        const int o = 85 * j;
        const Bloco& b = blocos[j];
        l.em(14 + o, b.vencimento).em(22 + o, b.inteiro).em(30 + o, b.decimais).em(32 + o, b.ano)
            .em(59 + o, b.pagamento).em(67 + o, b.pagoInteiro).em(75 + o, b.pagoDecimais).em(94 + o, b.parcela)
            .ate(98 + o);
    }
    return l;
}

// An open instalment: the payment date of zeros is one of the marks for no payment, next to the
// blank one and 30/12/1899. Its amount is 123.45.
const Bloco kAberto{"10032014", "00000123", "45", "2014", "00000000", "00000000", "00", "01"};
const Bloco kPago{"10042014", "00000678", "90", "2014", "05042014", "00000678", "90", "02"};
// Both dates are 30/12/1899, written day first, the other mark for no date. They must be stored as
// NULL and not as that day, or the debt would look both overdue by a century and paid.
const Bloco kSemData{"30121899", "00000010", "00", "2013", "30121899", "00000000", "00", "03"};

TEST(LinhasImportacaoEspecial, DebtBlocks)
{
    // One line gives as many rows as its count says, here three, in the order of the blocks and
    // all with the key of the line. The ASSERT that follows protects the indexes used below it,
    // since reading past the end of the list would bring the whole test program down.
    const auto tlf = le(S::TLF, {debito("000777", "00003", {kAberto, kPago, kSemData})})[0];
    ASSERT_EQ(tlf.size(), 3);
    EXPECT_EQ(tlf[0].texto("IDINSCRICAO"), QStringLiteral("000777"));
    EXPECT_EQ(tlf[0].valor("N_VALOR"), QStringLiteral("123.45"));
    EXPECT_EQ(tlf[0].texto("PARCELA"), QStringLiteral("01"));
    EXPECT_EQ(tlf[0]["D_VENCIMENTO"].toDate(), QDate(2014, 3, 10));
    EXPECT_TRUE(tlf[0]["D_PAGAMENTO"].isNull());
    EXPECT_EQ(tlf[1].valor("N_VALOR"), QStringLiteral("678.90"));
    EXPECT_EQ(tlf[1].valor("N_VALORFINAL"), QStringLiteral("678.90"));
    EXPECT_EQ(tlf[1].valor("N_PAGAMENTO"), QStringLiteral("678.90"));
    EXPECT_EQ(tlf[1]["D_PAGAMENTO"].toDate(), QDate(2014, 4, 5));
    EXPECT_EQ(tlf[2].texto("ANO"), QStringLiteral("2013"));
    EXPECT_TRUE(tlf[2]["D_VENCIMENTO"].isNull());
    EXPECT_TRUE(tlf[2]["D_PAGAMENTO"].isNull());

    // The property tax takes its key from the last four digits of the debtor's code, so "000123"
    // becomes 0.000.000.0000.0123. Its paid amount stays 0.00 although the block holds 678.90,
    // because this section does not read that field; the payment date is still read.
    const Registro iptu = le(S::IPTU, {debito("000123", "00001", {kPago})})[0][0];
    EXPECT_EQ(iptu.texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0123"));
    EXPECT_EQ(iptu.valor("N_IPTULIQUIDO"), QStringLiteral("678.90"));
    EXPECT_EQ(iptu.valor("N_PAGAMENTO"), QStringLiteral("0.00"));

    // For this tax one code serves two columns: the full six digits are the document's own key,
    // and the last four also name the property.
    const Registro itbi = le(S::ITBI, {debito("000123", "00001", {kPago})})[0][0];
    EXPECT_EQ(itbi.texto("IDITBI"), QStringLiteral("000123"));
    EXPECT_EQ(itbi.texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0123"));
    EXPECT_EQ(itbi.texto("ANO"), QStringLiteral("2014"));

    // A count of zero is a valid line of a debtor who owes nothing: no rows and no refusal.
    EXPECT_TRUE(le(S::TLF, {debito("000777", "00000", {})})[0].isEmpty());
}

TEST(LinhasImportacaoEspecial, DamagedDebtLines)
{
    // The letter stands in the second block, after a sound first one. The whole line must be
    // refused: reading is not allowed to give the first row and stop, and the message has to name
    // columns 107 to 116, where the damaged amount really is, not 22 to 31.
    const Bloco torto{"10032014", "0000012X", "45", "2014", "", "", "", "01"};
    // The length asked for is 13 columns of heading plus 85 for each block, so two instalments ask
    // for 13 + 170 = 183 while the line has 98. The count is checked first, as it decides how long
    // the line has to be. A blank count is refused too, and is not taken as zero, which would
    // silently drop the debts of that line.
    const struct { S secao; QString linha; QString mensagem; } casos[] = {
        {S::TLF, debito("000777", "00002", {kAberto}), "a linha tem 98 colunas; 2 parcelas pedem 183."},
        {S::IPTU, debito("000777", "     ", {kAberto}), "quantidade de parcelas (colunas 9-13): \"     \" não é um número."},
        {S::IPTU, debito("000777", "00002", {kAberto, torto}),
         "N_VALOR (colunas 107-116): \"0000012X45\"" + kNaoNumero},
        // a damaged ITBI amount is no amount of 0
        {S::ITBI, debito("000777", "00002", {kAberto, torto}), "N_VALOR (colunas 107-116): \"0000012X45\"" + kNaoNumero},
    };
    for (const auto& c : casos) EXPECT_EQ(mensagemDe(c.secao, c.linha), c.mensagem) << c.linha.toStdString();
}

// Lays out one line of the payments file: the date with the year first, the kind of tax at columns
// 9 and 10, and the debtor at 21 to 26. Total and fine are ten digits each with the last two as
// cents, so "0000011000" is 110.00. The line is filled up to 60 columns.
QString pagamento(const QString& data, const QString& tipo, const QString& total, const QString& multa,
                  const QString& devedor = "000123")
{
    return Linha().em(1, data).em(9, tipo).em(11, "2014").em(17, "01").em(21, devedor).em(27, total).em(37, multa).ate(60);
}

TEST(LinhasImportacaoEspecial, Payments)
{
    const Registro r = um(S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000"));
    EXPECT_EQ(r.texto("IDIMOVEL"), QStringLiteral("0.000.000.0000.0123"));
    EXPECT_EQ(r.texto("PARCELA"), QStringLiteral("01"));
    EXPECT_EQ(r.texto("ANO"), QStringLiteral("2014"));
    // The file gives the total paid and the fine inside it, and the value of the debt is worked
    // out from them: 110.00 less 10.00 is 100.00. Payment and final value keep the full 110.00.
    const struct { const char* coluna; const char* valor; } valores[] = {
        {"N_VALOR", "100.00"}, {"N_MULTA", "10.00"}, {"N_PAGAMENTO", "110.00"}, {"N_VALORFINAL", "110.00"},
        {"N_IPTULIQUIDO", "110.00"}, {"N_TAXAS", "0.00"}, {"N_JUROS", "0.00"},
    };
    for (const auto& v : valores) EXPECT_EQ(r.valor(v.coluna), QString::fromLatin1(v.valor)) << v.coluna;
    EXPECT_EQ(r["D_PAGAMENTO"].toDate(), QDate(2014, 3, 5));
    EXPECT_EQ(r["D_VENCIMENTO"].toDate(), QDate(2014, 3, 5));

    // The kind decides which section takes a payment: "01" and "02" belong to IPTU, "07" to TLF
    // and "08" to ITBI. The second IPTU kind must be worked out in the same way as the first.
    EXPECT_EQ(um(S::BaixaIPTU, pagamento("20140305", "02", "0000011000", "0000001000")).valor("N_VALOR"),
              QStringLiteral("100.00"));
    const Registro tlf = um(S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000000000"));
    EXPECT_EQ(tlf.texto("IDINSCRICAO"), QStringLiteral("000123"));
    EXPECT_EQ(tlf.valor("N_VALOR"), QStringLiteral("110.00"));

    // A payment without a date is still a payment. Its payment date is NULL, but its due date,
    // which otherwise repeats the payment date, becomes 30/12/1899 and not NULL.
    const Registro semData = um(S::BaixaTLF, pagamento("00000000", "07", "0000011000", "0000000000"));
    EXPECT_TRUE(semData["D_PAGAMENTO"].isNull());
    EXPECT_EQ(semData["D_VENCIMENTO"].toDate(), QDate(1899, 12, 30));

    // The fine's columns hold "xx" and the line is read all the same, because the ITBI section
    // does not use the fine. A section refuses a line only for the fields it reads itself.
    const Registro itbi = um(S::BaixaITBI, pagamento("20140305", "08", "0000011000", "xx"));
    EXPECT_EQ(itbi.texto("IDITBI"), QStringLiteral("000123"));
    EXPECT_EQ(itbi.valor("N_PAGAMENTO"), QStringLiteral("110.00"));
    EXPECT_EQ(itbi["D_PAGAMENTO"].toDate(), QDate(2014, 3, 5));
}

TEST(LinhasImportacaoEspecial, PaymentsOfOtherKindsAreNotRead)
{
    // The total is damaged on purpose. The three sections read the same file and each must leave
    // the other taxes' payments alone, so the kind has to be looked at before any amount. Were the
    // amount read first, a fault in a payment of kind "05" would stop the import of every tax.
    const QString outro = pagamento("20140305", "05", "00000110XX", "0000001000");
    for (S secao : {S::BaixaIPTU, S::BaixaTLF, S::BaixaITBI}) {
        EXPECT_TRUE(le(secao, {outro})[0].isEmpty());
        EXPECT_EQ(mensagemDe(secao, outro), QString());
    }
    EXPECT_TRUE(le(S::BaixaTLF, {pagamento("20140305", "01", "0000011000", "0000001000")})[0].isEmpty());
    EXPECT_EQ(mensagemDe(S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "00000010X0")),
              QStringLiteral("N_MULTA (colunas 37-46): \"00000010X0\"") + kNaoNumero);
}

// A payment dated after today stops the payments file, whichever of the three sections reads it.
TEST(LinhasImportacaoEspecial, APaymentDatedAfterTodayIsRefused)
{
    // Fixes today's date so that the limit can be tested to the day and the expected messages,
    // which quote that date, stay the same whenever the tests run. The setting is shared by the
    // whole program.
    core::DefineHoje(QDate(2022, 6, 10));
    const struct { S secao; const char* tipo; } secoes[] = {{S::BaixaIPTU, "01"}, {S::BaixaTLF, "07"}, {S::BaixaITBI, "08"}};
    for (const auto& s : secoes) {
        EXPECT_EQ(mensagemDe(s.secao, pagamento("20990101", s.tipo, "0000011000", "0000001000")),
                  QStringLiteral("D_PAGAMENTO (colunas 1-8): pagamento em 01/01/2099, depois de hoje (10/06/2022)."));
        EXPECT_EQ(mensagemDe(s.secao, pagamento("20220611", s.tipo, "0000011000", "0000001000")),
                  QStringLiteral("D_PAGAMENTO (colunas 1-8): pagamento em 11/06/2022, depois de hoje (10/06/2022)."));
        // The day itself is allowed and only the next one is refused: 20220610 passes and 20220611
        // does not. Writing the comparison with "not before" in place of "after" would refuse
        // every payment made on the day of the import.
        EXPECT_EQ(mensagemDe(s.secao, pagamento("20220610", s.tipo, "0000011000", "0000001000")), QString());
    }
    // the same rule for a debt block paid: the debt files store their payments too
    const Bloco pagoEm2099{"10042014", "00000678", "90", "2014", "05042099", "00000678", "90", "02"};
    // Debt files write the day first, so this is 11/06/2022. It is placed in the second block
    // below, where the payment date stands at 59 + 85 = 144, which shows that the rule is applied
    // to each block and that the message gives the block's own columns.
    const Bloco pagoAmanha{"10042014", "00000678", "90", "2014", "11062022", "00000678", "90", "02"};
    const Bloco pagoHoje{"10042014", "00000678", "90", "2014", "10062022", "00000678", "90", "02"};
    for (S secao : {S::TLF, S::ITBI, S::IPTU}) {
        EXPECT_EQ(mensagemDe(secao, debito("000777", "00001", {pagoEm2099})),
                  QStringLiteral("D_PAGAMENTO (colunas 59-66): pagamento em 05/04/2099, depois de hoje (10/06/2022)."));
        EXPECT_EQ(mensagemDe(secao, debito("000777", "00002", {kAberto, pagoAmanha})),
                  QStringLiteral("D_PAGAMENTO (colunas 144-151): pagamento em 11/06/2022, depois de hoje (10/06/2022)."));
        EXPECT_EQ(mensagemDe(secao, debito("000777", "00002", {kAberto, pagoHoje})), QString());
    }
    // Takes the fixed day away again. Without this, tests run later in the same program would go
    // on judging their payments by 10/06/2022. Failed checks above do not prevent it from being
    // reached, since EXPECT lets the test go on.
    core::DefineHoje({});
}

// Every section refuses a line that ends inside or before a field it reads, texts at the end of a line excepted;
// a line its own test skips is skipped with the reason, however short.
TEST(LinhasImportacaoEspecial, ALineMustHoldEveryFieldItsSectionReads)
{
    // Two full blocks, 183 columns, to be cut at chosen places. Cut at 150 the line ends inside
    // the second payment date, columns 144 to 151; cut at 98 it ends exactly between the blocks,
    // and only the count reveals that one is gone.
    const QString blocos = debito("000777", "00002", {kAberto, kPago});
    // A refusal and a skip exclude each other, so a case fills either the message or the skip's
    // reason, and leaves both empty when the line must give rows. The wording separates two cuts:
    // a line of 460 columns "corta" the field at 457 to 464, while one of 440 "termina antes de"
    // it. A property line of 100 columns is neither, as it has no property code and is skipped
    // first.
    const struct { S secao; QString linha; QString mensagem; QString pulo; } casos[] = {
        {S::Logradouros, "0000", "a linha tem 4 colunas e corta I_IDLOGRADOURO (colunas 1-8).", ""},
        {S::Logradouros, Linha().em(1, "00000012").em(9, "RUA"), "", ""},  // a short name: its blanks dropped
        {S::ContribuintesImoveis, Linha().em(1, imovel("0001")).ate(325),
         "a linha tem 325 colunas e corta CPF (colunas 321-331).", ""},
        {S::Imoveis, Linha().em(1, imovel("0001")).ate(460), "a linha tem 460 colunas e corta N_VVENAL (colunas 457-464).", ""},
        {S::Imoveis, Linha().em(1, imovel("0001")).ate(512),
         "a linha tem 512 colunas e corta IDTIPOIMOVEL (colunas 512-513).", ""},
        {S::Imoveis, Linha().em(1, imovel("0001")).ate(440),
         "a linha tem 440 colunas e termina antes de N_VVENAL (colunas 457-464).", ""},
        {S::Imoveis, Linha().em(1, imovel("0001")).ate(363), "a linha tem 363 colunas e corta IDIMOVEL (colunas 362-365).", ""},
        {S::Imoveis, Linha().em(1, imovel("0001")).ate(100), "", "linha sem código do imóvel (colunas 362-365)"},
        {S::ContribuintesTomadores, Linha().em(1, nota("TOMADOR")).ate(130),
         "a linha tem 130 colunas e corta CNPJ (colunas 123-136).", ""},
        {S::ContribuintesPrestadores, Linha().em(1, nota("TOMADOR")).ate(316),
         "a linha tem 316 colunas e corta CNPJ (colunas 304-317).", ""},
        {S::Notas, Linha().em(1, nota("TOMADOR")).ate(470), "a linha tem 470 colunas e corta N_TOTALNOTA (colunas 464-473).", ""},
        {S::Notas, Linha().em(1, nota("  ")).ate(5), "", "linha vazia ou começada por dois brancos (colunas 1-2)"},
        {S::ContribuintesTLF, Linha().em(1, comercio("01", "000001")).ate(100),
         "a linha tem 100 colunas e corta CNPJ (colunas 92-105).", ""},
        {S::InscricaoTLF, Linha().em(1, comercio("01", "000001")).ate(280),
         "a linha tem 280 colunas e corta IDIMOVEL (colunas 278-281).", ""},
        {S::InscricaoTLF, Linha().em(1, comercio("01", "000001", "    ")), "",
         "inscrição sem código do imóvel (colunas 278-281)"},
        {S::InscricaoTLF, Linha().em(1, comercio("01", "000001")).ate(273), "",
         "inscrição sem código do imóvel (colunas 278-281)"},
        {S::TLF, blocos.left(11), "a linha tem 11 colunas e corta quantidade de parcelas (colunas 9-13).", ""},
        {S::ITBI, blocos.left(150), "a linha tem 150 colunas e corta D_PAGAMENTO (colunas 144-151).", ""},
        {S::ITBI, blocos.left(98), "a linha tem 98 colunas; 2 parcelas pedem 183.", ""},
        {S::IPTU, debito("000777", "00000", {}), "", "devedor sem parcelas (colunas 9-13)"},
        {S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000").left(30),
         "a linha tem 30 colunas e corta N_PAGAMENTO (colunas 27-36).", ""},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000").left(40),
         "a linha tem 40 colunas e corta N_MULTA (colunas 37-46).", ""},
        {S::BaixaTLF, pagamento("20140305", "01", "0000011000", "0000001000").left(20), "",
         "pagamento de outro tributo (colunas 9-10)"},
        {S::BaixaITBI, pagamento("20140305", "08", "0000011000", "0000001000").left(20),
         "a linha tem 20 colunas e termina antes de IDITBI (colunas 21-26).", ""},
        {S::BaixaITBI, QStringLiteral("201403050"), "a linha tem 9 colunas e corta tipo de tributo (colunas 9-10).", ""},
        {S::TLF, debito("000777", "00001", {kAberto}).left(94), "a linha tem 94 colunas e corta PARCELA (colunas 94-95).", ""},
        {S::TLF, debito("000777", "00001", {kAberto}).left(30), "a linha tem 30 colunas e corta N_VALOR (colunas 22-31).", ""},
        {S::ITBI, debito("000777", "00001", {kAberto}).left(60), "a linha tem 60 colunas e corta D_PAGAMENTO (colunas 59-66).", ""},
        {S::IPTU, debito("000777", "00001", {kAberto}).left(50),
         "a linha tem 50 colunas e termina antes de PARCELA (colunas 94-95).", ""},
        {S::TLF, debito("000777", "00001", {kAberto}).left(13), "a linha tem 13 colunas; 1 parcelas pedem 98.", ""},
        // the payments file's date is eight digits or blanks, never another date
        {S::BaixaIPTU, pagamento("2014030 ", "01", "0000011000", "0000001000"),
         "D_PAGAMENTO (colunas 1-8): \"2014030 \" não é uma data (oito dígitos).", ""},
    };
    for (const auto& c : casos) {
        LinhasDaSecao leitor(c.secao, {});
        QString mensagem;
        QList<QVariantList> lidos;
        try {
            lidos = leitor.registros(c.linha);
        } catch (const fw::Error& e) {
            mensagem = e.message();
        }
        EXPECT_EQ(mensagem, c.mensagem) << imports::declaracao(c.secao).legenda.toStdString() << ": " << c.linha.size();
        // The reason for a skip is asked for only when there was no error and no row; otherwise an
        // empty text takes its place. This keeps the check to the one situation in which pulo()
        // has something to say, and it also fails a case that is skipped when it should have been
        // read.
        EXPECT_EQ(mensagem.isEmpty() && lidos.isEmpty() ? leitor.pulo() : QString(), c.pulo)
            << imports::declaracao(c.secao).legenda.toStdString();
    }
}

// A line may end before a field only where a valid record leaves it blank: a record without a field it always
// fills (keys, year, instalment, the amount a payment date comes with) is refused naming the field, whether the field
// lies past the line's end or is blank inside it.
TEST(LinhasImportacaoEspecial, ALineCutAtAFieldsEdgeIsRefused)
{
    // Each of these blocks lacks one field that a valid record fills: the year, the instalment,
    // the paid amount or the debt's amount. All but the paid amount are needed whatever else the
    // block holds, apart from the instalment, which ITBI does not ask for. The paid amount is
    // needed only because its block has a payment date.
    const Bloco semAno{"10032014", "00000123", "45", "    ", "", "", "", "01"};
    const Bloco semParcela{"10032014", "00000123", "45", "2014", "", "", "", "  "};
    const Bloco pagoSemValor{"10042014", "00000678", "90", "2014", "05042014", "", "", "02"};
    const Bloco semValor{"10032014", "", "", "2014", "", "", "", "01"};
    // Added to the refusal of a missing paid amount, to tell why it is needed: the payment date
    // found at columns 59 to 66. The line cut at 66 still holds that date, so it is refused for
    // the amount at 67. Cut at 35, with no date left, it is refused for the instalment at 94.
    const QString pago = "valor do pagamento de 05/04/2014 (colunas 59-66)";
    const struct { S secao; QString linha; QString mensagem; } casos[] = {
        {S::TLF, debito("000777", "00001", {kPago}).left(31), "a linha tem 31 colunas e termina antes de ANO (colunas 32-35)."},
        {S::IPTU, debito("000123", "00001", {kPago}).left(31), "a linha tem 31 colunas e termina antes de ANO (colunas 32-35)."},
        {S::ITBI, debito("000555", "00001", {kPago}).left(31), "a linha tem 31 colunas e termina antes de ANO (colunas 32-35)."},
        {S::TLF, debito("000777", "00001", {kPago}).left(35), "a linha tem 35 colunas e termina antes de PARCELA (colunas 94-95)."},
        {S::IPTU, debito("000123", "00001", {kPago}).left(35), "a linha tem 35 colunas e termina antes de PARCELA (colunas 94-95)."},
        {S::TLF, debito("000777", "00001", {kPago}).left(66),
         "a linha tem 66 colunas e termina antes de N_PAGAMENTO (colunas 67-76), " + pago + "."},
        {S::ITBI, debito("000555", "00001", {kPago}).left(66),
         "a linha tem 66 colunas e termina antes de N_PAGAMENTO (colunas 67-76), " + pago + "."},
        {S::TLF, debito("000777", "00002", {kAberto, kPago}).left(120),
         "a linha tem 120 colunas e termina antes de PARCELA (colunas 179-180)."},
        {S::TLF, debito("000777", "00001", {semAno}), "ANO (colunas 32-35) está em branco."},
        {S::TLF, debito("000777", "00002", {kAberto, semAno}), "ANO (colunas 117-120) está em branco."},
        {S::IPTU, debito("000123", "00001", {semParcela}), "PARCELA (colunas 94-95) está em branco."},
        {S::TLF, debito("000777", "00001", {pagoSemValor}), "N_PAGAMENTO (colunas 67-76) está em branco, " + pago + "."},
        {S::ITBI, debito("000555", "00001", {semValor}), "N_VALOR (colunas 22-31) está em branco."},
        {S::TLF, debito("      ", "00001", {kAberto}), "IDINSCRICAO (colunas 3-8) está em branco."},
        {S::Logradouros, Linha().em(9, "RUA SEM CHAVE"), "I_IDLOGRADOURO (colunas 1-8) está em branco."},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(176, "      "), "IDNOTA (colunas 176-181) está em branco."},
        {S::InscricaoTLF, comercio("01", "      "), "IDINSCRICAO (colunas 160-165) está em branco."},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000").replace(16, 2, "  "),
         "PARCELA (colunas 17-18) está em branco."},
        {S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000").replace(10, 4, "    "),
         "ANO (colunas 11-14) está em branco."},
        {S::BaixaITBI, pagamento("20140305", "08", "0000011000", "0000001000", "      "),
         "IDITBI (colunas 21-26) está em branco."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensagemDe(c.secao, c.linha), c.mensagem) << imports::declaracao(c.secao).legenda.toStdString() << ": "
                                                            << c.linha.size();
}

// A row's value as text: a date in ISO form, an amount with two decimals, NULL for an empty column.
QString comoTexto(const QVariant& v)
{
    // This has to come first, so that an empty column reads "NULL" and not as an empty text. In Qt
    // 6 isNull() is true for an empty variant but not for one holding an invalid QDate, so a
    // section that stored such a date in place of nothing would give an empty text here and fail
    // the comparison.
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate().toString(Qt::ISODate);
    if (v.metaType() == QMetaType::fromType<fw::Decimal>()) return v.value<fw::Decimal>().toString(2);
    return v.toString();
}

// Lines as editors leave them (trailing blanks dropped) and dates the layout leaves empty: each read, with the
// named columns of its first row as they stand.
TEST(LinhasImportacaoEspecial, ValidLinesAreReadAsTheyStand)
{
    // Without a payment and without an instalment, this block trimmed of its blanks ends with the
    // year at column 35. ITBI must read it, as it uses no instalment, while TLF and IPTU refuse a
    // line that ends there.
    const Bloco semPagamento{"10032014", "00000123", "45", "2014", "", "", "", ""};
    const Bloco semParcela{"10032014", "00000123", "45", "2014", "05042014", "00000123", "45", ""};
    const Bloco vencimentoEmBranco{"  /  /  ", "00000100", "00", "2020", "", "00000000", "00", "01"};
    // A due date of digits and a blank that makes no day is stored as NULL and the line is kept.
    // The same text in a payment date refuses the line, since a payment without its day would be
    // recorded as a debt still open.
    const Bloco vencimentoDanificado{"1503 020", "00000100", "00", "2020", "", "00000000", "00", "01"};
    const Bloco pagamentoMascarado{"15032020", "00000100", "00", "2020", "  /  /  ", "00000000", "00", "01"};
    // Drops the blanks at the end of a line, as many editors do on saving. It is applied to lines
    // whose last fields are blank, which are still complete records and must be read just as they
    // were before the cut.
    const auto semBrancosNoFim = [](QString linha) {
        while (linha.endsWith(u' ')) linha.chop(1);
        return linha;
    };
    // With the kind blank, the last characters left are the decimals of the value, so the trimmed
    // line ends at column 464. The kind at 512 then lies beyond the end and must count as blank,
    // giving T000, and both sections that read this line have to accept it.
    const QString semTipo = semBrancosNoFim(Linha().em(1, imovel("0042")).em(512, "  "));
    // Each case names only the columns that matter to it. Some keys are padded with blanks: "
    // 123" must give "000123", the form other files write in full, or a payment would not find its
    // debt. The provider with a blank kind is taken as J, and its 14 columns from 304 hold three
    // blanks and "98765432100", which gives 00.098.765/4321-00.
    const struct {
        const char* caso;
        S secao;
        QString linha;
        QList<std::pair<const char*, QString>> colunas;
    } casos[] = {
        {"TLF debt line of one block, 95 columns", S::TLF, debito("000777", "00001", {kPago}).left(95),
         {{"IDINSCRICAO", "000777"}, {"PARCELA", "02"}, {"ANO", "2014"}, {"D_VENCIMENTO", "2014-04-10"},
          {"D_PAGAMENTO", "2014-04-05"}, {"N_VALOR", "678.90"}, {"N_PAGAMENTO", "678.90"}}},
        {"IPTU debt line of one block, 95 columns", S::IPTU, debito("000123", "00001", {kAberto}).left(95),
         {{"IDIMOVEL", "0.000.000.0000.0123"}, {"PARCELA", "01"}, {"N_VALOR", "123.45"}, {"D_PAGAMENTO", "NULL"}}},
        {"second block trimmed after its instalment", S::TLF,
         debito("000777", "00002", {kAberto, kPago}).left(180), {{"PARCELA", "01"}, {"N_VALOR", "123.45"}}},
        {"ITBI unpaid block trimmed after its year", S::ITBI, semBrancosNoFim(debito("000555", "00001", {semPagamento})),
         {{"IDITBI", "000555"}, {"ANO", "2014"}, {"N_VALOR", "123.45"}, {"D_PAGAMENTO", "NULL"}, {"N_PAGAMENTO", "0.00"}}},
        {"ITBI paid block trimmed after its paid amount", S::ITBI, semBrancosNoFim(debito("000555", "00001", {semParcela})),
         {{"ANO", "2014"}, {"D_PAGAMENTO", "2014-04-05"}, {"N_PAGAMENTO", "123.45"}}},
        {"IPTU block paid, its paid amount blank: IPTU does not read it", S::IPTU,
         debito("000123", "00001", {kPago}).left(95).replace(66, 10, QString(10, u' ')),
         {{"D_PAGAMENTO", "2014-04-05"}, {"N_PAGAMENTO", "0.00"}, {"PARCELA", "02"}}},
        {"owner line ending in blanks before its CPF", S::ContribuintesImoveis, Linha().em(1, imovel("0001")).ate(320),
         {{"TIPO", "F"}, {"CPF", "000.000.000-00"}, {"CNPJ", "00.000.000/0000-00"}}},
        {"property line ending in blanks before its kind", S::Imoveis, Linha().em(1, imovel("0001")).ate(500),
         {{"IDTIPOIMOVEL", "T000"}, {"N_VVENAL", "6540.00"}}},
        {"invoice of 505 columns ending in blanks: its rate blank", S::Notas, Linha().em(1, nota("TOMADOR")).ate(505),
         {{"N_ALIQUOTA", "0.00"}, {"N_VALOR", "0.00"}, {"N_TOTALNOTA", "150.00"}}},
        {"provider line ending in a blank kind", S::ContribuintesPrestadores, Linha().em(1, nota("TOMADOR")).ate(318).em(318, " "),
         {{"TIPO", "J"}, {"CNPJ", "00.098.765/4321-00"}}},
        {"due date of separators only", S::TLF, debito("000777", "00001", {vencimentoEmBranco}),
         {{"D_VENCIMENTO", "NULL"}, {"N_VALOR", "100.00"}, {"ANO", "2020"}}},
        {"due date of digits and a blank making no day", S::TLF, debito("000777", "00001", {vencimentoDanificado}),
         {{"D_VENCIMENTO", "NULL"}, {"N_VALOR", "100.00"}}},
        {"property trimmed after its value, kind blank", S::Imoveis, semTipo,
         {{"IDIMOVEL", "0.000.000.0000.0042"}, {"IDTIPOIMOVEL", "T000"}, {"N_VVENAL", "6540.00"},
          {"CORRESPONDENCIA_CEP", "57000-120"}}},
        {"its owner from the same line", S::ContribuintesImoveis, semTipo,
         {{"TIPO", "F"}, {"CPF", "123.456.789-01"}, {"CONTRIBUINTE", QStringLiteral("JOSE DA SILVA").leftJustified(30)}}},
        {"invoice of 500 columns: its rate blank", S::Notas, Linha().em(1, nota("TOMADOR")).ate(500),
         {{"N_TOTALNOTA", "150.00"}, {"N_ALIQUOTA", "0.00"}, {"N_VALOR", "0.00"}, {"D_EMISSAO", "2014-03-05"}}},
        {"invoice with a short emission date", S::Notas, Linha().em(1, nota("TOMADOR")).em(375, "0503    "),
         {{"D_EMISSAO", "NULL"}, {"ANO", "1899"}, {"N_TOTALNOTA", "150.00"}, {"N_VALOR", "5.00"}}},
        {"invoice with an emission date written with hyphens", S::Notas, Linha().em(1, nota("TOMADOR")).em(375, "05-03-14"),
         {{"D_EMISSAO", "2014-03-05"}, {"ANO", "2014"}, {"N_TOTALNOTA", "150.00"}, {"N_VALOR", "5.00"}}},
        {"TLF block paid, its empty payment date of separators only", S::TLF, debito("000777", "00001", {pagamentoMascarado}),
         {{"D_PAGAMENTO", "NULL"}, {"N_PAGAMENTO", "0.00"}, {"N_VALOR", "100.00"}}},
        {"ITBI block, empty payment date of separators only", S::ITBI, debito("000555", "00001", {pagamentoMascarado}),
         {{"D_PAGAMENTO", "NULL"}, {"ANO", "2020"}}},
        {"IPTU block, empty payment date of separators only", S::IPTU, debito("000123", "00001", {pagamentoMascarado}),
         {{"D_PAGAMENTO", "NULL"}, {"PARCELA", "01"}}},
        {"payment of an empty date of separators only", S::BaixaTLF, pagamento("  /  /  ", "07", "0000011000", "0000000000"),
         {{"D_PAGAMENTO", "NULL"}, {"D_VENCIMENTO", "1899-12-30"}, {"N_PAGAMENTO", "110.00"}}},
        // a key's blanks on the left are its zeros: the key another file writes with them
        {"payment keys padded with blanks on their left", S::BaixaTLF,
         pagamento("20140305", "07", "0000011000", "0000000000", "   123"), {{"IDINSCRICAO", "000123"}}},
        {"property payment, its code padded", S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000000000", "00  12"),
         {{"IDIMOVEL", "0.000.000.0000.0012"}}},
        {"property payment, its debtor right-aligned", S::BaixaIPTU,
         pagamento("20140305", "01", "0000011000", "0000000000", "    23"), {{"IDIMOVEL", "0.000.000.0000.0023"}}},
        {"TLF debt of a right-aligned inscription", S::TLF, debito("   777", "00001", {kAberto}),
         {{"IDINSCRICAO", "000777"}}},
        {"ITBI debt of a right-aligned number, its property", S::ITBI, debito("  5555", "00001", {kAberto}),
         {{"IDITBI", "005555"}, {"IDIMOVEL", "0.000.000.0000.5555"}}},
        {"ITBI payment of a right-aligned number", S::BaixaITBI,
         pagamento("20140305", "08", "0000011000", "0000000000", "    99"), {{"IDITBI", "000099"}}},
        {"inscription right-aligned, its property code too", S::InscricaoTLF, comercio("01", "    42", "   7"),
         {{"IDINSCRICAO", "000042"}, {"IDIMOVEL", "0.000.000.0000.0007"}}},
        {"ITBI payment", S::BaixaITBI, pagamento("20140305", "08", "0000011000", "0000000000", "000009"), {{"IDITBI", "000009"}}},
        {"invoice number", S::Notas, Linha().em(1, nota("TOMADOR")).em(176, "   123"), {{"IDNOTA", "000123"}}},
        {"inscription and its property code", S::InscricaoTLF, comercio("01", "000042", "0007"),
         {{"IDINSCRICAO", "000042"}, {"IDIMOVEL", "0.000.000.0000.0007"}}},
        {"invoice with an emission date of separators", S::Notas, Linha().em(1, nota("TOMADOR")).em(375, "  /  /  "),
         {{"D_EMISSAO", "NULL"}, {"ANO", "1899"}}},
        {"provider trimmed after the CPF, kind blank", S::ContribuintesPrestadores, Linha().em(1, nota("TOMADOR")).ate(317),
         {{"TIPO", "J"}, {"CNPJ", "00.098.765/4321-00"}, {"CPF", "NULL"}}},
        // the alphanumeric CNPJ given since July 2026, wherever a file holds a CNPJ
        {"owner with an alphanumeric CNPJ", S::ContribuintesImoveis, Linha().em(1, imovel("0001")).em(306, "12ABC34501DE35"),
         {{"CNPJ", "12.ABC.345/01DE-35"}}},
        {"taker with an alphanumeric CNPJ", S::ContribuintesTomadores, Linha().em(1, nota("TOMADOR")).em(123, "12ABC34501DE35"),
         {{"CNPJ", "12.ABC.345/01DE-35"}}},
        {"TLF taxpayer with an alphanumeric CNPJ", S::ContribuintesTLF, Linha().em(1, comercio("01", "000001")).em(92, "12ABC34501DE35"),
         {{"CNPJ", "12.ABC.345/01DE-35"}}},
    };
    for (const auto& c : casos) {
        LinhasDaSecao leitor(c.secao, {});
        QList<QVariantList> lidos;
        try {
            lidos = leitor.registros(c.linha);
        } catch (const fw::Error& e) {
            ADD_FAILURE() << c.caso << ": " << e.message().toStdString();
            // A refused line is reported with its case's name and the loop goes on, so that one
            // failure does not hide the others. The ASSERT below is stricter: a line that gives no
            // row ends the whole test, because first() may not be called on an empty list.
            continue;
        }
        ASSERT_FALSE(lidos.isEmpty()) << c.caso << ": " << leitor.pulo().toStdString();
        const Registro r{c.secao, lidos.first()};
        // Compares the first row only, which is enough here even for the line of two blocks, whose
        // second block just has to be accepted. Values are compared as text so that dates,
        // amounts, plain texts and NULL fit into one list of expectations.
        for (const auto& [coluna, valor] : c.colunas) EXPECT_EQ(comoTexto(r[coluna]), valor) << c.caso << ", " << coluna;
    }
}

}  // namespace

namespace {

// Every numeric field of the eight files holds its digits right-aligned, blanks only on the left; a year four digits
// and not "0000", an instalment two; a payment's date a calendar day, or the layouts' marks for none. Anything else
// refuses the line naming the field, its columns and the text found, whatever the section would have written.
TEST(LinhasImportacaoEspecial, AFieldThatIsNotWhatItsLayoutSaysIsRefused)
{
    // Builds the expected refusal from the field with its columns and the text found. Both are
    // given to one arg() call, which replaces the two marks in a single pass, so a percent sign in
    // the text found could not be taken for another mark.
    const auto numero = [](const char* campo, const char* texto) {
        return QStringLiteral("%1: \"%2\"").arg(QString::fromLatin1(campo), QString::fromLatin1(texto)) + kNaoNumero;
    };
    // The refusal for a document with letters that is no valid CNPJ. Check digits are tested only
    // when there are letters: "12345678000199", used all over these tests, would need 95 at its
    // end to pass, yet it is read, while "12ABC34501DE35" is read because its digits agree. A
    // mistyped letter O in "12345678OOO199" is therefore caught by the check.
    const auto naoCnpj = [](const char* campo, const char* texto) {
        return QStringLiteral("%1: \"%2\" não é um CNPJ (com letras, doze letras ou algarismos e os dois dígitos verificadores, "
                              "que conferem).")
            .arg(QString::fromLatin1(campo), QString::fromLatin1(texto));
    };
    const QString anoErrado = QStringLiteral(" não é um ano (quatro algarismos, não \"0000\").");
    const QString parcelaErrada = QStringLiteral(" não é uma parcela (dois algarismos).");
    const QString naoData = QStringLiteral(" não é uma data (algarismos, brancos e separadores).");
    // A tab would not be visible in a message, so it is shown by name and followed by an
    // explanation. Fixed-column fields do not hold tabs, and one in a date usually means that an
    // editor has replaced blanks.
    const QString naoDataComTab = QStringLiteral(
        " não é uma data (algarismos, brancos e separadores); <TAB> é uma tabulação, que nenhum campo de colunas fixas tem.");
    // Several of these blocks hold the capital letter O where a zero belongs, a slip hard to see
    // on the screen. Reading as many digits as possible would turn "00001O34" into 1, and treating
    // the field as empty would give 0; both would store a wrong debt without a word, so the line
    // is refused.
    const Bloco itbiComLetra{"10032014", "00001O34", "56", "2014", "", "", "", "01"};
    const Bloco pagoComLetra{"10042014", "00000678", "90", "2014", "05042014", "0000O678", "90", "02"};
    const Bloco anoComLetra{"10032014", "00000123", "45", "2O14", "", "", "", "01"};
    const Bloco anoZero{"10032014", "00000123", "45", "0000", "", "", "", "01"};
    const Bloco parcelaComLetra{"10032014", "00000123", "45", "2014", "", "", "", "O1"};
    const Bloco negativo{"10032014", "-0000123", "45", "2014", "", "", "", "01"};
    // Blanks are allowed only to the left of the whole field, and the field is whole part and
    // decimals together. " 5" would be a fine number alone, but after "00000123" its blank stands
    // among the digits, and "00000123 5" is refused.
    const Bloco decimaisComBranco{"10032014", "00000123", " 5", "2014", "", "", "", "01"};
    // Eight digits that name no day, 31 February. Payment dates have two refusals: this one says
    // that the day is not in the calendar, while a letter or a blank among the digits says that
    // eight digits are required.
    const Bloco pagoEm31DeFevereiro{"10042014", "00000678", "90", "2014", "31022014", "00000678", "90", "02"};
    const Bloco pagoEmDataComLetra{"10042014", "00000678", "90", "2014", "0504201A", "00000678", "90", "02"};
    const Bloco pagoEmDataComBranco{"15032020", "00000100", "00", "2020", "0102 021", "00000000", "00", "02"};
    // A key is checked only over the columns its section uses. The payment's debtor "0001O2" is
    // quoted whole by TLF, but as "01O2" by IPTU, which reads columns 23 to 26. The kind of tax
    // must be two digits before it can mean another tax: were "O1" simply not equal to "01", the
    // payment would be skipped and lost without notice.
    const struct { S secao; QString linha; QString mensagem; } casos[] = {
        {S::Logradouros, Linha().em(1, "12A45678").em(9, "RUA B"), numero("I_IDLOGRADOURO (colunas 1-8)", "12A45678")},
        {S::Logradouros, Linha().em(1, "12      ").em(9, "RUA B"), numero("I_IDLOGRADOURO (colunas 1-8)", "12      ")},
        {S::Logradouros, Linha().em(1, "-0000012").em(9, "RUA B"), numero("I_IDLOGRADOURO (colunas 1-8)", "-0000012")},
        {S::Imoveis, Linha().em(1, imovel("0001")).em(180, "0000O007"), numero("I_IDLOGRADOURO (colunas 180-187)", "0000O007")},
        {S::Imoveis, Linha().em(1, imovel("0001")).em(285, "57000 12"), numero("CORRESPONDENCIA_CEP (colunas 285-292)", "57000 12")},
        {S::Imoveis, imovel("0001", "-04000"), numero("N_VVENAL (colunas 457-464)", "-0400000")},
        {S::Imoveis, imovel("0001", "004000", " 5"), numero("N_VVENAL (colunas 457-464)", "004000 5")},
        {S::Imoveis, imovel("0001", "0040.0"), numero("N_VVENAL (colunas 457-464)", "0040.000")},
        {S::ContribuintesImoveis, Linha().em(1, imovel("0001")).em(321, "123456789O1"), numero("CPF (colunas 321-331)", "123456789O1")},
        {S::ContribuintesImoveis, Linha().em(1, imovel("0001")).em(306, "12.345.678/00"), numero("CNPJ (colunas 306-319)", "12.345.678/00 ")},
        {S::ContribuintesTomadores, Linha().em(1, nota("TOMADOR")).em(123, "1234567800019X"),
         naoCnpj("CNPJ (colunas 123-136)", "1234567800019X")},
        {S::ContribuintesPrestadores, Linha().em(1, nota("TOMADOR")).em(307, "987654321 0"), numero("CPF (colunas 307-317)", "987654321 0")},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(421, "00000X"), numero("N_QUANTIDADE1 (colunas 421-426)", "00000X")},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(474, "0000030O"), numero("N_VSUBTOTAL1 (colunas 474-483)", "0000030O00")},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(1241, "3,33"), numero("N_ALIQUOTA (colunas 1241-1244)", "3,33")},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(472, " 5"), numero("N_TOTALNOTA (colunas 464-473)", "00000150 5")},
        {S::ContribuintesTLF, Linha().em(1, comercio("01", "000001")).em(92, "12345678OOO199"),
         naoCnpj("CNPJ (colunas 92-105)", "12345678OOO199")},
        {S::ITBI, debito("000555", "00001", {itbiComLetra}), numero("N_VALOR (colunas 22-31)", "00001O3456")},
        {S::TLF, debito("000777", "00001", {pagoComLetra}), numero("N_PAGAMENTO (colunas 67-76)", "0000O67890")},
        {S::ITBI, debito("000555", "00001", {pagoComLetra}), numero("N_PAGAMENTO (colunas 67-76)", "0000O67890")},
        {S::TLF, debito("000777", "00001", {anoComLetra}), "ANO (colunas 32-35): \"2O14\"" + anoErrado},
        {S::IPTU, debito("000123", "00002", {kAberto, anoZero}), "ANO (colunas 117-120): \"0000\"" + anoErrado},
        {S::ITBI, debito("000555", "00001", {anoZero}), "ANO (colunas 32-35): \"0000\"" + anoErrado},
        {S::TLF, debito("000777", "00001", {parcelaComLetra}), "PARCELA (colunas 94-95): \"O1\"" + parcelaErrada},
        {S::IPTU, debito("000123", "00001", {parcelaComLetra}), "PARCELA (colunas 94-95): \"O1\"" + parcelaErrada},
        {S::TLF, debito("000777", "00001", {negativo}), numero("N_VALOR (colunas 22-31)", "-000012345")},
        {S::IPTU, debito("000123", "00001", {decimaisComBranco}), numero("N_VALOR (colunas 22-31)", "00000123 5")},
        {S::TLF, debito("000777", "0000A", {kAberto}), numero("quantidade de parcelas (colunas 9-13)", "0000A")},
        {S::TLF, debito("000777", "-0001", {kAberto}), numero("quantidade de parcelas (colunas 9-13)", "-0001")},
        {S::TLF, debito("000777", "00001", {pagoEm31DeFevereiro}),
         "D_PAGAMENTO (colunas 59-66): \"31022014\" não é uma data do calendário."},
        {S::ITBI, debito("000555", "00001", {pagoEm31DeFevereiro}),
         "D_PAGAMENTO (colunas 59-66): \"31022014\" não é uma data do calendário."},
        {S::IPTU, debito("000123", "00001", {pagoEm31DeFevereiro}),
         "D_PAGAMENTO (colunas 59-66): \"31022014\" não é uma data do calendário."},
        {S::TLF, debito("000777", "00001", {pagoEmDataComLetra}),
         "D_PAGAMENTO (colunas 59-66): \"0504201A\" não é uma data (oito dígitos)."},
        {S::IPTU, debito("000777", "00001", {pagoEmDataComBranco}),
         "D_PAGAMENTO (colunas 59-66): \"0102 021\" não é uma data (oito dígitos)."},
        {S::BaixaIPTU, pagamento("20140231", "01", "0000011000", "0000001000"),
         "D_PAGAMENTO (colunas 1-8): \"20140231\" não é uma data do calendário."},
        {S::BaixaTLF, pagamento("20141305", "07", "0000011000", "0000000000"),
         "D_PAGAMENTO (colunas 1-8): \"20141305\" não é uma data do calendário."},
        {S::BaixaITBI, pagamento("20140231", "08", "0000011000", "0000001000"),
         "D_PAGAMENTO (colunas 1-8): \"20140231\" não é uma data do calendário."},
        {S::BaixaIPTU, pagamento("20140305", "01", "-000011000", "0000001000"), numero("N_PAGAMENTO (colunas 27-36)", "-000011000")},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "00000 1000"), numero("N_MULTA (colunas 37-46)", "00000 1000")},
        {S::BaixaITBI, pagamento("20140305", "08", "00000110.0", "0000001000"), numero("N_PAGAMENTO (colunas 27-36)", "00000110.0")},
        {S::BaixaIPTU, Linha().em(1, pagamento("20140305", "01", "0000011000", "0000001000")).em(11, "2O14"),
         "ANO (colunas 11-14): \"2O14\"" + anoErrado},
        {S::BaixaTLF, Linha().em(1, pagamento("20140305", "07", "0000011000", "0000001000")).em(11, "0000"),
         "ANO (colunas 11-14): \"0000\"" + anoErrado},
        {S::BaixaITBI, Linha().em(1, pagamento("20140305", "08", "0000011000", "0000001000")).em(11, "0000"),
         "ANO (colunas 11-14): \"0000\"" + anoErrado},
        {S::BaixaIPTU, Linha().em(1, pagamento("20140305", "02", "0000011000", "0000001000")).em(17, "O1"),
         "PARCELA (colunas 17-18): \"O1\"" + parcelaErrada},
        // a due or emission date holding a character no date holds: no empty date, damage
        {S::TLF, debito("000777", "00001", {Bloco{"1503202X", "00000100", "00", "2020", "", "00000000", "00", "01"}}),
         "D_VENCIMENTO (colunas 14-21): \"1503202X\"" + naoData},
        {S::IPTU, debito("000123", "00002", {kAberto, Bloco{"1003\t014", "00000100", "00", "2020", "", "", "", "02"}}),
         "D_VENCIMENTO (colunas 99-106): \"1003<TAB>014\"" + naoDataComTab},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(375, "0503\t014"), "D_EMISSAO (colunas 375-382): \"0503<TAB>014\"" + naoDataComTab},
        // a kind that is no two digits is no other tribute
        {S::BaixaIPTU, pagamento("20140305", "O1", "0000011000", "0000001000"),
         "tipo de tributo (colunas 9-10): \"O1\" não é um tipo de tributo (dois algarismos)."},
        {S::BaixaTLF, pagamento("20140305", "7 ", "0000011000", "0000001000"),
         "tipo de tributo (colunas 9-10): \"7 \" não é um tipo de tributo (dois algarismos)."},
        {S::BaixaITBI, pagamento("20140305", " 8", "0000011000", "0000001000"),
         "tipo de tributo (colunas 9-10): \" 8\" não é um tipo de tributo (dois algarismos)."},
        // keys are digits: one with a letter finds no row and must not become a new one
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000", "0001O2"), numero("IDINSCRICAO (colunas 21-26)", "0001O2")},
        {S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000", "0001O2"), numero("IDIMOVEL (colunas 23-26)", "01O2")},
        {S::BaixaITBI, pagamento("20140305", "08", "0000011000", "0000001000", "00012-"), numero("IDITBI (colunas 21-26)", "00012-")},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000", "0001 2"), numero("IDINSCRICAO (colunas 21-26)", "0001 2")},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000", "  7 77"), numero("IDINSCRICAO (colunas 21-26)", "  7 77")},
        {S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000", "   2 3"), numero("IDIMOVEL (colunas 23-26)", " 2 3")},
        {S::TLF, debito("0007O7", "00001", {kAberto}), numero("IDINSCRICAO (colunas 3-8)", "0007O7")},
        {S::ITBI, debito("00O555", "00001", {kAberto}), numero("IDITBI (colunas 3-8)", "00O555")},
        {S::IPTU, debito("0001 3", "00001", {kAberto}), numero("IDIMOVEL (colunas 5-8)", "01 3")},
        {S::Imoveis, imovel("00O1"), numero("IDIMOVEL (colunas 362-365)", "00O1")},
        {S::Notas, Linha().em(1, nota("TOMADOR")).em(176, "0000A1"), numero("IDNOTA (colunas 176-181)", "0000A1")},
        {S::InscricaoTLF, comercio("01", "00001O"), numero("IDINSCRICAO (colunas 160-165)", "00001O")},
        {S::InscricaoTLF, comercio("01", "000001", "0.01"), numero("IDIMOVEL (colunas 278-281)", "0.01")},
        // a payment line that ends before its kind is no payment of another tribute
        {S::BaixaIPTU, "20140306", "a linha tem 8 colunas e termina antes de tipo de tributo (colunas 9-10)."},
        {S::BaixaTLF, "20140306", "a linha tem 8 colunas e termina antes de tipo de tributo (colunas 9-10)."},
        {S::BaixaITBI, "20140306  ", "tipo de tributo (colunas 9-10) está em branco."},
        // a taxpayer line that ends before the first field of its section's record holds none
        {S::ContribuintesPrestadores, Linha().em(1, nota("TOMADOR")).ate(150),
         "a linha tem 150 colunas e termina antes de CONTRIBUINTE (colunas 182-221), o primeiro campo do registro."},
        {S::ContribuintesTLF, Linha().em(1, comercio("01", "000001")).ate(60),
         "a linha tem 60 colunas e termina antes de TIPO (coluna 89), o primeiro campo do registro."},
        {S::ContribuintesImoveis, QStringLiteral("0001"),
         "a linha tem 4 colunas e termina antes de CONTRIBUINTE (colunas 13-42), o primeiro campo do registro."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensagemDe(c.secao, c.linha), c.mensagem) << imports::declaracao(c.secao).legenda.toStdString() << ": "
                                                            << c.linha.left(40).toStdString();
}

// What the layouts allow stays read: the single payment's instalment "00", amounts and keys padded with blanks on
// their left, blank fields that read 0, the marks for no payment date.
TEST(LinhasImportacaoEspecial, DigitsPaddedWithBlanksAndTheSinglePaymentAreRead)
{
    // The instalment "00" is that of a debt paid at once and is a real value, unlike a blank one,
    // which is refused. The amount "     123" with "45" reads 123.45, and the paid amount of ten
    // blanks reads 0.00, which is accepted because the payment date is the mark for none.
    const Bloco unica{"10032014", "     123", "45", "2014", "00000000", "        ", "  ", "00"};
    const Bloco pagoSemData{"10032014", "00000123", "45", "2014", "30121899", "00000000", "00", "00"};
    const Bloco pagoEmBranco{"10032014", "00000123", "45", "2014", "        ", "        ", "  ", "01"};
    const Registro tlf = um(S::TLF, debito("000777", "00001", {unica}));
    EXPECT_EQ(tlf.texto("PARCELA"), QStringLiteral("00"));
    EXPECT_EQ(tlf.valor("N_VALOR"), QStringLiteral("123.45"));
    EXPECT_EQ(tlf.valor("N_PAGAMENTO"), QStringLiteral("0.00"));
    EXPECT_TRUE(tlf["D_PAGAMENTO"].isNull());
    EXPECT_TRUE(um(S::ITBI, debito("000555", "00001", {pagoSemData}))["D_PAGAMENTO"].isNull());
    EXPECT_TRUE(um(S::IPTU, debito("000123", "00001", {pagoEmBranco}))["D_PAGAMENTO"].isNull());
    EXPECT_EQ(um(S::IPTU, debito("000123", "    1", {pagoSemData})).texto("PARCELA"), QStringLiteral("00"));

    // The total "     11000" fills its ten columns with blanks in place of zeros and still reads
    // 110.00, the last two digits being cents.
    const Registro unicaPaga = um(S::BaixaIPTU, Linha().em(1, pagamento("20140305", "01", "     11000", "      1000")).em(17, "00"));
    EXPECT_EQ(unicaPaga.texto("PARCELA"), QStringLiteral("00"));
    EXPECT_EQ(unicaPaga.valor("N_PAGAMENTO"), QStringLiteral("110.00"));
    EXPECT_EQ(unicaPaga.valor("N_MULTA"), QStringLiteral("10.00"));
    // The empty day 30/12/1899 as the payments file writes it, year first. It must act like the
    // date of zeros: no payment date, and a due date that keeps that day.
    const Registro semData = um(S::BaixaTLF, pagamento("18991230", "07", "0000011000", "0000000000"));
    EXPECT_TRUE(semData["D_PAGAMENTO"].isNull());
    EXPECT_EQ(semData["D_VENCIMENTO"].toDate(), QDate(1899, 12, 30));

    // The value is "  4000" followed by "00", so the field is "  400000" and reads 4000.00, stored
    // as 6540.00 like the one padded with zeros. A blank postal code is not refused and becomes
    // 00000-000, and the blank street key below reads 0, whereas the streets file refuses a blank
    // key because there it names the row.
    const Registro imovelComBrancos = um(S::Imoveis, Linha().em(1, imovel("0001", "  4000")).em(180, "       7").em(285, "        "));
    EXPECT_EQ(imovelComBrancos.valor("N_VVENAL"), QStringLiteral("6540.00"));
    EXPECT_EQ(imovelComBrancos["I_IDLOGRADOURO"].toInt(), 7);
    EXPECT_EQ(imovelComBrancos.texto("CORRESPONDENCIA_CEP"), QStringLiteral("00000-000"));
    EXPECT_EQ(um(S::Imoveis, Linha().em(1, imovel("0001")).em(180, "        "))["I_IDLOGRADOURO"].toInt(), 0);
    const Registro dono = um(S::ContribuintesImoveis, Linha().em(1, imovel("0001")).em(321, "   45678901"));
    EXPECT_EQ(dono.texto("CPF"), QStringLiteral("000.456.789-01"));

    // A rate of "  33" is 0.33 and not 33, as the last two columns are always the decimals. The
    // total is written over only in its whole part, so the "00" at column 472 still completes it.
    const Registro n = um(S::Notas, Linha().em(1, nota("TOMADOR")).em(421, "     2").em(464, "     150").em(1241, "  33"));
    EXPECT_EQ(n.valor("N_QUANTIDADE1"), QStringLiteral("2.00"));
    EXPECT_EQ(n.valor("N_TOTALNOTA"), QStringLiteral("150.00"));
    EXPECT_EQ(n.valor("N_ALIQUOTA"), QStringLiteral("0.33"));
    const Registro semQuantidade = um(S::Notas, Linha().em(1, nota("TOMADOR")).em(421, "      ").em(474, "          "));
    EXPECT_EQ(semQuantidade.valor("N_QUANTIDADE1"), QStringLiteral("0.00"));
    EXPECT_EQ(semQuantidade.valor("N_VSUBTOTAL1"), QStringLiteral("0.00"));
}

// A blank line of the payments or the streets file is no record and no damage: passed over with its reason, the
// lines around it read. A line cut after some characters is still refused (above).
TEST(LinhasImportacaoEspecial, ABlankPaymentOrStreetLineIsPassedOver)
{
    const struct { S secao; QString antes, depois; } casos[] = {
        {S::BaixaIPTU, pagamento("20140305", "01", "0000011000", "0000001000"), pagamento("20140306", "02", "0000011000", "0000001000")},
        {S::BaixaTLF, pagamento("20140305", "07", "0000011000", "0000001000"), pagamento("20140306", "07", "0000011000", "0000001000")},
        {S::BaixaITBI, pagamento("20140305", "08", "0000011000", "0000001000"), pagamento("20140306", "08", "0000011000", "0000001000")},
        {S::Logradouros, Linha().em(1, "00000012").em(9, "RUA A"), Linha().em(1, "00000013").em(9, "RUA B")},
    };
    for (const auto& c : casos) {
        // Both forms of a blank line are tried: the empty one and one of 60 blanks, the full width
        // that pagamento() gives a line. The second must not be refused for its blank kind of tax,
        // although a line of a date and two blanks is.
        for (const QString& branca : {QString(), QString(60, u' ')}) {
            // The same reader takes the line before, the blank one and the line after, because the
            // skip must leave nothing behind: the next payment has to be read as if the blank line
            // were not there. The reason is asked for right after the blank line, before another
            // line is read.
            LinhasDaSecao leitor(c.secao, {});
            try {
                EXPECT_EQ(leitor.registros(c.antes).size(), 1);
                EXPECT_TRUE(leitor.registros(branca).isEmpty());
                EXPECT_EQ(leitor.pulo(), QStringLiteral("linha em branco"));
                EXPECT_EQ(leitor.registros(c.depois).size(), 1);
            } catch (const fw::Error& e) {
                ADD_FAILURE() << imports::declaracao(c.secao).legenda.toStdString() << ": " << e.message().toStdString();
            }
        }
    }
}

// An empty line of the property register holds no owner: skipped, its number used up, so that owners and
// A blank line of one blank between taxpayers cuts no field: it is skipped as an empty one is.
TEST(LinhasImportacaoEspecial, ABlankLineOfOneBlankIsNoCutTaxpayer)
{
    // Only the sections of the invoices and of the shops are tried, the ones that skip a line by
    // its first two columns. A line of one blank is shorter than that test's two columns, so it
    // could be mistaken for one cut inside a field; it counts as beginning with two blanks.
    for (const S secao : {S::ContribuintesTomadores, S::ContribuintesPrestadores, S::Notas, S::ContribuintesTLF, S::InscricaoTLF}) {
        LinhasDaSecao leitor(secao, {});
        try {
            EXPECT_TRUE(leitor.registros(QStringLiteral(" ")).isEmpty());
            EXPECT_EQ(leitor.pulo(), QStringLiteral("linha vazia ou começada por dois brancos (colunas 1-2)"));
        } catch (const fw::Error& e) {
            ADD_FAILURE() << imports::declaracao(secao).legenda.toStdString() << ": " << e.message().toStdString();
        }
    }
}

// properties of the lines after it stay paired.
TEST(LinhasImportacaoEspecial, AnEmptyPropertyLineGivesNoOwner)
{
    // Two blank lines, one empty and one of 40 blanks, stand between two properties. They give no
    // owner, yet each uses up a number, so with a start of 100 the fourth line gives 104 to its
    // owner and to its property. Skipping them without counting would give 102 on one side only.
    const QStringList arquivo{imovel("0001"), "", QString(40, u' '), imovel("0004")};
    imports::NumerosIniciais iniciais;
    iniciais.imoveis = 100;
    LinhasDaSecao donos(S::ContribuintesImoveis, iniciais);
    EXPECT_EQ(donos.registros(arquivo[0]).size(), 1);
    EXPECT_TRUE(donos.registros(arquivo[1]).isEmpty());
    EXPECT_EQ(donos.pulo(), QStringLiteral("linha em branco"));
    EXPECT_TRUE(donos.registros(arquivo[2]).isEmpty());
    const auto quarto = donos.registros(arquivo[3]);
    // Stops the test here if the row is missing, as the next line takes the first element without
    // asking whether there is one.
    ASSERT_EQ(quarto.size(), 1);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the expression into two arguments of EXPECT_EQ.
    EXPECT_EQ((Registro{S::ContribuintesImoveis, quarto[0]}["I_IDCONTRIBUINTE"].toInt()), 104);
    const auto imoveis = le(S::Imoveis, arquivo, iniciais);
    EXPECT_TRUE(imoveis[1].isEmpty());
    EXPECT_EQ(imoveis[3][0]["I_IDCONTRIBUINTE"].toInt(), 104);
}

// How a line of a Windows-1252 file is read, decided from all its signs at once: the bytes each encoding holds, the
// fields each reading keeps at their columns (numbers full, the record's width as the file's other lines give it,
// nothing past its end), the letters and symbols of the UTF-8 reading (written as their words' are, or against them),
// the file's other lines. Lines read first, then the refused ones: a UTF-8 line among Windows-1252 ones, a line whose
// signs disagree, bytes of another code page, a tab for blanks, a tab after which nothing shows where the fields
// begin.
TEST(LinhasImportacaoEspecial, ALineIsReadAsAllItsSignsDecide)
{
    using C = imports::ComoLer::Codificacao;
    using T = imports::ComoLer::Tabulacao;
    const auto emUtf8 = [](const QString& l) { return l.toUtf8(); };
    // The text is written with one byte for each character, so a line's length in bytes is its
    // length in columns. Old mojibake is made the same way: "Ã©" encoded in Windows-1252 gives the
    // two bytes that are "é" in UTF-8, which is exactly what makes these lines hard to tell apart.
    const auto em1252 = [](const QString& l) { return fw::win1252::encode(l); };
    const auto emCp850 = [](const QString& l) { return imports::testing::gerado::emCp850(l); };
    // Lays out a street line of the record's full width, 71 columns, with the district at 42. A
    // larger width adds padding after the record. The accented letters count as one column each
    // here, so encoding the result in UTF-8 makes the line longer in bytes than in columns.
    const auto rua = [](const QString& nome, const QString& bairro, int largura = 71) -> QString {
        return Linha().em(1, "00000008").em(9, nome).em(42, bairro).ate(largura);
    };
    const auto semBrancosNoFim = [](QString l) {
        while (l.endsWith(u' ')) l.chop(1);
        return l;
    };
    // Fills the district to its last column, so that there are no blanks at the end to hide a
    // difference in length. With SÃO written in UTF-8 the line has 72 bytes for 71 columns: read
    // as Windows-1252 it would run one column past its record, and only the UTF-8 reading fits.
    const QString bairroCheio = QStringLiteral("CONJUNTO RESIDENCIAL SAO JORGE");  // columns 42-71
    const QString lojaSemImovel = Linha().em(1, "01").em(89, "2").em(92, "12345678000199").em(160, "000001")
                                      .em(174, QStringLiteral("LOJA DO JOSÃ©"));
    const QString imovelDe520 = Linha().em(1, imovel("0001")).ate(520);
    // Two different statements about the file. The empty optional says that the other lines give
    // no sign of their length; 0 says that they are whole and end exactly with the record, with no
    // padding after it. A reading must not treat the first as if it were the second.
    const std::optional<int> semIndicio, inteiras = 0;
    // Groups the sections that read the same kind of line. Every section of a group must reach the
    // same decision, or a name would be stored in one encoding as a taxpayer and refused or
    // changed in the row that refers to it.
    const QList<S> donoEImovel{S::ContribuintesImoveis, S::Imoveis}, notas{S::ContribuintesTomadores, S::ContribuintesPrestadores, S::Notas},
        comercios{S::ContribuintesTLF, S::InscricaoTLF}, ruas{S::Logradouros};
    const struct {
        const char* caso;
        QList<S> secoes;
        QByteArray bytes;
        // Counts the columns that the file's lines have beyond the record. A street of 100 columns
        // with a record of 71 leaves 29, and a property line of 520 with a record ending at 513
        // leaves 7. Without this number a padded line that has lost blanks to a tab could look
        // like a whole one.
        std::optional<int> alemDoRegistro;  // what the file's other lines say
        // Bytes that are valid UTF-8 do not settle the matter alone. An old register's "JOSÃ©" in
        // a full-width line stays Windows-1252, as its fields are at their columns only when each
        // byte is one column. When the signs contradict each other, as in a trimmed line holding
        // both "JOSÃ©" and "1Â°", the answer is Indecisa and not a guess.
        C codificacao;
        // Tells a tab that stands for one character from one that replaced several blanks. In the
        // street "RUA A" four tabs take the place of 27 blanks from column 14: with stops every
        // eight columns they reach column 40, and the blank left at 41 brings the district back to
        // 42. Where the line is trimmed, too little is left to decide and the answer is Indecisa.
        T tabulacao = T::Nenhuma;
        // Counted from 1, while replace() counts from 0, so a tab put at index 13 is expected at
        // column 14. It stays 0 where no tab needs a decision, which includes a tab that does no
        // harm, such as the one inside the last field, between VILA and NOVA.
        int coluna = 0;  // of the tab
        // Passed on to comoLer() as a sign about the whole file, and it does not decide alone.
        // With it set, a trimmed "RUA JOSé" is read as UTF-8 in spite of its small letter, but a
        // full-width "RUA JOSÃ©" is still Windows-1252, because its district is at column 42 only
        // in that reading.
        bool emUtf8 = false;  // the file's bytes are UTF-8 throughout
    } casos[] = {
        // read as Windows-1252
        {"owner with old mojibake", donoEImovel, em1252(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÃ© DA SILVA"))),
         semIndicio, C::Windows1252},
        {"owner with a no-break space after É", donoEImovel,
         em1252(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ\u00a0DA SILVA"))), semIndicio, C::Windows1252},
        {"taker with old mojibake", notas, em1252(Linha().em(1, nota(QStringLiteral("JOSÃ© DA SILVA")))), semIndicio, C::Windows1252},
        {"shop with old mojibake", comercios, em1252(Linha().em(1, comercio("01", "000001")).em(174, QStringLiteral("LOJA DO JOSÃ©"))),
         semIndicio, C::Windows1252},
        {"street with old mojibake", ruas, em1252(rua(QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO")), semIndicio, C::Windows1252},
        {"street with É and a no-break space, trimmed", ruas,
         em1252(Linha().em(1, "00000008").em(9, QStringLiteral("RUA JOSÉ\u00a0"))), semIndicio, C::Windows1252},
        {"street with old mojibake, its district full", ruas, em1252(rua(QStringLiteral("RUA JOSÃ© DA SILVA"), bairroCheio)),
         semIndicio, C::Windows1252},
        {"street with old mojibake, trimmed", ruas, em1252(semBrancosNoFim(rua(QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO"))),
         semIndicio, C::Windows1252},
        {"street with old mojibake, whole and a blank more", ruas,
         em1252(rua(QStringLiteral("RUA JOSÃ© DA SILVA"), "CENTRO") + " "), semIndicio, C::Windows1252},
        {"street of IRMÃ and a no-break space, trimmed", ruas,
         em1252(Linha().em(1, "00000008").em(9, QStringLiteral("RUA IRMÃ\u00a0DULCE"))), semIndicio, C::Windows1252},
        {"shop with old mojibake, no property code", comercios, em1252(lojaSemImovel), semIndicio, C::Windows1252},
        {"whole street of an old register's SÃ£O, whole lines", ruas, em1252(rua(QStringLiteral("RUA SÃ£O JORGE"), "CENTRO")),
         inteiras, C::Windows1252},
        {"whole street of an old register's SÃ£O, alone", ruas, em1252(rua(QStringLiteral("RUA SÃ£O JORGE"), "CENTRO")),
         semIndicio, C::Windows1252},
        {"owner with a tab in the name, the numbers after it in place", donoEImovel,
         em1252(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ\tDA CONCEIÇÃO"))), semIndicio, C::Windows1252,
         T::Caractere, 17},
        {"IPTU debt with a tab in its due date, whole lines", {S::IPTU},
         em1252(QString(debito("000123", "00001", {kAberto})).replace(17, 1, "\t")), inteiras, C::Windows1252, T::Caractere, 18},
        {"street with a tab in its district", ruas, em1252(rua("RUA B", "VILA\tNOVA")), semIndicio, C::Windows1252},
        {"payment padded with a tab after its last field", {S::BaixaIPTU},
         em1252(Linha().em(1, pagamento("20140305", "01", "0000011000", "0000001000")).em(50, "\t")), semIndicio, C::Windows1252},
        {"street with a tab one column wide", ruas, em1252(rua("RUA BELA", "CENTRO").replace(15, 1, "\t")), semIndicio, C::Windows1252},
        // written in UTF-8 among Windows-1252 lines
        {"owner in UTF-8", donoEImovel, emUtf8(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ DA CONCEIÇÃO"))),
         semIndicio, C::Utf8},
        {"owner in UTF-8, one letter", donoEImovel, emUtf8(Linha().em(1, imovel("0002")).em(13, QStringLiteral("JOÃO DÁVILA"))),
         semIndicio, C::Utf8},
        {"taker in UTF-8", notas, emUtf8(Linha().em(1, nota(QStringLiteral("JOSÉ")))), semIndicio, C::Utf8},
        {"taker in UTF-8 whose city ends in à where its field does, the state GO after it", notas,
         emUtf8(Linha().em(1, nota(QStringLiteral("JOSÉ"))).em(111, QStringLiteral("Farmácia à")).em(121, "GO")), semIndicio, C::Utf8},
        {"taker in UTF-8, an old register's bend of two small letters in a word of capitals", notas,
         em1252(Linha().em(1, nota(QStringLiteral("CONCEIÃ§Ã£O")))), semIndicio, C::Windows1252},
        {"shop in UTF-8", comercios, emUtf8(Linha().em(1, comercio("01", "000001")).em(174, QStringLiteral("LOJA DO JOSÉ"))),
         semIndicio, C::Utf8},
        {"street in UTF-8", ruas, emUtf8(rua(QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ"))), semIndicio, C::Utf8},
        {"street in UTF-8, one letter", ruas, emUtf8(rua(QStringLiteral("RUA DA SÉ"), "CENTRO")), semIndicio, C::Utf8},
        {"street in UTF-8, its district full", ruas, emUtf8(rua("RUA DAS FLORES", QStringLiteral("CONJUNTO RESIDENCIAL SÃO JORGE"))),
         semIndicio, C::Utf8},
        {"street in UTF-8, trimmed", ruas, emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA SÃO JOÃO"), QStringLiteral("SÃO JOSÉ")))),
         semIndicio, C::Utf8},
        {"street in UTF-8 in small letters, trimmed", ruas,
         emUtf8(semBrancosNoFim(rua(QStringLiteral("Rua da Sé"), QStringLiteral("Água Branca")))), semIndicio, C::Utf8},
        {"street in UTF-8 with an ordinal, trimmed", ruas, emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA 1º DE MAIO"), "CENTRO"))),
         semIndicio, C::Utf8},
        {"street in UTF-8 with a degree sign, trimmed", ruas, emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA 1° DE MAIO"), "CENTRO"))),
         semIndicio, C::Utf8},
        {"street in UTF-8 with an en dash", ruas, emUtf8(rua(QStringLiteral("RUA A – TRECHO 2"), "CENTRO")), semIndicio, C::Utf8},
        {"street in UTF-8 with a no-break space", ruas, emUtf8(rua(QStringLiteral("RUA JOSE\u00a0BONIFACIO"), "CENTRO")),
         semIndicio, C::Utf8},
        {"street in UTF-8 with an arrow", ruas, emUtf8(rua(QStringLiteral("RUA SÃO JOÃO → CENTRO"), "CENTRO")), semIndicio, C::Utf8},
        {"street in UTF-8 with a zero-width space", ruas, emUtf8(rua(QStringLiteral("RUA\u200bSÃO JOÃO"), "CENTRO")), semIndicio,
         C::Utf8},
        {"street in UTF-8, its accents decomposed", ruas, emUtf8(rua(QStringLiteral("RUA SA\u0303O JOA\u0303O"), "CENTRO")),
         semIndicio, C::Utf8},
        {"street in UTF-8 of Í and Á, bytes Windows-1252 lacks", ruas,
         emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA DO ÍNDIO"), QStringLiteral("ÁGUA BRANCA")))), semIndicio, C::Utf8},
        {"owner in UTF-8 with an arrow", donoEImovel, emUtf8(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSÉ → FILHO"))),
         semIndicio, C::Utf8},
        {"shop in UTF-8 with a degree sign, no property code", comercios,
         emUtf8(Linha().em(1, "01").em(89, "2").em(92, "12345678000199").em(160, "000001").em(174, QStringLiteral("LOJA 1° ANDAR"))),
         semIndicio, C::Utf8},
        // signs against each other, or no byte read by either encoding
        {"street holding an old register's JOSÃ© and 1Â°", ruas,
         em1252(semBrancosNoFim(rua(QStringLiteral("RUA JOSÃ© 1Â° ANDAR"), "CENTRO"))), semIndicio, C::Indecisa},
        {"owner of old mojibake written in UTF-8", donoEImovel,
         emUtf8(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSé 1° ANDAR"))), semIndicio, C::Indecisa},
        {"street in a DOS code page", ruas, QByteArray("00000008RUA DA CONCEI\x80\xC7\x8D" "O"), semIndicio, C::Nenhuma},
        // tabs that take the fields out of their columns, or after which nothing shows where they begin
        {"street padded to 100 columns, tabs for the blanks before its district", ruas,
         em1252(rua("RUA A", "CENTRO", 100).replace(13, 27, "\t\t\t\t")), 29, C::Windows1252, T::NoLugarDeBrancos, 14},
        {"property of 520 columns, its leading blanks a tab", donoEImovel, em1252("\t" + imovelDe520.mid(8)), 7, C::Windows1252,
         T::NoLugarDeBrancos, 1},
        {"property, its leading blanks a tab, the file saying nothing", donoEImovel, em1252("\t" + imovelDe520.mid(8)), semIndicio,
         C::Windows1252, T::NoLugarDeBrancos, 1},
        {"trimmed street, tabs for the blanks before its district", ruas,
         em1252(semBrancosNoFim(rua("RUA A", "CENTRO")).replace(13, 27, "\t\t\t\t")), semIndicio, C::Windows1252, T::Indecisa, 14},
        {"trimmed street, a tab for one blank, its district at its column", ruas,
         em1252(semBrancosNoFim(rua("RUA A", "CENTRO")).replace(13, 1, "\t")), semIndicio, C::Windows1252, T::Indecisa, 14},
        // a whole line with a tab for one blank: its district begins at its own column only with the tab one column
        {"street with a tab for one blank, whole lines that padding may follow", ruas,
         em1252(rua("RUA A", "CENTRO").replace(13, 1, "\t")), inteiras, C::Windows1252, T::Caractere, 14},
        {"street with a tab for one blank, the file saying nothing", ruas, em1252(rua("RUA A", "CENTRO").replace(13, 1, "\t")),
         semIndicio, C::Windows1252, T::Caractere, 14},
        {"street of RUA<TAB>DAS FLORES written whole", ruas, em1252(rua("RUA\tDAS FLORES", "CENTRO")), inteiras, C::Windows1252,
         T::Caractere, 12},
        {"street with a tab among the digits of its key", ruas, em1252(rua("RUA A", "CENTRO").replace(4, 1, "\t")), semIndicio,
         C::Windows1252, T::Caractere, 5},
        {"debt with a tab in its instalment", {S::TLF}, em1252(QString(debito("000123", "00001", {kAberto})).replace(94, 1, "\t")),
         semIndicio, C::Windows1252, T::Caractere, 95},
        // UTF-8 words of mixed case, a blank left out: the accent is written as its word's letters
        {"street in UTF-8 of JoséDe, trimmed", ruas, emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA JoséDe Alencar"), "Centro"))),
         inteiras, C::Utf8},
        {"street in UTF-8 of SãoPaulo, trimmed", ruas, emUtf8(semBrancosNoFim(rua("RUA DAS FLORES", QStringLiteral("Jardim SãoPaulo")))),
         inteiras, C::Utf8},
        // É and a no-break space, whose bytes read as UTF-8 "ɠ", a letter of another alphabet
        {"street of É and a no-break space, whole", ruas, em1252(rua(QStringLiteral("RUA JOSÉ\u00a0BONIFACIO"), "CENTRO")),
         semIndicio, C::Windows1252},
        // code page 850: read as Windows-1252, a symbol inside a word
        {"owner in code page 850", donoEImovel, QByteArray(imovelDe520.toLatin1()).replace(12, 17, "JO\xC7O DA CONCEI\x80\xC7O"),
         semIndicio, C::OutraPagina},
        // code page 850's "Ã" is Windows-1252's "Ç": a sign only where no Portuguese word has a "Ç"
        {"street in code page 850 of SÃO", ruas, QByteArray(rua("RUA S_O JOSE", "CENTRO").toLatin1()).replace(13, 1, "\xC7"),
         semIndicio, C::OutraPagina},
        {"street in code page 850 of MÃE and GUIMARÃES", ruas,
         QByteArray(rua("RUA M_E GUIMAR_ES", "CENTRO").toLatin1()).replace(13, 1, "\xC7").replace(22, 1, "\xC7"), semIndicio,
         C::OutraPagina},
        {"street in code page 850 of JOÃO alone, as POÇO is", ruas,
         QByteArray(rua("RUA JO_O", "CENTRO").toLatin1()).replace(14, 1, "\xC7"), semIndicio, C::Windows1252},
        {"street of LANÇA, FORÇA, CALÇA, DESÇO and a cut CONSTRUÇ", ruas,
         em1252(rua(QStringLiteral("LANÇA FORÇA CALÇA DESÇO CONSTRUÇ"), "CENTRO")), semIndicio, C::Windows1252},
        // code page 850 whose Windows-1252 reading is letters, or a symbol not between two letters: one measure for
        // every reading finds the case, the letters Portuguese lacks, the symbol beginning a word
        {"street in code page 850 of VITÓRIA", ruas, emCp850(rua(QStringLiteral("RUA VITÓRIA"), "CENTRO")), semIndicio, C::OutraPagina},
        {"owner in code page 850 of ANTÔNIO ARAÚJO", donoEImovel,
         emCp850(Linha().em(1, imovel("0001")).em(13, QStringLiteral("ANTÔNIO ARAÚJO"))), semIndicio, C::OutraPagina},
        {"street in code page 850 of ÁGUA BRANCA", ruas, emCp850(rua("RUA B", QStringLiteral("ÁGUA BRANCA"))), semIndicio, C::OutraPagina},
        {"street in code page 850 of LUÍS CAMÕES", ruas, emCp850(rua(QStringLiteral("RUA LUÍS CAMÕES"), "CENTRO")), semIndicio,
         C::OutraPagina},
        {"street in code page 850 of Rua São João", ruas, emCp850(rua(QStringLiteral("Rua São João"), "Centro")), semIndicio,
         C::OutraPagina},
        {"owner in code page 850 of MARIA DA GLÓRIA", donoEImovel,
         emCp850(Linha().em(1, imovel("0001")).em(13, QStringLiteral("MARIA DA GLÓRIA"))), semIndicio, C::OutraPagina},
        {"street in code page 850 of ÂNGELO", ruas, emCp850(rua(QStringLiteral("RUA ÂNGELO"), "CENTRO")), semIndicio, C::OutraPagina},
        // an old register's bend beside a real accent, in one Windows-1252 line
        {"street of an old register's CONCEIÃ§Ã£O, its district SÃO JOSÉ", ruas,
         em1252(rua(QStringLiteral("CONCEIÃ§Ã£O"), QStringLiteral("SÃO JOSÉ"))), semIndicio, C::Windows1252},
        // a UTF-8 file, trimmed, a small é typed in a word of capitals: its district stands at its column only so
        {"street in a UTF-8 file of RUA JOSé, trimmed", ruas, emUtf8(semBrancosNoFim(rua(QStringLiteral("RUA JOSé"), "CENTRO"))),
         semIndicio, C::Utf8, T::Nenhuma, 0, true},
        // ... and its mirror: a file whose bytes are UTF-8, its lines measured as Windows-1252, an old register's bend
        // whose district stands at its column only as Windows-1252
        {"street of an old register's RUA JOSÃ©, whole, in a file of UTF-8 bytes", ruas,
         em1252(rua(QStringLiteral("RUA JOSÃ©"), "CENTRO")), semIndicio, C::Windows1252, T::Nenhuma, 0, true},
        // code page 850's letters whose Windows-1252 reading is a sign (a no-break space, a middle dot, an ellipsis, a
        // yen sign): told as code page 850, never stored as that sign
        {"street in code page 850 of Rua Goiás", ruas, emCp850(rua(QStringLiteral("Rua Goiás"), "Centro")), semIndicio, C::OutraPagina},
        {"street in code page 850 of Av. Paraná", ruas, emCp850(rua(QStringLiteral("Av. Paraná"), "Centro")), semIndicio,
         C::OutraPagina},
        {"street in code page 850 of Farmácia Central", ruas, emCp850(rua(QStringLiteral("Farmácia Central"), "Centro")),
         semIndicio, C::OutraPagina},
        {"street in code page 850 of RUA À DIREITA", ruas, emCp850(rua(QStringLiteral("RUA À DIREITA"), "CENTRO")), semIndicio,
         C::OutraPagina},
        {"street in code page 850 of Loja à Beira Rio", ruas, emCp850(rua(QStringLiteral("Loja à Beira Rio"), "Centro")),
         semIndicio, C::OutraPagina},
        {"owner in code page 850 of MUÑOZ", donoEImovel,
         emCp850(Linha().em(1, imovel("0001")).em(13, QStringLiteral("JOSE MUÑOZ"))), semIndicio, C::OutraPagina},
        // no reading makes it a register's text: a DOS form's box lines, a Mac's letters
        // (a DOS form's line where a form draws it: the line is code page 850's)
        {"street of a DOS form's QD 3─LT 4", ruas, QByteArray(rua("QD 3_LT 4", "CENTRO").toLatin1()).replace(12, 1, "\xC4"),
         semIndicio, C::OutraPagina},
        {"street of a Mac's Rua São João", ruas,
         QByteArray(rua("Rua S_o Jo_o", "Centro").toLatin1()).replace(13, 1, "\x8B").replace(18, 1, "\x8B"), semIndicio,
         C::SemLeitura},
        {"street of a Mac's SÃO JOSÉ", ruas, QByteArray(rua("S_O JOS_", "CENTRO").toLatin1()).replace(9, 1, "\xCC").replace(15, 1, "\x83"),
         semIndicio, C::SemLeitura},
        {"owner of a Mac's CONCEIÇÃO", donoEImovel,
         QByteArray(QString(Linha().em(1, imovel("0001")).em(13, "MARIA DA CONCEI__O")).toLatin1()).replace(27, 2, "\x82\xCC"),
         semIndicio, C::SemLeitura},
        // Windows-1252's curly quotes, as Word and Excel write them
        {"street of Rua “das Flores”", ruas, em1252(rua(QStringLiteral("Rua “das Flores”"), "Centro")), semIndicio, C::Windows1252},
        {"owner of Escola “Padre Anchieta”", donoEImovel,
         em1252(Linha().em(1, imovel("0001")).em(13, QStringLiteral("Escola “Padre Anchieta”"))), semIndicio, C::Windows1252},
    };
    for (const auto& c : casos) {
        for (const S secao : c.secoes) {
            // Each section gets a new reader and the line as raw bytes, since the decision has to
            // be made before there is any text for registros() to read. The braces put the number
            // of columns past the record into the signs about the file.
            const imports::ComoLer como = LinhasDaSecao(secao, {}).comoLer(c.bytes, {c.alemDoRegistro}, c.emUtf8);
            // Names the case and the section in each failure. Without the section, a case run for
            // three of them would not show which one decided differently.
            const std::string onde = std::string(c.caso) + ", " + imports::declaracao(secao).legenda.toStdString();
            EXPECT_EQ(como.codificacao, c.codificacao) << onde;
            EXPECT_EQ(como.tabulacao, c.tabulacao) << onde;
            EXPECT_EQ(como.colunaDaTabulacao, c.coluna) << onde;
        }
    }
    // an editor expanded the tabs of a line whose owner's name held them: no tab is left, its fields stand 12 columns
    // right of the one width the file's other lines share; lines of several widths tell nothing
    const QString nomeComTabulacoes = Linha().em(1, imovelDe520).em(13, QStringLiteral("JOSÉ\tDA\tCONCEIÇÃO"));
    // Rebuilds the line as an editor would leave it after replacing the tabs by blanks. The name
    // with its two tabs has 17 characters, columns 13 to 29, so the rest is taken from index 29.
    // Expanded at stops of eight it has 4 + 8 + 2 + 6 + 9 = 29, and the fields after it move 12
    // columns to the right.
    const QString desfeita = nomeComTabulacoes.left(12) + QStringLiteral("JOSÉ        DA      CONCEIÇÃO") + nomeComTabulacoes.mid(29);
    imports::IndiciosDoArquivo larguras;
    // Each pair is a width and the number of lines that have it. The moved line is the single one
    // of 532 columns, 520 + 12, and the others agree on 520, so its extra width can be explained
    // and larguraDasOutras reports the width it should be compared with.
    larguras.larguras = {{520, 2}, {532, 1}};
    for (const S secao : donoEImovel) {
        const imports::ComoLer movida = LinhasDaSecao(secao, {}).comoLer(em1252(desfeita), larguras);
        EXPECT_EQ(movida.tabulacao, T::Desfeita);
        EXPECT_EQ(movida.larguraDasOutras, 520);
    }
    // Now the remaining lines differ among themselves, 520 and 519, so there is no common width to
    // measure against. The same bytes must then give Nenhuma: an uneven file is not proof that
    // this line was moved.
    larguras.larguras = {{520, 1}, {519, 1}, {532, 1}};
    EXPECT_EQ(LinhasDaSecao(S::Imoveis, {}).comoLer(em1252(desfeita), larguras).tabulacao, T::Nenhuma);
    // the readings, the UTF-8 one composed as the database holds its letters
    const imports::ComoLer decomposta =
        LinhasDaSecao(S::Logradouros, {}).comoLer(emUtf8(rua(QStringLiteral("RUA SA\u0303O"), "CENTRO")), {});
    // The district is laid at column 42 with the tilde counted as a character of its own.
    // Composing A and the tilde into one letter takes one character away, so the expected text has
    // the district at 41 and ends at 70. A database comparison with a composed "SÃO" would fail if
    // the letters were left apart.
    EXPECT_EQ(decomposta.comoUtf8, QString(Linha().em(1, "00000008").em(9, QStringLiteral("RUA SÃO")).em(41, "CENTRO").ate(70)));
    // The other reading of the same bytes: the combining tilde is CC 83 in UTF-8, which
    // Windows-1252 shows as "Ì" and "ƒ". Both readings are kept in the result, whichever one is
    // chosen.
    EXPECT_EQ(decomposta.comoWin1252.mid(8, 8), QStringLiteral("RUA SAÌƒ"));
    // Eight digits and the seven characters of "RUA DO " put the byte C3 at column 16 and 8D at
    // column 17. Windows-1252 assigns no character to 8D, so that is the column reported, counted
    // from 1 like the others.
    EXPECT_EQ(LinhasDaSecao(S::Logradouros, {}).comoLer("00000008RUA DO \xC3\x8DNDIO", {}).colunaIndefinida, 17);
}

}  // namespace
