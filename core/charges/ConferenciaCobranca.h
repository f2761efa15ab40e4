#pragma once
#include <QString>
#include <functional>

namespace fw::data {
class ClientDataset;
}

// The checks every charge form makes on Save after the mandatory fields, and those of deleting a register row that
// owns charges, in the system's own words.
namespace core {

inline const QString ProcedimentoCancelado = QStringLiteral("Atenção, procedimento cancelado!\n");

// What the final value of a charge may be.
enum class ValorFinalAceito {
    Positivo,     // refused at 0 or less: "Valor final igual ou inferior a zero."
    NaoNegativo,  // a charge that may cost nothing, refused below 0: "Valor final inferior a zero."
    Qualquer,     // not checked (an exempt row, a certificate whose amounts may all be 0)
};

// The final value (N_VALORFINAL), then the due date (D_VENCIMENTO: "Data de Vencimento inválida!"); each message
// follows ProcedimentoCancelado. False at the first that fails, its message shown. A form's formChecks():
//   return core::ConfereValorFinalEVencimento(*cdsDados());
//   return core::ConfereValorFinalEVencimento(*cdsDados(), isento ? ValorFinalAceito::Qualquer
//                                                                 : ValorFinalAceito::Positivo) && the form's own;
bool ConfereValorFinalEVencimento(const fw::data::ClientDataset& row,
                                  ValorFinalAceito aceito = ValorFinalAceito::Positivo);

// Deleting a register row that owns charges: refused while any is paid (`recusa`, its %1 the count of `pagas`),
// asked again with No preselected when open ones would go with the row (`pergunta`, its %1 their count, read only
// when none is paid). True when the deletion goes on.
bool ConfirmaExclusaoComCobrancas(int pagas, const std::function<int()>& emAberto, const QString& recusa,
                                  const QString& pergunta);

}  // namespace core
