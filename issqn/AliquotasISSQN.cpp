#include "issqn/AliquotasISSQN.h"
#include "core/Rotinas.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DataControls.h"

namespace issqn {

fw::Money ValorISSQN(const fw::Money& servicos, const fw::Decimal& aliquota)
{
    if (servicos <= fw::Money()) return fw::Money();
    return core::TruncaDuasCasas(servicos / fw::Decimal(100) * aliquota);
}

void PreencheAliquotas(fw::ui::DBComboBox& escolha, const core::AliquotasISSQN& vigentes)
{
    QStringList textos, valores;
    for (const fw::Decimal& aliquota : vigentes.aliquotasOferecidas()) {
        textos << fw::ptbr::formatNumber(aliquota, 2);
        valores << aliquota.toString(2);  // as the field shows its value, so the chosen item is found again
    }
    escolha.clear();
    escolha.setItems(textos);
    escolha.setValues(valores);
}

}  // namespace issqn
