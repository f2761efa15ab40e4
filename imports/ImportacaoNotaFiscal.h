#pragma once
#include "imports/FormImportacao.h"

// The service invoices of an older installation ("ANTIGOVELHO.FDB"): each invoice's provider and taker, the old
// taxpayers its own row names, are found in our register by CNPJ (which wins) or CPF, or created once per run.
class TFrm_ImportacaoNotaFiscal : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportacaoNotaFiscal(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
