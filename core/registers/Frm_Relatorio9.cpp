#include "core/reports/ListReport.h"

// The users list ("Relatório dos Usuários"); passwords and levels are not printed.
class TFrm_Relatorio9 : public core::ListReport {
public:
    explicit TFrm_Relatorio9(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDUSUARIO, USUARIO, CPF FROM USUARIOS A ORDER BY IDUSUARIO"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDUSUARIO"), 60, Qt::AlignHCenter);
        addColumn(QStringLiteral("Usuário"), QStringLiteral("USUARIO"), 785);
        addColumn(QStringLiteral("C P F"), QStringLiteral("CPF"), 100, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio9)
