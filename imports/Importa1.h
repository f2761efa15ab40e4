#pragma once
#include "imports/FormImportacao.h"

// The cemetery register of an older system ("ANTIGO.FDB"): the burial lots and their sales, fees and burial guides of
// 2012 on, with their payment data.
class TFrm_Importa1 : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_Importa1(QWidget* owner = nullptr);
    // The old time of death ("14:30", "14:30:15"); empty or not a time of day: none.
    static QVariant horaDoObito(const QVariant& texto);

protected:
    QList<imports::Secao> secoes() override;
};
