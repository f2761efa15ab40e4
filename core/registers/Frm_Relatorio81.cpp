#include "core/reports/ListReport.h"

// The organisation list ("Relatório dos Órgãos"): each page shows the logo of its first organisation.
class TFrm_Relatorio81 : public core::ListReport {
public:
    explicit TFrm_Relatorio81(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT CNPJ, ORGAO, SETOR, B_LOGOMARCA FROM ORGAO ORDER BY CNPJ"));
        addColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 137, Qt::AlignHCenter);
        addColumn(QStringLiteral("Órgão"), QStringLiteral("ORGAO"), 257);
        addColumn(QStringLiteral("Setor"), QStringLiteral("SETOR"), 259);
        setLogoFromData(QStringLiteral("B_LOGOMARCA"));
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio81)
