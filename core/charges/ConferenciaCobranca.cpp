/*
 * Two checks that decide whether an operation on charges may go on, returning true to proceed. On
 * false the user has already seen the reason or answered the question.
 */
#include "core/charges/ConferenciaCobranca.h"
#include "framework/data/ClientDataset.h"
#include "framework/ui/Messages.h"

namespace core {

bool ConfereValorFinalEVencimento(const fw::data::ClientDataset& row, ValorFinalAceito aceito)
{
    const fw::Decimal final = row.field(QStringLiteral("N_VALORFINAL")).asDecimal();
    QString recusa;
    // The first failing rule wins: a zero value without a due date reports only the value under
    // Positivo, and only the date under NaoNegativo.
    if (aceito == ValorFinalAceito::Positivo && final <= fw::Decimal())
        recusa = QStringLiteral("Valor final igual ou inferior a zero.");
    else if (aceito == ValorFinalAceito::NaoNegativo && final < fw::Decimal())
        recusa = QStringLiteral("Valor final inferior a zero.");
    else if (row.field(QStringLiteral("D_VENCIMENTO")).isNull())
        recusa = QStringLiteral("Data de Vencimento inválida!");
    if (recusa.isEmpty()) return true;
    fw::Messages::inform(ProcedimentoCancelado + recusa);
    return false;
}

bool ConfirmaExclusaoComCobrancas(int pagas, const std::function<int()>& emAberto, const QString& recusa,
                                  const QString& pergunta)
{
    // Paid charges refuse outright, before the open ones are even counted.
    if (pagas > 0) {
        fw::Messages::inform(recusa.arg(pagas));
        return false;
    }
    const int abertas = emAberto();
    return abertas == 0 || fw::Messages::ask(pergunta.arg(abertas), fw::Button::No, fw::MessageIcon::Question);
}

}  // namespace core
