#include "core/reports/ListReport.h"
#include "tables/Fatores.h"

namespace {

// The list of one factor table: a line per code (or district and sector) with the captions of its dated
// values at the right, and under it a white line per dated value.
class ListagemFator : public core::ListReport {
public:
    ListagemFator(QWidget* owner, const TabelaFator& f) : ListReport(owner)
    {
        QStringList chave;
        for (const auto& coluna : f.chave) chave << QStringLiteral("A.") + coluna.name;
        const bool localizacao = f.rotuloDescricao.isEmpty();
        setQuery(QStringLiteral("SELECT %1%2, A.DIGITADO, A.ALTERADO FROM %3 A%4")
                     .arg(chave.join(QStringLiteral(", ")), localizacao ? QString() : QStringLiteral(", A.DESCRICAO"),
                          f.tabela, localizacao ? QStringLiteral(" ORDER BY A.DISTRITO, A.SETOR") : QString()));
        for (int i = 0; i < f.chave.size(); ++i) addColumn(f.rotulosChave.value(i), f.chave[i].name, 60, Qt::AlignHCenter);
        if (!localizacao) addColumn(f.rotuloListagem, QStringLiteral("DESCRICAO"), 450);

        QStringList filtro;
        for (const auto& coluna : f.chave) filtro << QStringLiteral("A.%1 = :%1").arg(coluna.name);
        addSubDetail(QStringLiteral("SELECT %1, A.I_D, A.N_VALOR, A.D_DATA, A.DIGITADO, A.ALTERADO FROM %2 A WHERE %3")
                         .arg(chave.join(QStringLiteral(", ")), f.tabelaValores, filtro.join(QStringLiteral(" AND "))));
        struct Coluna {
            const char* rotulo;
            const char* campo;
            int left, width;
            Qt::Alignment alignment;
            QString formato;
        };
        for (const Coluna& c : {Coluna{"Registro", "I_D", 600, 80, Qt::AlignHCenter, f.registroListagem},
                                Coluna{"Fator", "N_VALOR", 690, 120, Qt::AlignRight, f.fatorListagem},
                                Coluna{"Data", "D_DATA", 820, 100, Qt::AlignHCenter, QStringLiteral("dd/MM/yyyy")}}) {
            addDetailLabel(QStringLiteral("Rotulo_") + QLatin1String(c.campo), QString::fromLatin1(c.rotulo), c.left, 1,
                           c.width, c.alignment);
            addSubDetailColumn(QString::fromLatin1(c.campo), c.left, c.width, c.alignment, c.formato);
        }
    }
};

}  // namespace

#define FISCORA_LISTAGEM_FATOR(ClassName, fator)                                                   \
    class ClassName : public ListagemFator {                                                       \
    public:                                                                                        \
        explicit ClassName(QWidget* owner = nullptr) : ListagemFator(owner, fator) {}              \
    };                                                                                             \
    FISCORA_REGISTER_LIST_REPORT(ClassName)

FISCORA_LISTAGEM_FATOR(TFrm_Relatorio19, FatorLocalizacao)
FISCORA_LISTAGEM_FATOR(TFrm_Relatorio20, FatorConservacao)
FISCORA_LISTAGEM_FATOR(TFrm_Relatorio21, FatorPedologia)
FISCORA_LISTAGEM_FATOR(TFrm_Relatorio22, FatorTopografia)
FISCORA_LISTAGEM_FATOR(TFrm_Relatorio23, FatorSituacao)
FISCORA_LISTAGEM_FATOR(TFrm_Relatorio24, FatorTipoImovel)
