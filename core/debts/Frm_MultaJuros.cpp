#include "core/debts/Frm_MultaJuros.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "framework/text/PtBr.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include "framework/ui/DateEdit.h"
#include <QPushButton>

namespace core {

TFrm_MultaJuros::TFrm_MultaJuros(QWidget* owner)
    : DialogoVencimentos(owner, QStringLiteral("Frm_MultaJuros"), QStringLiteral("Botao_Calcular"),
                         QStringLiteral("&Calcular"))
{
    connect(Botao_Calcular, &QPushButton::clicked, this, &TFrm_MultaJuros::Botao_CalcularClick);
}

void TFrm_MultaJuros::prepara(const fw::Money& valor, const QDate& vencimento, const QDate& hoje)
{
    ValorBaseMultaJuros = valor;
    DialogoVencimentos::prepara(vencimento, hoje);
}

void TFrm_MultaJuros::Botao_CalcularClick()
{
    ValorMulta = fw::Money();
    ValorJuros = fw::Money();
    if (!fw::ui::confirmDates({Vencimento1, Vencimento2})) return;
    NovoVencimento = Vencimento2->date();
    if (Vencimento2->date() <= Vencimento1->date()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rNão existe atraso."));
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Calcular Multa e Juros ?"), fw::Button::No)) {
        close();
        return;
    }
    IndicesPreco indices;
    try {
        indices = IndicesPreco::carrega();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
        return;
    }
    MultaJurosConfirmado = true;
    ParametrosAtualizacao dialogo;
    dialogo.regraMulta = RegraMulta::PorAnoCompleto;
    const DebitoAtualizado r =
        AtualizaValorDebito(ValorBaseMultaJuros, Vencimento1->date(), Vencimento2->date(), indices, dialogo);
    ValorMulta = r.multa;
    ValorJuros = r.juros + r.correcao;
    close();
}

QString PerguntaMultaJuros()
{
    const QString formato = QStringLiteral("###,###,##0.00");
    return QStringLiteral("Multa : ") + AlinhaDireita(fw::ptbr::formatMask(ValorMulta, formato), 32) +
           QStringLiteral("\rJuros : ") + AlinhaDireita(fw::ptbr::formatMask(ValorJuros, formato), 32) +
           QStringLiteral("\rDt.Vencimento : ") + fw::ptbr::formatDate(NovoVencimento) +
           QStringLiteral("\rConfirma multa, juros e nova data de vencimento ?");
}

FISCORA_REGISTER_WINDOW(TFrm_MultaJuros)

}  // namespace core
