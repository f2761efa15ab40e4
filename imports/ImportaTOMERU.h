#pragma once
#include "framework/money/Decimal.h"
#include "imports/FormImportacao.h"
#include <optional>

namespace imports {

// The older system's inscription (1 + district, sector, block, lot, unit) as our property key: the first character
// dropped, the sector widened to three digits and the unit to four, so a 13-character inscription gives the
// 19-character key (0101001000101 → 1.001.001.0001.0001).
QString ChaveImovelTomeru(const QString& inscricao);

// The IPTU values of a property of the dBASE register.
struct IPTUTomeru {
    fw::Decimal aliquota;                  // 0.50 with built area, else 1.00
    fw::Money iptu;
    std::optional<fw::Money> valorTerreno;     // empty: left null
    std::optional<fw::Money> valorEdificacao;  // empty: left null
};
// With some area: the venal value at the rate by the system's one IPTU rule (0 without a venal value); without any
// area, the source amount itself.
IPTUTomeru CalculaIPTUTomeru(const fw::Money& areaTerreno, const fw::Money& areaConstruida, const fw::Money& valorVenal);

}  // namespace imports

// "Importação Geral - TOMERU / DORVINA": streets, owners and properties from the dBASE tables LOGRA.DBF and BCI.DBF of
// the working folder, each property's IPTU computed from its areas and venal value.
class TFrm_ImportaTOMERU : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportaTOMERU(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
