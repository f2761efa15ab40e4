#pragma once
#include <QString>

namespace fw::data {
class ClientDataset;
}

// The checks every charge form makes on Save after the mandatory fields, in the system's own words.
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

}  // namespace core
