#pragma once
#include "imports/FormImportacao.h"

// The other vendor's tax register ("ANTIGO.FDB"): streets, taxpayers, properties, IPTU, occupancy certificates,
// ITBI, other fees, service invoices, business inscriptions and their TLF, debt certificates, vehicles, taxi points
// and taxi debts, ISSQN and building permits, sixteen sections in one run. Debts of 2012 and before stay behind;
// the keys the old system lacks are numbered.
class TFrm_Importa3 : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_Importa3(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
