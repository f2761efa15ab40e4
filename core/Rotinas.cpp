/*
 * Converts texts, dates, amounts and typed keys into the forms the system shows, stores and
 * prints. Most functions are plain conversions that meet unusable input with an empty or unchanged
 * result instead of an error. Others act on something outside themselves: AjustaFormatoData
 * changes settings of the whole process, and the field, filter and justification routines alter
 * the object they are given.
 */
#include "core/Rotinas.h"
#include "framework/data/ClientDataset.h"
#include "framework/text/PtBr.h"
#include "framework/text/Win1252.h"
#include "framework/ui/KeyFilter.h"
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimeZone>
#include <QWidget>

namespace core {

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto)
{
    const QString limpo = texto.trimmed();
    // indexOf finds an empty text at position 0, which would put the substitute in front of
    // everything, so an empty search counts as not found.
    const int posicao = procurado.isEmpty() ? -1 : limpo.indexOf(procurado);
    if (posicao < 0) return limpo;
    return limpo.left(posicao) + substituto + limpo.mid(posicao + procurado.size());
}

QString SubstituiTextoSeExiste(const QString& texto, const QString& procurado, const QString& substituto)
{
    const QString limpo = texto.trimmed();
    const int posicao = procurado.isEmpty() ? -1 : limpo.indexOf(procurado);
    // Covers both "not found" and "at the first position". No later occurrence is tried: ",5,0"
    // comes back whole.
    if (posicao <= 0) return limpo;
    return limpo.left(posicao) + substituto + limpo.mid(posicao + procurado.size());
}

namespace {
// Compares with the ASCII range because QChar::isDigit also accepts the digits of other scripts.
QString mantem(const QString& texto, bool virgula)
{
    QString saida;
    for (QChar c : texto)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (virgula && c == QLatin1Char(','))) saida += c;
    return saida;
}
}  // namespace

QString SomenteNumeros(const QString& texto) { return mantem(texto, false); }
QString SomenteNumerosEVirgula(const QString& texto) { return mantem(texto, true); }

QString DataParaSQL(const QString& data)
{
    // mid past the end gives an empty piece, so short input yields a short result: "05/03" becomes
    // "03/05/".
    return data.mid(3, 2) + QLatin1Char('/') + data.mid(0, 2) + QLatin1Char('/') + data.mid(6, 4);
}

QString DataMascaraVazia(const QString& texto)
{
    // Trimming strips the blanks of day and year and leaves the slashes with the two month blanks.
    // A partly filled mask such as "05/  /    " does not match and is kept.
    return texto.trimmed() == QStringLiteral("/  /") ? QString() : texto;
}

void GravaDataDigitada(fw::data::Field& campo, const QString& digitado)
{
    const QString data = DataMascaraVazia(digitado);
    campo.setValue(data.isEmpty() ? QVariant() : QVariant(data));
}

