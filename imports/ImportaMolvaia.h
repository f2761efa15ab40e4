#pragma once
#include "imports/FormImportacao.h"

// The Molvaia registers ("ANTIGO.FDB"): streets, and for each old property (in the order of its key) one taxpayer,
// a person named after the owner kept on the property, and the property itself with its 17-character key widened.
class TFrm_ImportaMolvaia : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportaMolvaia(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
