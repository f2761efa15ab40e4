#include "core/debts/Frm_ProximoVencimento.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "framework/ui/Messages.h"
#include "framework/ui/DateEdit.h"
#include <QPushButton>

namespace core {

TFrm_ProximoVencimento::TFrm_ProximoVencimento(QWidget* owner)
    : DialogoVencimentos(owner, QStringLiteral("Frm_ProximoVencimento"), QStringLiteral("Botao_VencimentoNovo"),
                         QStringLiteral("&Vencimento Novo"))
{
    connect(Botao_VencimentoNovo, &QPushButton::clicked, this, &TFrm_ProximoVencimento::Botao_VencimentoNovoClick);
}

void TFrm_ProximoVencimento::Botao_VencimentoNovoClick()
{
    ValorMulta = fw::Money();
    ValorJuros = fw::Money();
    if (!fw::ui::confirmDates({Vencimento1, Vencimento2})) return;
    NovoVencimento = Vencimento2->date();
    if (Vencimento2->date() > Vencimento1->date()) {
        if (fw::Messages::ask(QStringLiteral("Deseja mudar data de vencimento ?"), fw::Button::No))
            MultaJurosConfirmado = true;
        close();
        return;
    }
    fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rNão existe atraso."));
}

FISCORA_REGISTER_WINDOW(TFrm_ProximoVencimento)

}  // namespace core
