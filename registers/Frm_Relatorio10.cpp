#include "core/reports/ListReport.h"

// The streets list ("Relatório dos Logradouros").
class TFrm_Relatorio10 : public core::ListReport {
public:
    explicit TFrm_Relatorio10(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT I_IDLOGRADOURO, LOGRADOURO, BAIRRO FROM LOGRADOUROS ORDER BY I_IDLOGRADOURO"));
        addColumn(QStringLiteral("Código"), QStringLiteral("I_IDLOGRADOURO"), 60, Qt::AlignHCenter, QStringLiteral("0000"));
        addColumn(QStringLiteral("Logradouro"), QStringLiteral("LOGRADOURO"), 521);
        addColumn(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 450);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio10)
