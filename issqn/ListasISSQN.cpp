#include "core/reports/ListReport.h"

// Lists of the ISSQN launches, the service invoices and the income-tax charges.

class TFrm_Relatorio62 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio62(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("ISSQN"), QStringLiteral("IDISSQN")) {}
};

class TFrm_Relatorio70 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio70(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("NOTAAVULSA"), QStringLiteral("IDNOTA")) {}
};

class TFrm_Relatorio82 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio82(QWidget* owner = nullptr) : ListaEmissoes(owner, QStringLiteral("IR"), QStringLiteral("IDIR")) {}
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio62)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio70)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio82)
