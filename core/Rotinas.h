#pragma once
#include "framework/money/Decimal.h"
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace fw::data { class Field; }
class QTextDocument;
class QTextEdit;
class QWidget;

// The shared text, date and number routines of the system. None keeps state of its own.
namespace core {

// The refusal of a period whose start comes after its end, in every window that asks for one.
inline const QString PeriodoInvertido = QStringLiteral("Atenção, data inicial > que data final!\nInforme Datas corretamente.");

// Trims the text and replaces the first occurrence of `procurado`; "  1234,50 " with "," → "." gives "1234.50".
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);
// The same, but an occurrence at the very first position is left alone (",50" stays ",50").
QString SubstituiTextoSeExiste(const QString& texto, const QString& procurado, const QString& substituto);

QString SomenteNumeros(const QString& texto);
QString SomenteNumerosEVirgula(const QString& texto);

// "dd/mm/yyyy" → "mm/dd/yyyy", by position and without validation: the form dates take in SQL texts.
QString DataParaSQL(const QString& data);
// The text of an untouched date mask ("  /  /    ") becomes empty; any other text is returned unchanged.
QString DataMascaraVazia(const QString& texto);
// What a clerk typed in a date mask, into `campo`: an untouched mask leaves it NULL, any other text goes as typed.
void GravaDataDigitada(fw::data::Field& campo, const QString& digitado);
// "<local>, 5 de março de 2022."
QString DataPorExtenso(const QString& local, const QDate& data);
// "<local>, 5 de março de 2022 (sáb)."
QString DataPorExtensoComDia(const QString& local, const QDate& data);
// Month 1 to 12 ("janeiro" … "dezembro", or the first three letters); empty outside the range.
QString NomeMes(int mes, bool abreviado = false);
// Weekday index 0 ("domingo") to 6 ("sábado"), or the first three letters; empty outside the range.
QString NomeDiaSemana(int indice, bool abreviado = false);
int UltimoDiaMes(const QDate& data);
// Same day and month `anos` years on; 29 February into a year without it gives 28 February.
QDate SomaAnos(int anos, const QDate& data);
QDateTime SomaAnos(int anos, const QDateTime& dataHora);  // time of day kept

// The process's date settings that AjustaFormatoData puts in force.
struct FormatoDatas {
    QString formatoCurto = QStringLiteral("dd/MM/yyyy");
    QStringList nomesDiaCurtos{"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
    QStringList nomesDiaLongos{"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    QStringList nomesMesCurtos{"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    QStringList nomesMesLongos{"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
};
const FormatoDatas& FormatoDatasSistema();
// Makes Brazilian Portuguese the process's default locale (short date "dd/MM/yyyy", decimal comma), so date
// edits and locale-formatted texts follow the system's format whatever the machine is set to, and installs the
// system's day and month names ("Dom", "Janeiro") for the dates that printouts write by pattern.
void AjustaFormatoData();

// "AÇÃO" → "ACAO"; ordinal signs become "a"/"o"; "Ñ", "ñ", "Å", "å", "Ý", "ý" stay.
QString RemoveAcentos(const QString& texto);
// Blanks on the left up to `largura`; a longer text is returned whole.
QString AlinhaDireita(const QString& texto, int largura);
// Rounded to cents, halves away from zero, on the exact value: 2.346 → 2.35, −2.346 → −2.35, 1.005 → 1.01.
fw::Money TruncaDuasCasas(const fw::Money& valor);

// Key filters of numeric edits: the key when accepted, the null character when swallowed.
// Value edits take backspace, Enter, "," and digits; number edits the same without ",".
QChar FiltraTeclaValor(QChar tecla);
QChar FiltraTeclaNumero(QChar tecla);
// Applies the filter to the characters typed into `editor` (navigation, Tab, Delete and shortcuts pass).
void InstalaFiltroTeclaValor(QWidget* editor);
void InstalaFiltroTeclaNumero(QWidget* editor);

// Element name of a column in the payments XML: "CODIGOBARRAS" → "CodigoBarras"; unknown names unchanged.
QString NomeTagXML(const QString& coluna);

// Justifies the paragraphs of the selection, or of the whole text when nothing is selected, then leaves the
// cursor at the start with word wrap on. The document renders justified on screen, in print and in its HTML.
void JustificaTexto(QTextEdit* editor);
// Justifies every paragraph of a document (documents built for printing).
void JustificaTexto(QTextDocument* documento);

// Digit of a bar-code character: its Windows-1252 code minus 48, as an 8-bit value; and back.
std::uint8_t CaractereParaDigito(QChar caractere);
QChar DigitoParaCaractere(int digito);

}  // namespace core
