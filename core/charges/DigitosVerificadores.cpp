#include "core/charges/DigitosVerificadores.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include <algorithm>
#include <cstdint>

namespace core {
namespace {

// Character code minus 48 read as a signed byte: a digit counts with its value, anything else with that odd value.
int valorCaractere(QChar c)
{
    return static_cast<int8_t>(static_cast<uint8_t>((c.unicode() - 48) & 0xFF));
}

// Remainder in 0…10 even for a negative sum, so the digit always stays a digit.
int restoModulo11(int soma)
{
    return ((soma % 11) + 11) % 11;
}

int somaPesos(const QString& texto, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        soma += valorCaractere(texto.at(i)) * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

QString somenteDigitos(const QString& texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') digitos.append(c);
    return digitos;
}

QString deixaDigito(const QString& digito)
{
    DigitoVerificador = digito;
    return digito;
}

bool digito(QChar c) { return c >= u'0' && c <= u'9'; }

bool maiuscula(QChar c) { return c >= u'A' && c <= u'Z'; }

// The letters and digits of a text, in order.
QString letrasEDigitos(const QString& texto)
{
    QString caracteres;
    for (QChar c : texto)
        if (digito(c) || maiuscula(c) || (c >= u'a' && c <= u'z')) caracteres.append(c);
    return caracteres;
}

// Twelve capitals or digits followed by two digits.
bool formaCNPJ(const QString& caracteres)
{
    if (caracteres.size() != 14) return false;
    for (qsizetype i = 0; i < 12; ++i)
        if (!digito(caracteres.at(i)) && !maiuscula(caracteres.at(i))) return false;
    return digito(caracteres.at(12)) && digito(caracteres.at(13));
}

// Check digit of identity numbers: weights from the right, remainder below 2 gives 0. Each character counts with
// its code minus 48, a digit with its value.
int digitoIdentidade(const QString& digitos, qsizetype quantos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = quantos - 1; i >= 0; --i) {
        soma += (digitos.at(i).unicode() - u'0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

QString CalculaDVModulo10(const QString& texto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const QChar c = texto.at(i);
        if (c < u'0' || c > u'9')
            throw fw::Error(QStringLiteral("'%1' não é um número válido.").arg(texto));
        int produto = c.digitValue() * peso;
        if (produto > 9) produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    const int digito = (10 - soma % 10) % 10;
    return deixaDigito(QString::number(digito));
}

QString CalculaDVModulo11(const QString& texto)
{
    const int r = restoModulo11(somaPesos(texto, 9));
    return deixaDigito(QString::number(r <= 1 ? 1 : 11 - r));
}

QString CalculaDVModulo11Caixa(const QString& texto)
{
    const int digito = 11 - restoModulo11(somaPesos(texto, 9));
    return deixaDigito(QString::number(digito > 9 ? 0 : digito));
}

QString CalculaDVNossoNumeroBradesco(const QString& texto)
{
    const int r = restoModulo11(somaPesos(texto, 7));
    if (r == 1) return deixaDigito(QStringLiteral("P"));
    return deixaDigito(QString::number(r == 0 ? 0 : 11 - r));
}

bool ValidaCPF(const QString& texto)
{
    const QString d = somenteDigitos(texto);
    if (d.size() != 11) return false;
    if (d == QString(11, d.at(0))) return false;
    return digitoIdentidade(d, 9, 10) == d.at(9).digitValue() && digitoIdentidade(d, 10, 11) == d.at(10).digitValue();
}

bool ValidaCNPJ(const QString& texto)
{
    const QString c = letrasEDigitos(texto);
    if (!formaCNPJ(c)) return false;
    return digitoIdentidade(c, 12, 9) == c.at(12).digitValue() && digitoIdentidade(c, 13, 9) == c.at(13).digitValue();
}

QString CaracteresCNPJ(const QString& texto)
{
    const QString c = letrasEDigitos(texto).toUpper();
    return formaCNPJ(c) ? c : somenteDigitos(texto);
}

bool CNPJAlfanumerico(const QString& texto)
{
    const QString c = CaracteresCNPJ(texto);
    return std::any_of(c.begin(), c.end(), maiuscula);
}

}  // namespace core
