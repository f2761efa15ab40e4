/*
 * Checks the shared routines against tables of inputs and expected results, with weight on the
 * edges: empty texts, untouched masks, leap days, exact halves and refused keys. Key filters and
 * justification are exercised on real widgets and documents, so a QApplication must exist before
 * those tests run. The date format test changes settings of the whole process and puts them back
 * itself; the other tests work on their own local objects.
 */
#include "core/Rotinas.h"
#include "framework/text/PtBr.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace core;

namespace {

// One input with two expected results, because both replacement functions run on the same row and
// may differ.
struct Substituicao {
    QString texto, procurado, substituto, esperado, esperadoSeExiste;
};

// Only the ",50" row tells the two functions apart: the comma at position 0 is replaced by one and
// kept by the other. The "abc" row guards the empty search text, which must not insert the
// substitute.
TEST(Rotinas, SubstituiTextoESubstituiTextoSeExiste)
{
    const Substituicao casos[] = {
        {"  1234,50  ", ",", ".", "1234.50", "1234.50"},
        {"1234", ",", ".", "1234", "1234"},
        {",50", ",", ".", ".50", ",50"},
        {"0,50", ",", ".", "0.50", "0.50"},
        {"1,234,56", ",", ".", "1.234,56", "1.234,56"},  // first occurrence only
        {"", ",", ".", "", ""},
        {"abc", "", "x", "abc", "abc"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SubstituiTexto(c.texto, c.procurado, c.substituto), c.esperado) << c.texto.toStdString();
        EXPECT_EQ(SubstituiTextoSeExiste(c.texto, c.procurado, c.substituto), c.esperadoSeExiste) << c.texto.toStdString();
    }
}

// The last row starts with an Arabic-Indic digit, which Unicode also classes as a digit; it must
// be dropped and the ASCII 2 kept. The money row shows that the thousands point goes in both
// functions and the comma stays in one.
TEST(Rotinas, SomenteNumeros)
{
    const struct { QString texto, numeros, numerosEVirgula; } casos[] = {
        {"123.456.789-09", "12345678909", "12345678909"},
        {"R$ 1.234,56", "123456", "1234,56"},
        {"abc", "", ""},
        {"", "", ""},
        {"٣2", "2", "2"},  // only the ASCII digits count
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SomenteNumeros(c.texto), c.numeros);
        EXPECT_EQ(SomenteNumerosEVirgula(c.texto), c.numerosEVirgula);
    }
}

// Day and month are swapped by position alone, so an empty text still yields the two slashes. For
// the mask, a day without month or year already counts as typed and must come back with its
// blanks.
TEST(Rotinas, DataParaSQLEDataMascaraVazia)
{
    EXPECT_EQ(DataParaSQL("05/03/2022"), "03/05/2022");
    EXPECT_EQ(DataParaSQL("31/12/1999"), "12/31/1999");
    EXPECT_EQ(DataParaSQL(""), "//");  // not validated, but never fails

    EXPECT_EQ(DataMascaraVazia("  /  /    "), "");
    EXPECT_EQ(DataMascaraVazia("/  /"), "");
    EXPECT_EQ(DataMascaraVazia("05/03/2022"), "05/03/2022");
    EXPECT_EQ(DataMascaraVazia("05/  /    "), "05/  /    ");
}

// The table covers seven consecutive dates, so each weekday is tried once. Sunday is the case to
// watch, since Qt numbers it 7 and the name list holds it at index 0.
TEST(Rotinas, DataPorExtenso)
{
    EXPECT_EQ(DataPorExtenso("Vila Amostra", QDate(2022, 3, 5)), "Vila Amostra, 5 de março de 2022.");
    EXPECT_EQ(DataPorExtenso("X", QDate(2021, 12, 25)), "X, 25 de dezembro de 2021.");
    const struct { QDate data; QString fim; } casos[] = {
        {QDate(2022, 3, 6), "6 de março de 2022 (dom)."},
        {QDate(2022, 3, 5), "5 de março de 2022 (sáb)."},
        {QDate(2022, 3, 7), "7 de março de 2022 (seg)."},
        {QDate(2022, 3, 8), "8 de março de 2022 (ter)."},
        {QDate(2022, 3, 9), "9 de março de 2022 (qua)."},
        {QDate(2022, 3, 10), "10 de março de 2022 (qui)."},
        {QDate(2022, 3, 11), "11 de março de 2022 (sex)."},
    };
    for (const auto& c : casos) EXPECT_EQ(DataPorExtensoComDia("Cidade", c.data), "Cidade, " + c.fim);
}

