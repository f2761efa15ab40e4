#pragma once
#include "imports/FormImportacao.h"

// The general import: streets, taxpayers and properties of a side database of this program's own schema
// ("ANTIGO.FDB" in the working folder), keys as they are there.
class TFrm_Importa : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_Importa(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
