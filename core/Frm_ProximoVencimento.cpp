/*
 * Modal dialog that takes a later due date and calculates no amounts. prepara fills both dates and
 * clears the confirmation flag before the dialog is shown; the button's handler then writes the
 * new date and the flag to the same shared values that the fine and interest dialog uses.
 */
#include "core/Frm_ProximoVencimento.h"
#include "core/EdicaoDialogo.h"
#include "core/FeatureRegistry.h"
#include "core/Globals.h"
#include "framework/ui/Messages.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrm_ProximoVencimento::TFrm_ProximoVencimento(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_ProximoVencimento"));
    setWindowTitle(QStringLiteral("Multa e Juros"));
    setModal(true);

    Vencimento1 = CriaEditData(QStringLiteral("Vencimento1"), this);
    Vencimento2 = CriaEditData(QStringLiteral("Vencimento2"), this);
    Botao_VencimentoNovo = new QPushButton(QStringLiteral("&Vencimento Novo"), this);
    Botao_VencimentoNovo->setObjectName(QStringLiteral("Botao_VencimentoNovo"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    // Keeps Enter in a date field from pressing a button.
    for (QPushButton* b : {Botao_VencimentoNovo, Botao_Fechar}) b->setAutoDefault(false);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Vencida em"), Vencimento1);
    campos->addRow(QStringLiteral("Próximo Vencimento"), Vencimento2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Botao_VencimentoNovo);
    botoes->addWidget(Botao_Fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    connect(Botao_VencimentoNovo, &QPushButton::clicked, this, &TFrm_ProximoVencimento::Botao_VencimentoNovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    EnterMudaCampo(this);
}

void TFrm_ProximoVencimento::prepara(const QDate& vencimento, const QDate& hoje)
{
    Vencimento1->setDate(vencimento);
    Vencimento2->setDate(hoje);
    // Closing with Fechar does not touch the flag, so it has to start out false.
    MultaJurosConfirmado = false;
}

void TFrm_ProximoVencimento::Botao_VencimentoNovoClick()
{
    // Both amounts are reset because they are shared: values from an earlier fine calculation must
    // not accompany the new date.
    ValorMulta = fw::Money();
    ValorJuros = fw::Money();
    // Written before the date is checked or the clerk has answered, so NovoVencimento counts only
    // when MultaJurosConfirmado is true.
    NovoVencimento = Vencimento2->date();
    if (Vencimento2->date() > Vencimento1->date()) {
        if (fw::Messages::ask(QStringLiteral("Deseja mudar data de vencimento ?"), fw::Button::No))
            MultaJurosConfirmado = true;
        // Either answer closes the dialog, and only a yes sets the flag; a date that is not later
        // keeps it open for correction.
        close();
        return;
    }
    fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!\r\rNão existe atraso."));
}

FISCORA_REGISTER_WINDOW(TFrm_ProximoVencimento)

}  // namespace core
