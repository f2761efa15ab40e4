#include "core/debts/DialogoVencimentos.h"
#include "core/EdicaoDialogo.h"
#include "framework/ui/EnterAsTab.h"
#include "core/Globals.h"
#include "framework/ui/DateEdit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

DialogoVencimentos::DialogoVencimentos(QWidget* owner, const QString& nome, const QString& nomeAcao,
                                       const QString& legendaAcao)
    : QDialog(owner)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Multa e Juros"));
    setModal(true);

    Vencimento1 = new fw::ui::DateEdit(QStringLiteral("Vencimento1"), this);
    Vencimento2 = new fw::ui::DateEdit(QStringLiteral("Vencimento2"), this);
    acao_ = new QPushButton(legendaAcao, this);
    acao_->setObjectName(nomeAcao);
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    for (QPushButton* b : {acao_, Botao_Fechar}) b->setAutoDefault(false);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Vencida em"), Vencimento1);
    campos->addRow(QStringLiteral("Próximo Vencimento"), Vencimento2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(acao_);
    botoes->addWidget(Botao_Fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void DialogoVencimentos::prepara(const QDate& vencimento, const QDate& hoje)
{
    Vencimento1->setDate(vencimento);
    Vencimento2->setDate(hoje);
    MultaJurosConfirmado = false;
}

}  // namespace core
