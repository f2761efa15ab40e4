#pragma once
#include "issqn/ModuloServicos.h"

// The ISSQN launch: a service-tax charge of one taxpayer (table ISSQN, tribute code 04).
class TdmISSQN : public issqn::ModuloServicos {
    Q_OBJECT
public:
    explicit TdmISSQN(QObject* parent = nullptr);

    // Bound to the services, the rate and the four amounts: the tax, then the final amount.
    void cdsDadosN_VSERVICOSChange();

protected:
    // After the shared defaults, the default rate in force today.
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;
    void recalcula() override { cdsDadosN_VSERVICOSChange(); }
};
