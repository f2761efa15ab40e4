#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::data {
class Connection;
}
namespace core {
class IndicesPreco;
}

// The older IPTU agreement's work on the database and its figures, apart from its window.
namespace iptu {

// The agreement a debt is moved under: number and year.
struct AcordoIPTU {
    QString numero;
    QString ano;
};

// The key of one IPTU debt.
struct DebitoIPTU {
    QString imovel;
    QString parcela;
    QString ano;
};

// The next agreement number, "000001" on: above the greatest number of this table and of the agreement wizard
// (SUPER_IPTU), since both key their moved debts and instalments by number and year alone. Numbers run across years.
QString NovoNumeroParcelamentoIPTU(fw::data::Connection& conexao);

// Rows of IPTU_APARCELAR (moved debts) and of IPTU_PARCELAS (instalments) under the agreement.
int DebitosMovidos(fw::data::Connection& conexao, const AcordoIPTU& acordo);
int ParcelasDoAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo);

// Moves an open debt into the agreement, or one of the agreement's moved debts back into IPTU, copying every column
// the two tables share (an empty amount as 0.00, an empty text of the agreement's columns as an empty text) with
// the agreement's number and year; the copy and the removal are one transaction. Throws fw::Error with the
// database's reason when either is refused, or when the debt is no longer where it was.
void MoveDebitoParaAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo, const DebitoIPTU& debito);
void DevolveDebitoDoAcordo(fw::data::Connection& conexao, const AcordoIPTU& acordo, const DebitoIPTU& debito);

// A moved debt's value and due date.
struct ValorMovido {
    fw::Money valorFinal;
    QDate vencimento;
};

struct EncargosAcordo {
    fw::Money aParcelar;  // sum of the values
    fw::Money juros;      // fine, interest and correction, rounded to cents once per debt
};

// The agreement's amount and surcharges on `hoje`: the fine 2 % once (also for a debt without due date),
// 1 % per whole 30 days late, the IGPM and IPCA correction of the months from the due month to the one before today.
EncargosAcordo CalculaEncargos(const QList<ValorMovido>& debitos, const QDate& hoje, const core::IndicesPreco& indices);

// The schedule preview's checks; the first one failing gives its message, none an empty text.
struct DadosPrevisao {
    bool navegando = false;
    int debitosMovidos = 0;
    int parcelasExistentes = 0;
    int parcelas = 0;
    QDate primeiroVencimento;
    QString anoTrabalho;
    fw::Money valorTotal;
};
QString RecusaPrevisao(const DadosPrevisao& dados);

// The preview's lines: per instalment its due date ("dd/MM/yyyy") and its value ("###,###,##0.00").
QStringList PrevisaoParcelas(const fw::Money& total, int parcelas, const QDate& primeiroVencimento);

}  // namespace iptu