// Months count from 1 and weekdays from 0, so 0 is refused as a month and accepted as a weekday.
// The values 13 and 7 lie just past the ends and must give an empty text. "sáb" shows that the cut
// counts characters, not bytes.
TEST(Rotinas, NomeMesENomeDiaSemana)
{
    const QStringList meses{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                            "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(NomeMes(m), meses[m - 1]);
        EXPECT_EQ(NomeMes(m, true), meses[m - 1].left(3));
    }
    EXPECT_EQ(NomeMes(3, true), "mar");
    EXPECT_EQ(NomeMes(0), "");
    EXPECT_EQ(NomeMes(13), "");

    const QStringList dias{"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"};
    for (int d = 0; d <= 6; ++d) EXPECT_EQ(NomeDiaSemana(d), dias[d]);
    EXPECT_EQ(NomeDiaSemana(6, true), "sáb");
    EXPECT_EQ(NomeDiaSemana(2, true), "ter");
    EXPECT_EQ(NomeDiaSemana(7), "");
}

// Includes both century rules: 2000 is divisible by 400 and has 29 February, while 1900 is
// divisible only by 100 and has not.
TEST(Rotinas, UltimoDiaMes)
{
    const struct { QDate data; int ultimo; } casos[] = {
        {QDate(2024, 2, 1), 29}, {QDate(2024, 2, 29), 29}, {QDate(2023, 2, 10), 28},
        {QDate(2022, 12, 1), 31}, {QDate(2022, 4, 15), 30}, {QDate(2000, 2, 3), 29}, {QDate(1900, 2, 3), 28},
    };
    for (const auto& c : casos) EXPECT_EQ(UltimoDiaMes(c.data), c.ultimo) << c.data.toString().toStdString();
}

