#include "core/reports/ListReport.h"

namespace {

// The list of one sixteen-slot rate table, two lines per row: the key, slots 1 to 8 and the date, then slots 9 to
// 16 under slots 1 to 8. The flags are not printed.
class ListagemAliquota : public core::ListReport {
public:
    ListagemAliquota(QWidget* owner, const QString& tabela) : ListReport(owner)
    {
        QStringList colunas{QStringLiteral("A.I_D")};
        for (int slot = 1; slot <= 16; ++slot) colunas << QStringLiteral("A.N_ALIQUOTA%1").arg(slot);
        colunas << QStringLiteral("A.D_DATA") << QStringLiteral("A.DIGITADO") << QStringLiteral("A.ALTERADO");
        setQuery(QStringLiteral("SELECT %1 FROM %2 A ORDER BY A.I_D").arg(colunas.join(QStringLiteral(", ")), tabela));

        const QString formato = QStringLiteral("###,###,##0.00");
        const int largura = 70, primeira = 58;
        addColumnCaption(QStringLiteral("Cab_I_D"), QStringLiteral("Código"), 0, 22, 54, Qt::AlignHCenter);
        addColumnAt(QString(), QStringLiteral("I_D"), 0, 1, 54, Qt::AlignHCenter);
        for (int slot = 1; slot <= 16; ++slot) {
            const int left = primeira + ((slot - 1) % 8) * (largura + 4);
            const int linha = slot <= 8 ? 0 : 1;
            // The sixth heading reads as it always has.
            const QString rotulo = slot == 6 ? QStringLiteral("Alíquota Nº6") : QStringLiteral("Alíquota Nº %1").arg(slot);
            addColumnCaption(QStringLiteral("Cab_N_ALIQUOTA%1").arg(slot), rotulo, left, 4 + 18 * linha, largura,
                             Qt::AlignRight);
            addColumnAt(QString(), QStringLiteral("N_ALIQUOTA%1").arg(slot), left, 1 + 15 * linha, largura, Qt::AlignRight,
                        formato);
        }
        const int data = primeira + 8 * (largura + 4);
        addColumnCaption(QStringLiteral("Cab_D_DATA"), QStringLiteral("Data"), data, 22, 60, Qt::AlignHCenter);
        addColumnAt(QString(), QStringLiteral("D_DATA"), data, 1, 60, Qt::AlignHCenter);
        setDetailHeight(32);
    }
};

}  // namespace

#define FISCORA_LISTAGEM_ALIQUOTA(ClassName, tabela)                                                    \
    class ClassName : public ListagemAliquota {                                                         \
    public:                                                                                             \
        explicit ClassName(QWidget* owner = nullptr) : ListagemAliquota(owner, QStringLiteral(tabela)) {} \
    };                                                                                                  \
    FISCORA_REGISTER_LIST_REPORT(ClassName)

FISCORA_LISTAGEM_ALIQUOTA(TFrm_Relatorio85, "ALIQUOTAISSQN")
FISCORA_LISTAGEM_ALIQUOTA(TFrm_Relatorio101, "ALIQUOTAITBI_SF")
FISCORA_LISTAGEM_ALIQUOTA(TFrm_Relatorio102, "ALIQUOTAITBI_CF")
