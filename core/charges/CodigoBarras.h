#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>

// Bar codes of the payment documents: the FEBRABAN collection code (begins with "8") and the bank slips of
// Caixa and Bradesco, with their typeable lines and the text written in the interleaved 2-of-5 bar-code font.
// The builders read ConvenioArrecadacao, CodigoBeneficiario and CaracteresBarras from core/Globals.h and leave
// the last check digit they computed in core::DigitoVerificador.
// A value that does not fit its field, a due date the factor cannot express, or a key that is not made of the
// digits the code needs throws fw::Error and builds nothing; a value of zero or less builds no bar code.
namespace core {

// What a charge row stores in BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN and BB_ASC.
struct DocumentoBancario {
    QString NossoNumero;
    QString CodigoBarras;
    QString LinhaDigitavel;
    QString TextoBarras;
};

// Without `comTextoBarras` TextoBarras stays empty (a file that prints no bars).
// campoLivre: 25 digits. NossoNumero stays empty.
DocumentoBancario GeraCodigoArrecadacao(const QString& campoLivre, const fw::Money& valor, bool comTextoBarras = true);
// As above; NossoNumero is the 17-character document number, returned also for a value of zero or less.
DocumentoBancario GeraCodigoArrecadacaoDocumento(const QString& campoLivre, const fw::Money& valor,
                                                 bool comTextoBarras = true);
// fonteNossoNumero: at least 15 characters, the first 15 digits are used. NossoNumero has 19 characters.
DocumentoBancario GeraBoletoCaixa(const QString& fonteNossoNumero, const fw::Money& valor, const QDate& vencimento,
                                  bool comTextoBarras = true);
// campoLivre: 25 digits. NossoNumero stays empty.
DocumentoBancario GeraBoletoBradesco(const QString& campoLivre, const fw::Money& valor, const QDate& vencimento,
                                     bool comTextoBarras = true);

// Days since 07/10/1997 in four digits; from 22/02/2025 the count restarts at 1000, every 9000 days.
QString FatorVencimento(const QDate& vencimento);
// 55 characters for a collection code, 54 for a bank slip.
QString LinhaDigitavelArrecadacao(const QString& codigoBarras);
QString LinhaDigitavelBoleto(const QString& codigoBarras);
// "(", one glyph per digit pair, ")".
QString TextoBarras(const QString& codigoBarras);
// Glyph of the digit pair n (0…99): CaracteresBarras[n], or the font's own character when configuration left it empty.
QString CaractereBarras(int par);

}  // namespace core