// The move to 28 February has to work forwards and backwards, and must not happen when the target
// year is a leap year too, as from 2024 to 2028 or with zero years.
TEST(Rotinas, SomaAnos)
{
    const struct { int anos; QDate data, esperado; } casos[] = {
        {1, QDate(2022, 3, 5), QDate(2023, 3, 5)},
        {-5, QDate(2022, 12, 31), QDate(2017, 12, 31)},
        {0, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {1, QDate(2024, 2, 29), QDate(2025, 2, 28)},   // no 29 February: the 28th
        {4, QDate(2024, 2, 29), QDate(2028, 2, 29)},
        {-1, QDate(2024, 2, 29), QDate(2023, 2, 28)},
    };
    for (const auto& c : casos) EXPECT_EQ(SomaAnos(c.anos, c.data), c.esperado);
    // An invalid date stays invalid and is not computed from year 0.
    EXPECT_FALSE(SomaAnos(1, QDate()).isValid());

    // The date is shortened to the 28th while the time of day passes through unchanged.
    const QDateTime comHora(QDate(2024, 2, 29), QTime(14, 30, 15));
    EXPECT_EQ(SomaAnos(1, comHora), QDateTime(QDate(2025, 2, 28), QTime(14, 30, 15)));
}

TEST(Rotinas, AjustaFormatoData)
{
    // Taken before the call: a default-constructed QLocale holds the default of that moment, so
    // this one can restore it.
    const QLocale anterior;
    const fw::ptbr::DateNames nomesAnteriores = fw::ptbr::dateNames();
    AjustaFormatoData();
    // Has to be constructed after the call, or it would still show the former default.
    const QLocale atual;
    EXPECT_EQ(atual.dateFormat(QLocale::ShortFormat), "dd/MM/yyyy");
    EXPECT_EQ(atual.toString(QDate(2022, 3, 5), QLocale::ShortFormat), "05/03/2022");
    EXPECT_EQ(atual.decimalPoint(), ",");
    // Dates written by pattern carry the system's names (2 January 2022 was a Sunday).
    const std::pair<const char*, const char*> porPadrao[] = {
        {"dddd, d 'de' MMMM 'de' yyyy", "Domingo, 2 de Janeiro de 2022"},
        {"ddd dd/MMM", "Dom 02/Jan"},
        {"dd/MM/yyyy", "02/01/2022"},
    };
    for (const auto& [padrao, esperado] : porPadrao)
        EXPECT_EQ(fw::ptbr::formatDate(QDate(2022, 1, 2), padrao), esperado) << padrao;
    EXPECT_EQ(fw::ptbr::formatDate(QDate(2022, 3, 5), "dddd MMMM"), "Sábado Março");
    // Later tests in the same process would otherwise run with the Brazilian locale and these
    // names. The checks above are EXPECTs, which carry on after a failure, so the restoring lines
    // are still reached.
    QLocale::setDefault(anterior);
    fw::ptbr::setDateNames(nomesAnteriores);

    const FormatoDatas& f = FormatoDatasSistema();
    EXPECT_EQ(f.formatoCurto, "dd/MM/yyyy");
    EXPECT_EQ(f.nomesDiaCurtos, QStringList({"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"}));
    EXPECT_EQ(f.nomesDiaLongos, QStringList({"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"}));
    EXPECT_EQ(f.nomesMesCurtos.size(), 12);
    EXPECT_EQ(f.nomesMesCurtos[1], "Fev");
    EXPECT_EQ(f.nomesMesLongos[2], "Março");
}

// The rows together try each character of the replacement table, in both cases, and then the
// letters that must stay as they are. In the last full sentence the apostrophe, hyphen and digits
// pass through untouched.
TEST(Rotinas, RemoveAcentos)
{
    const struct { QString texto, esperado; } casos[] = {
        {"AÇÃO", "ACAO"},
        {"ÀÁÂÃÄ ÇÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA CEEEE IIII OOOOO UUUU"},
        {"àáâãä çèéêë ìíîï òóôõö ùúûü", "aaaaa ceeee iiii ooooo uuuu"},
        {"1ª 2º 3°", "1a 2o 3o"},
        {"ÑñÅåÝý", "ÑñÅåÝý"},
        {"São João D'Aliança - nº 10", "Sao Joao D'Alianca - no 10"},
        {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(RemoveAcentos(c.texto), c.esperado) << c.texto.toStdString();
}

// A width of 5 puts three blanks before "12". Text as long as the width or longer gains nothing
// and is never cut, even at width 0.
TEST(Rotinas, AlinhaDireita)
{
    EXPECT_EQ(AlinhaDireita("12", 5), "   12");
    EXPECT_EQ(AlinhaDireita("12345", 5), "12345");
    EXPECT_EQ(AlinhaDireita("1234567", 5), "1234567");
    EXPECT_EQ(AlinhaDireita("", 3), "   ");
    EXPECT_EQ(AlinhaDireita("ab", 0), "ab");
}

// Values are read from text because a double cannot hold 1.005 exactly: it stores slightly less
// and would round to 1.00. The 0.00499999 row proves that rounding is done in one step; going
// through 0.005 first would give 0.01.
TEST(Rotinas, TruncaDuasCasas)
{
    const struct { const char* valor; const char* esperado; } casos[] = {
        {"2.346", "2.35"}, {"-2.346", "-2.35"}, {"0.625", "0.63"}, {"1.005", "1.01"}, {"-1.005", "-1.01"},
        {"2.344", "2.34"}, {"-2.344", "-2.34"}, {"0.005", "0.01"}, {"-0.005", "-0.01"}, {"0.00499999", "0.00"},
        {"10", "10.00"}, {"0", "0.00"}, {"1234567.895", "1234567.90"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TruncaDuasCasas(fw::Decimal::fromString(c.valor)), fw::Decimal::fromString(c.esperado)) << c.valor;
}

// Codes 8 and 13 are backspace and Enter, which both filters accept. Only the comma separates the
// two filters, and a refused key is expected back as the null character.
TEST(Rotinas, FiltrosDeTecla)
{
    const struct { QChar tecla; bool valor, numero; } casos[] = {
        {QChar(8), true, true},   {QChar(13), true, true},  {QLatin1Char('0'), true, true},
        {QLatin1Char('9'), true, true}, {QLatin1Char(','), true, false}, {QLatin1Char('.'), false, false},
        {QLatin1Char('a'), false, false}, {QLatin1Char('-'), false, false}, {QLatin1Char(' '), false, false},
        {QChar(9), false, false}, {QChar(0x00E9), false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FiltraTeclaValor(c.tecla), c.valor ? c.tecla : QChar(0)) << int(c.tecla.unicode());
        EXPECT_EQ(FiltraTeclaNumero(c.tecla), c.numero ? c.tecla : QChar(0)) << int(c.tecla.unicode());
    }
}

// Sends one key press per character straight to the widget, so neither focus nor a visible window
// is needed. sendEvent delivers at once and does not take ownership, which allows the event to
// live on the stack. Qt's codes for letter keys are those of the capitals, hence toUpper; the text
// keeps the character as typed.
void digita(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

TEST(Rotinas, FiltrosInstaladosEmEdits)
{
    QLineEdit valor, numero;
    InstalaFiltroTeclaValor(&valor);
    InstalaFiltroTeclaNumero(&numero);
    digita(&valor, "12a,5.0");
    digita(&numero, "12a,5.0");
    // From "12a,5.0" the value edit loses "a" and "."; the number edit loses the comma as well.
    EXPECT_EQ(valor.text(), "12,50");
    EXPECT_EQ(numero.text(), "1250");

    // Backspace carries character 8 as its text and must get through the filter to delete the last
    // digit.
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    QApplication::sendEvent(&numero, &apaga);
    EXPECT_EQ(numero.text(), "125");
    // An arrow key carries no text; it must still move the cursor, here from position 3 to 2.
    QKeyEvent esquerda(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&numero, &esquerda);
    EXPECT_EQ(numero.cursorPosition(), 2);
}

// The lower-case "codigo" row fixes that names match by exact case; it and the unknown names come
// back as given.
TEST(Rotinas, NomeTagXML)
{
    const struct { QString coluna, tag; } casos[] = {
        {"CODIGO", "Codigo"}, {"DESCRICAO", "Descricao"}, {"CODIGOBARRAS", "CodigoBarras"},
        {"DATA", "Data"},     {"VALOR", "Valor"},         {"codigo", "codigo"},
        {"N_VALOR", "N_VALOR"}, {"", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(NomeTagXML(c.coluna), c.tag);
}

TEST(Rotinas, JustificaTextoNoEditor)
{
    QTextEdit editor;
    // Starts with wrapping off and the cursor at the end, so the later checks can pass only if the
    // call changed both.
    editor.setLineWrapMode(QTextEdit::NoWrap);
    editor.setPlainText("Primeiro parágrafo de um ofício.\nSegundo parágrafo.\nTerceiro.");
    QTextCursor fim(editor.document());
    fim.movePosition(QTextCursor::End);
    editor.setTextCursor(fim);

    JustificaTexto(&editor);
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignJustify) << b.text().toStdString();
    EXPECT_EQ(editor.textCursor().position(), 0);
    EXPECT_FALSE(editor.textCursor().hasSelection());
    EXPECT_EQ(editor.lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_TRUE(editor.toHtml().contains("justify"));
}

// Selects the middle one of three paragraphs; the neighbours must keep their alignment, which
// shows that the whole document is taken only when nothing is selected.
TEST(Rotinas, JustificaTextoSoDaSelecao)
{
    QTextEdit editor;
    editor.setPlainText("Um.\nDois.\nTres.");
    QTextCursor selecao(editor.document()->findBlockByNumber(1));
    // KeepAnchor stretches the selection from the start of the paragraph to its end; without it
    // the cursor would only move, and all three paragraphs would be justified.
    selecao.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor.setTextCursor(selecao);
    JustificaTexto(&editor);
    EXPECT_NE(editor.document()->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_EQ(editor.document()->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_NE(editor.document()->findBlockByNumber(2).blockFormat().alignment(), Qt::AlignJustify);
}

TEST(Rotinas, JustificaTextoNoDocumento)
{
    QTextDocument documento;
    documento.setHtml("<p>Certificamos que o contribuinte nada deve.</p><p>Segunda linha.</p>");
    JustificaTexto(&documento);
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) EXPECT_EQ(b.blockFormat().alignment(), Qt::AlignJustify);
    EXPECT_TRUE(documento.toHtml().contains("align=\"justify\""));
    // The casts choose the overload, since a bare nullptr would be ambiguous. Both calls only have
    // to return without touching the null pointer.
    JustificaTexto(static_cast<QTextDocument*>(nullptr));
    JustificaTexto(static_cast<QTextEdit*>(nullptr));
}

// Runs each pair both ways. Beyond the digits the result is simply the Windows-1252 code minus 48:
// "A" is 65 − 48 = 17, and U+00C0 is 192 − 48 = 144, which no longer fits a signed byte.
TEST(Rotinas, CaractereParaDigitoEDigitoParaCaractere)
{
    const struct { QChar caractere; int digito; } casos[] = {
        {QLatin1Char('0'), 0}, {QLatin1Char('9'), 9}, {QLatin1Char('A'), 17}, {QLatin1Char('a'), 49},
        {QChar(0x00C0), 144}, {QChar(0x00F1), 193},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CaractereParaDigito(c.caractere), c.digito);
        EXPECT_EQ(DigitoParaCaractere(c.digito), c.caractere);
    }
    EXPECT_EQ(CaractereParaDigito(QLatin1Char(' ')), 240);  // 32 − 48 wraps as an 8-bit value
}

}  // namespace
