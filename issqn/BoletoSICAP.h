#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace issqn {

// What a charge hands to the SICAP slip: the payer and the amounts come from the caller, so any tribute prints it.
struct BoletoSICAP {
    qint64 codigoContribuinte = 0;  // CODCONTRIBUINTE: the payer in CONTRIBUINTES
    fw::Money valor, taxaExpediente, multa, juros, desconto, valorFinal;
    QDate vencimento;
    QString documento;       // the charge's number
    QString linhaDigitavel;  // BB_CBARRASN
    QString barrasTexto;     // BB_ASC, as stored
    QString codigoBarras;    // BB_CBARRAS: the bars and the PIX picture
    QString ano;             // the charge's year: another than AnoTrabalho adds " - Dívida Ativa"
    QString titulo;          // "DAM " and the tribute's name: "DAM Nota Avulsa"
};

// Prints the SICAP slip (TFrm_Boleto_SICAP) of one charge: the payment part and the taxpayer's receipt on one
// page, each with its PIX picture, no bank part. The service invoice form and the permit forms call it.
void ImprimeBoletoSICAP(QWidget* owner, const BoletoSICAP& boleto);

// The same from a charge popup's parameters (CODCONTRIBUINTE, N_VALOR … N_VALORFINAL, D_VENCIMENTO, DOCUMENTO,
// BB_CBARRASN, BB_ASC, BB_CBARRAS, ANO and TITULO), amounts as typed or shown ("1.234,56" or "1234.56").
BoletoSICAP BoletoSICAPDosParametros(const QVariantMap& parametros);

}  // namespace issqn
