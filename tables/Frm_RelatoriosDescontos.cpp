#include "core/reports/ListReport.h"

namespace {

// The list of one discount table; the TLF list prints key and percentage as stored. Unlike the other lists, its
// preview keeps the report engine's own opening.
class ListagemDesconto : public core::ListReport {
public:
    ListagemDesconto(QWidget* owner, const QString& tabela, const QString& rotuloChave, bool formatado)
        : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT A.I_D, A.N_PERCENTUAL, A.D_DATA FROM %1 A ORDER BY A.I_D").arg(tabela));
        addColumn(rotuloChave, QStringLiteral("I_D"), 100, Qt::AlignHCenter,
                  formatado ? QStringLiteral("000") : QString());
        addColumn(QStringLiteral("Valor Percentual"), QStringLiteral("N_PERCENTUAL"), 150, Qt::AlignRight,
                  formatado ? QStringLiteral("###,###,##0.00") : QString());
        addColumn(QStringLiteral("Data"), QStringLiteral("D_DATA"), 130, Qt::AlignHCenter);
        QR_Relatorio.previewOpening = fw::report::PreviewOpening::engineDefaults();
    }
};

}  // namespace

#define FISCORA_LISTAGEM_DESCONTO(ClassName, tabela, rotuloChave, formatado)                             \
    class ClassName : public ListagemDesconto {                                                          \
    public:                                                                                              \
        explicit ClassName(QWidget* owner = nullptr)                                                     \
            : ListagemDesconto(owner, QStringLiteral(tabela), QStringLiteral(rotuloChave), formatado) {} \
    };                                                                                                   \
    FISCORA_REGISTER_LIST_REPORT(ClassName)

FISCORA_LISTAGEM_DESCONTO(TFrm_Relatorio67, "DESCONTOIPTU", "ID", true)
FISCORA_LISTAGEM_DESCONTO(TFrm_Relatorio68, "DESCONTOTLF", "Código", false)
FISCORA_LISTAGEM_DESCONTO(TFrm_Relatorio69, "DESCONTOTAXI", "Código", true)
