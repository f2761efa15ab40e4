/*
 * Modal dialog that works out the fine and interest on an overdue amount between two dates.
 * prepara must run before each showing: it loads the base amount and the dates and clears the
 * confirmation flag. The Calcular handler then leaves its results in the shared values of
 * Globals.h, and MultaJurosConfirmado tells whether a calculation went through.
 */
#include "core/Frm_MultaJuros.h"
#include "core/AtualizaValorDebito.h"
#include "core/EdicaoDialogo.h"
#include "core/FeatureRegistry.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrm_MultaJuros::TFrm_MultaJuros(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_MultaJuros"));
    setWindowTitle(QStringLiteral("Multa e Juros"));
    setModal(true);

    Vencimento1 = CriaEditData(QStringLiteral("Vencimento1"), this);
    Vencimento2 = CriaEditData(QStringLiteral("Vencimento2"), this);
    Botao_Calcular = new QPushButton(QStringLiteral("&Calcular"), this);
    Botao_Calcular->setObjectName(QStringLiteral("Botao_Calcular"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    // An auto-default button would be pressed by Enter in a date field.
    for (QPushButton* b : {Botao_Calcular, Botao_Fechar}) b->setAutoDefault(false);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Vencida em"), Vencimento1);
    campos->addRow(QStringLiteral("Próximo Vencimento"), Vencimento2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Botao_Calcular);
    botoes->addWidget(Botao_Fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    connect(Botao_Calcular, &QPushButton::clicked, this, &TFrm_MultaJuros::Botao_CalcularClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    EnterMudaCampo(this);
}

void TFrm_MultaJuros::prepara(const fw::Money& valor, const QDate& vencimento, const QDate& hoje)
{
    ValorBaseMultaJuros = valor;
    Vencimento1->setDate(vencimento);
    Vencimento2->setDate(hoje);
    // The flag is shared, so one left set by an earlier dialog would make a plain close look
    // confirmed.
    MultaJurosConfirmado = false;
}

void TFrm_MultaJuros::Botao_CalcularClick()
{
    // Cleared before the checks, so a refusal does not leave the amounts of an earlier calculation
    // behind.
    ValorMulta = fw::Money();
    ValorJuros = fw::Money();
    NovoVencimento = Vencimento2->date();
    // Equal dates are no delay: 10/03 to 10/03 is refused with the dialog still open, 10/03 to
    // 11/03 goes on.
    if (Vencimento2->date() <= Vencimento1->date()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rNão existe atraso."));
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Calcular Multa e Juros ?"), fw::Button::No)) {
        close();
        return;
    }
    // Loaded before the flag is set, so a failure here leaves the calculation unconfirmed and the
    // dialog open.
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
    // Correction has no result of its own and travels with the interest: juros 5,00 and correcao
    // 2,00 give 7,00.
    ValorJuros = r.juros + r.correcao;
    close();
}

FISCORA_REGISTER_WINDOW(TFrm_MultaJuros)

}  // namespace core
