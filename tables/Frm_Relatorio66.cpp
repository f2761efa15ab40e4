#include "core/reports/ListReport.h"

// The revenue accounts list ("Relatório das Receitas Contábeis").
class TFrm_Relatorio66 : public core::ListReport {
public:
    explicit TFrm_Relatorio66(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.IDRECEITA, A.RECEITA, A.D_CADASTRO, A.RECEITA_DE, A.RECEITA_PARA "
                                "FROM RECEITAS A ORDER BY A.IDRECEITA"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDRECEITA"), 110, Qt::AlignHCenter);
        addColumn(QStringLiteral("Receita"), QStringLiteral("RECEITA"), 500);
        addColumn(QStringLiteral("Data de Cadastro"), QStringLiteral("D_CADASTRO"), 100, Qt::AlignHCenter);
        addColumn(QStringLiteral("Receita DE"), QStringLiteral("RECEITA_DE"), 110, Qt::AlignHCenter);
        addColumn(QStringLiteral("Receita PARA"), QStringLiteral("RECEITA_PARA"), 110, Qt::AlignHCenter);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio66)
