#pragma once
#include <QString>

// Check digits of bank codes and the validation of CPF and CNPJ numbers.
// Each check-digit routine also leaves its digit in core::DigitoVerificador, where the older callers read it.
namespace core {

// Weights 2,1,2,1… from the right; digits only, any other character throws fw::Error.
QString CalculaDVModulo10(const QString& texto);
// Weights 2…9 from the right; remainders 0 and 1 give "1". Any character counts with its code minus 48.
QString CalculaDVModulo11(const QString& texto);
// Caixa's own rule for the beneficiary code, nosso número and free field of its registered slip: weights 2…9
// from the right, digit 11 minus the remainder, and a result above 9 (remainders 0 and 1) gives "0".
QString CalculaDVModulo11Caixa(const QString& texto);
// Weights 2…7 from the right over wallet + nosso número; remainder 1 gives "P", 0 gives "0".
QString CalculaDVNossoNumeroBradesco(const QString& texto);

// Judged by the digits alone, punctuation ignored; never throw.
bool ValidaCPF(const QString& texto);
// Judged by the letters and digits, punctuation ignored: twelve capitals or digits and two check digits, each
// character counting with its code minus 48 ("0" to "9" are 0 to 9, "A" to "Z" are 17 to 42), so that the numeric
// CNPJ and the alphanumeric one given since July 2026 share one rule. Never throws.
bool ValidaCNPJ(const QString& texto);

// What a file writes for a CNPJ as stored: its fourteen characters without the punctuation when it is an
// alphanumeric CNPJ, its digits alone otherwise (a numeric CNPJ, or a text that is no CNPJ), as always.
QString CaracteresCNPJ(const QString& texto);
// Whether the CNPJ as stored has letters, so that a file of digits alone cannot carry it.
bool CNPJAlfanumerico(const QString& texto);

}  // namespace core