QString NomeMes(int mes, bool abreviado)
{
    static const QStringList nomes{"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    if (mes < 1 || mes > 12) return {};
    return abreviado ? nomes[mes - 1].left(3) : nomes[mes - 1];
}

QString NomeDiaSemana(int indice, bool abreviado)
{
    static const QStringList nomes{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                   "quinta-feira", "sexta-feira",   "sábado"};
    if (indice < 0 || indice > 6) return {};
    return abreviado ? nomes[indice].left(3) : nomes[indice];
}

QString DataPorExtenso(const QString& local, const QDate& data)
{
    // Passing all the texts to a single arg call replaces the markers in one pass, so a "%2"
    // inside `local` stays as it is. The day has no leading zero; the year is padded to four
    // digits, 987 giving "0987".
    return QStringLiteral("%1, %2 de %3 de %4.")
        .arg(local, QString::number(data.day()), NomeMes(data.month()), QString::number(data.year()).rightJustified(4, '0'));
}

QString DataPorExtensoComDia(const QString& local, const QDate& data)
{
    QString texto = DataPorExtenso(local, data);
    // Drops the closing full stop so that the weekday can go before it.
    texto.chop(1);
    // Qt numbers Monday 1 to Sunday 7, while NomeDiaSemana starts at Sunday 0: 7 % 7 gives 0, and
    // Saturday stays 6.
    return texto + QStringLiteral(" (") + NomeDiaSemana(data.dayOfWeek() % 7, true) + QStringLiteral(").");
}

int UltimoDiaMes(const QDate& data) { return data.daysInMonth(); }

QDate SomaAnos(int anos, const QDate& data)
{
    if (!data.isValid()) return {};
    const int ano = data.year() + anos;
    // Limits the day to the length of the target month: 29/02/2024 plus one year takes min(29, 28)
    // = 28.
    const int dia = std::min(data.day(), QDate(ano, data.month(), 1).daysInMonth());
    return QDate(ano, data.month(), dia);
}

QDateTime SomaAnos(int anos, const QDateTime& dataHora)
{
    return QDateTime(SomaAnos(anos, dataHora.date()), dataHora.time(), dataHora.timeZone());
}

const FormatoDatas& FormatoDatasSistema()
{
    static const FormatoDatas formato;
    return formato;
}

void AjustaFormatoData()
{
    // Reaches only the QLocale objects default-constructed from here on; those already built keep
    // their locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const FormatoDatas& formato = FormatoDatasSistema();
    fw::ptbr::setDateNames({formato.nomesDiaCurtos, formato.nomesDiaLongos, formato.nomesMesCurtos, formato.nomesMesLongos});
}

QString RemoveAcentos(const QString& texto)
{
    // Each row maps a set of single characters to one replacement. A letter followed by a separate
    // combining accent keeps that accent, since only precomposed letters are listed.
    static const struct {
        const char16_t* de;
        char16_t para;
    } kTrocas[] = {
        {u"ª", u'a'},     {u"°º", u'o'},     {u"ÀÁÂÃÄ", u'A'}, {u"Ç", u'C'},     {u"ÈÉÊË", u'E'},
        {u"ÌÍÎÏ", u'I'},  {u"ÒÓÔÕÖ", u'O'},  {u"ÙÚÛÜ", u'U'},  {u"àáâãä", u'a'}, {u"ç", u'c'},
        {u"èéêë", u'e'},  {u"ìíîï", u'i'},   {u"òóôõö", u'o'}, {u"ùúûü", u'u'},
    };
    QString saida = texto;
    for (QChar& c : saida)
        for (const auto& troca : kTrocas)
            if (QStringView(troca.de).contains(c)) {
                c = QChar(troca.para);
                break;
            }
    return saida;
}

QString AlinhaDireita(const QString& texto, int largura) { return texto.rightJustified(largura, QLatin1Char(' ')); }

fw::Money TruncaDuasCasas(const fw::Money& valor) { return valor.rounded(2, fw::Decimal::Rounding::HalfAwayFromZero); }

QChar FiltraTeclaNumero(QChar tecla) { return fw::ui::numberKey(tecla); }

QChar FiltraTeclaValor(QChar tecla) { return fw::ui::moneyKey(tecla); }

void InstalaFiltroTeclaValor(QWidget* editor) { fw::ui::installKeyFilter(editor, &FiltraTeclaValor); }

void InstalaFiltroTeclaNumero(QWidget* editor) { fw::ui::installKeyFilter(editor, &FiltraTeclaNumero); }

QString NomeTagXML(const QString& coluna)
{
    // Comparison is case-sensitive, so "codigo" falls through to the end and returns unchanged.
    if (coluna == QLatin1String("CODIGO")) return QStringLiteral("Codigo");
    if (coluna == QLatin1String("DESCRICAO")) return QStringLiteral("Descricao");
    if (coluna == QLatin1String("CODIGOBARRAS")) return QStringLiteral("CodigoBarras");
    if (coluna == QLatin1String("DATA")) return QStringLiteral("Data");
    if (coluna == QLatin1String("VALOR")) return QStringLiteral("Valor");
    return coluna;
}

namespace {
void justifica(QTextCursor cursor)
{
    // Only the alignment is set in the merged format, so the paragraphs keep their other
    // properties, such as margins and indents.
    QTextBlockFormat formato;
    formato.setAlignment(Qt::AlignJustify);
    cursor.mergeBlockFormat(formato);
}
}  // namespace

void JustificaTexto(QTextEdit* editor)
{
    if (!editor) return;
    QTextCursor cursor = editor->textCursor();
    // textCursor() returns a copy, so widening it to the whole document does not show as a
    // selection in the editor.
    if (!cursor.hasSelection()) cursor.select(QTextCursor::Document);
    justifica(cursor);
    // A new cursor has no selection, so installing it both clears the clerk's selection and goes
    // to the start.
    QTextCursor inicio(editor->document());
    inicio.movePosition(QTextCursor::Start);
    editor->setTextCursor(inicio);
    editor->setLineWrapMode(QTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WordWrap);
}

void JustificaTexto(QTextDocument* documento)
{
    if (!documento) return;
    QTextCursor cursor(documento);
    cursor.select(QTextCursor::Document);
    justifica(cursor);
}

std::uint8_t CaractereParaDigito(QChar caractere)
{
    const QByteArray bytes = fw::win1252::encodeLossy(QString(caractere));
    // The subtraction wraps at 8 bits: a blank is 32 − 48 = −16, returned as 240. An empty
    // encoding counts as code 0 and gives 208.
    return static_cast<std::uint8_t>(static_cast<unsigned char>(bytes.isEmpty() ? 0 : bytes[0]) - 48);
}

QChar DigitoParaCaractere(int digito)
{
    // The mask undoes that wrap: 240 + 48 = 288, and 288 & 0xFF = 32, the blank again.
    return fw::win1252::decode(QByteArray(1, static_cast<char>((digito + 48) & 0xFF))).at(0);
}

}  // namespace core
