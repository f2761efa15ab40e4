#pragma once
#include "issqn/ModuloServicos.h"
#include <optional>

namespace core {
struct FaixasIRRF;
}

namespace issqn {

struct ImpostoRenda {
    fw::Money imposto;
    fw::Decimal aliquota;
};

// The progressive income tax of a natural person on the bracket row in force: base := services − the deduction
// per dependant × dependants, not below 0; each bracket holding the base (lower bound exclusive, upper bound
// inclusive, a later one winning) gives TruncaDuasCasas(rate ÷ 100 × base − deduction) at its rate, tax 0 and
// rate 0 when that is not above 0. None when no bracket holds the base.
std::optional<ImpostoRenda> CalculaIRRFProgressivo(const core::FaixasIRRF& faixas, int dependentes,
                                                   const fw::Money& servicos);

}  // namespace issqn

// The income-tax charge: the tax withheld on a value of services (table IR, tribute code 27).
class TdmIRENDA : public issqn::ModuloServicos {
    Q_OBJECT
public:
    explicit TdmIRENDA(QObject* parent = nullptr);

    // Bound to the emission date, the services, the four amounts, the person kind and the dependants: the
    // rate and the tax on the bracket row in force on the emission date, then the final amount.
    void cdsDadosN_VSERVICOSChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
    void recalcula() override { cdsDadosN_VSERVICOSChange(); }
};
