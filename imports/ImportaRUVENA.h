#pragma once
#include "imports/FormImportacao.h"

namespace imports {
// The four sections: streets, owners, properties and IPTU debts, from the tables of the working folder.
QList<Secao> SecoesRuvena();
}  // namespace imports

// "Importação - Ruvena": streets, owners, properties and IPTU debts from the Paradox tables Logradouros.DB,
// Imoveis.DB (read twice) and Iptu.DB of the working folder.
class TFrm_ImportaRUVENA : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportaRUVENA(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
