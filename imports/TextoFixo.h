#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// How the fields of the older system's fixed-width files are read: cuts of a line (fw::files::cut) turned into
// the values of our columns. Pure code: no database, no window.
namespace imports::texto {

// A cut made only of blanks, or empty (a line that ends before it).
bool emBranco(QStringView corte);

// I_ columns: the cut as a whole number (blanks around it allowed); 0 when it is not one.
int inteiroOuZero(QStringView corte);
// A whole number or nothing.
std::optional<int> inteiro(QStringView corte);

// N_ columns: the cut as a number with the decimal comma ("1234,56", blanks around it allowed), or the integer
// and decimal pieces of an amount joined by a comma ("00004000" and "00" give 4000,00). Nothing when the text is
// no number.
std::optional<fw::Decimal> numero(QStringView corte);
std::optional<fw::Decimal> numero(QStringView inteiro, QStringView decimais);
fw::Decimal numeroOuZero(QStringView corte);
fw::Decimal numeroOuZero(QStringView inteiro, QStringView decimais);
// An amount the line must hold: throws fw::Error naming `campo` and the text when it is no number.
fw::Decimal numeroExigido(const QString& campo, QStringView inteiro, QStringView decimais);

// What a missing date is written as in the debt and payment files.
inline const QDate kSemData{1899, 12, 30};
enum class Data1899 { Vale, Vazia };
// D_ columns: a date only when the cut is eight digits making a calendar date day/month/year (and, with
// Data1899::Vazia, not 30/12/1899); any other cut (blanks, separators, a short or damaged date) is no date and
// leaves the column empty. Digits are never gathered from around other characters: a damaged date must not
// become another.
QDate data(QStringView corte, Data1899 regra = Data1899::Vale);
// The payments file's date, written year, month, day ("20140305"): eight digits (a null date when they are no
// calendar date or, with Data1899::Vazia, 30/12/1899) or blanks (null); anything else throws fw::Error naming
// `campo` and the text, for a payment's date is what settles a debt.
QDate dataAnoMesDia(const QString& campo, QStringView corte, Data1899 regra);
// A date as a column value: a null date is NULL.
QVariant valorData(const QDate& data);

// Identity numbers and postal codes: the digits of the cut laid into their mask, zero-filled.
QString cpf(QStringView corte);
QString cnpj(QStringView corte);
QString cep(QStringView corte);
// A property's key from the four characters of its code: "0.000.000.0000." + code.
QString chaveImovel(QStringView codigo);

}  // namespace imports::texto
