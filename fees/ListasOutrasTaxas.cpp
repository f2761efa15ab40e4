#include "core/reports/ListReport.h"

// "Relatório de Outras Taxas": every charge by its number, with year and date of issue.
class TFrm_Relatorio61 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio61(QWidget* owner = nullptr)
        : ListaEmissoes(owner, QStringLiteral("OUTRASTAXAS"), QStringLiteral("IDTAXA"))
    {
    }
};

// "Relatório dos Pontos de Táxi": every taxi point, active or not, by its code.
class TFrm_Relatorio58 : public core::ListReport {
public:
    explicit TFrm_Relatorio58(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.IDPONTO, A.ENDERECOFISCAL, A.CNH FROM TAXI_PONTOS A ORDER BY A.IDPONTO"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDPONTO"), 90, Qt::AlignHCenter);
        addColumn(QStringLiteral("Endereço Fiscal"), QStringLiteral("ENDERECOFISCAL"), 700);
        addColumn(QStringLiteral("CNH"), QStringLiteral("CNH"), 150, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio61)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio58)
