#pragma once
#include "imports/FormImportacao.h"

// The registers of an older system of a schema of its own ("ANTIGO.FDB"): companies and persons, streets with their
// district, properties keyed from their five parts with the rate and tax by their building value, IPTU from the old
// payment documents, and vehicles.
class TFrm_Importa2 : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_Importa2(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
