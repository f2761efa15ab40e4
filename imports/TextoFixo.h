#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// How the fields of the older system's fixed-width files are read: cuts of a line (fw::files::cut) turned into
// the values of our columns. Pure code: no database, no window.
//
// A numeric field holds its digits right-aligned, blanks only on the left, as the older system pads them; anything
// else in it (a letter, a sign, a point, a blank among or after the digits) is damage, never a number: the readers
// below throw fw::Error naming the field (`campo`, "N_VALOR (colunas 22-31)") and the text found, a tab in it
// written "<TAB>" (inside the quotes it would look like a blank, or nothing). A blank field,
// or one past the end of a line that lost its trailing blanks, holds no number.
namespace imports::texto {

// A cut made only of blanks, or empty (a line that ends before it).
bool emBranco(QStringView corte);

// The digits of a numeric field, without the blanks on their left; empty when the field is blank.
QStringView digitos(const QString& campo, QStringView corte);

// I_ columns and counts: the field's whole number; nothing when it is blank.
std::optional<qint64> inteiro(const QString& campo, QStringView corte);
qint64 inteiroOuZero(const QString& campo, QStringView corte);

// N_ amounts: the field's digits with the last two the decimals ("0000012345" is 123,45, the integer and decimal
// pieces of the layouts read as one field); nothing when it is blank.
std::optional<fw::Decimal> valor(const QString& campo, QStringView corte);
fw::Decimal valorOuZero(const QString& campo, QStringView corte);
// An amount the line must hold: a blank one is refused as well.
fw::Decimal valorExigido(const QString& campo, QStringView corte);

// A tax year, four digits and not "0000", and an instalment, two digits ("00" is the single payment): written as
// read, refused otherwise.
QString ano(const QString& campo, QStringView corte);
QString parcela(const QString& campo, QStringView corte);
// The kind of tribute of a payment, two digits: written as read, refused otherwise.
QString tipoTributo(const QString& campo, QStringView corte);

// A key the layout writes in digits (an inscription, ITBI or invoice number, a property code): its digits as an
// amount's, the blanks on their left its zeros ("   777" is "000777", as another file writes it), so that every
// file meets the keys the others write; its zeros kept as written. Refused like an amount when anything else
// stands in it (a blank among its digits, a letter).
QString chave(const QString& campo, QStringView corte);

// Identity numbers and postal codes: the field's digits (right-aligned, zeros on the left standing for the blanks
// there) laid into their mask; a blank field gives the mask filled with zeros. A CNPJ may also be an alphanumeric
// one, read in capitals when its check digits hold; a field with letters that is none is refused.
QString cpf(const QString& campo, QStringView corte);
QString cnpj(const QString& campo, QStringView corte);
QString cep(const QString& campo, QStringView corte);

// What a missing date is written as in the debt and payment files.
inline const QDate kSemData{1899, 12, 30};
enum class Data1899 { Vale, Vazia };
// D_ columns other than payment dates (due and emission dates): a date only when the cut is eight digits making a
// calendar date day/month/year, or day, month and year between one separator, as a spreadsheet writes it: day and
// month of one or two digits, the year of four or of two (1930 to 2029), blanks around them ("10-03-14", "1/3/2014",
// "10/3/14 ", " 1/03/14"); and, with Data1899::Vazia, not 30/12/1899; a cut of digits, blanks and separators
// that makes none (blanks, zeros, "  /  /  ", a short date) is no date and leaves the column empty. Digits are never
// gathered from around other characters: a damaged date must not become another. A character no date holds (a
// letter, a tab) is damage: throws naming `campo` and the text.
QDate data(const QString& campo, QStringView corte, Data1899 regra = Data1899::Vale);

// A payment's date: what settles a debt and places it in every report by period, so it is a calendar day or the
// layouts' own marks for none (blanks, the separators of an empty masked date "  /  /  ", eight zeros,
// 30/12/1899), which give a null date. Anything else (eight
// digits making no calendar day, a letter, a separator, a blank among the digits) throws naming `campo` and the text.
enum class Ordem { DiaMesAno, AnoMesDia };
QDate dataPagamento(const QString& campo, QStringView corte, Ordem ordem);

// A date as a column value: a null date is NULL.
QVariant valorData(const QDate& data);

// A property's key from the four characters of its code: "0.000.000.0000." + code.
QString chaveImovel(QStringView codigo);

}  // namespace imports::texto
