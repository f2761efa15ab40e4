#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// The payment document of a charge row, built the same way by every charge module before the row is posted:
// the document key, the builder of the configured bank (CodigoBanco 001, 104, 237 or any other) and, for
// Bradesco, the nosso número, free field and company identification of the remittance.
namespace core {

// What bank "104" (Caixa) builds: the Caixa slip when a beneficiary code and no collection agreement are
// configured, else the collection code with its document number; or that collection code always.
enum class PoliticaCaixa { TresVias, SempreDocumento };

struct DadosCobranca {
    QDate Vencimento;           // D_VENCIMENTO
    fw::Money Valor;            // N_VALORFINAL
    QString CodigoTributo;      // two digits of the tribute's code, "01" for IPTU …
    // Digits of the row's identification and year, as the charge module composes them for its document key
    // (and, after the tribute code, for the Caixa nosso número).
    QString Identificacao;
    // Digits of identification, instalment and year for the Bradesco nosso número; empty uses Identificacao.
    QString IdentificacaoBradesco;
    QString Descricao;          // the tribute's name in the PIX request: "IPTU", "TLF" …
    PoliticaCaixa Caixa = PoliticaCaixa::TresVias;
};

struct DocumentoGerado {
    QString ChaveDocumento;     // empty where the bank's builder does not use it (Bradesco, Caixa slip)
    QString NossoNumero;        // BB_NOSSONUM
    QString CodigoBarras;       // BB_CBARRAS
    QString LinhaDigitavel;     // BB_CBARRASN
    QString TextoBarras;        // BB_ASC
    bool Bradesco = false;      // the BRADESCO_ columns below are written only then
    QString Bradesco06, Bradesco07, Bradesco11, Bradesco12;

    // Column name and value of everything the row stores.
    QList<QPair<QString, QString>> colunas() const;
};

// What is built: everything a row stores, or all but the bar-code font text (for files that print no bars).
enum class PartesDocumento { Todas, SemTextoBarras };

// Throws fw::Error (nothing to store) when the values do not fit the bank's code; see CodigoBarras.h.
DocumentoGerado GeraDocumentoCobranca(const DadosCobranca& dados, PartesDocumento partes = PartesDocumento::Todas);

// The typed line of the document GeraDocumentoCobranca builds, in Latin-1 characters written into `linha` (room for
// kTamanhoMaximoLinha); returns how many. A collection code with a value above zero is built digit by digit without
// any text in between (files of a hundred thousand debts); a bank slip, and anything the builder refuses, goes
// through GeraDocumentoCobranca: the same line, the same error. DigitoVerificador may be left as it was.
constexpr int kTamanhoMaximoLinha = 56;
int LinhaDigitavelCobranca(const DadosCobranca& dados, char* linha);

}  // namespace core
