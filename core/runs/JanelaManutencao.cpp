/*
 * Builds the common window of the maintenance tools, leaving an empty layout that each tool fills
 * with its own fields, and compares the typed password when a tool asks for it.
 */
#include "core/runs/JanelaManutencao.h"
#include "core/Globals.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/PasswordEdit.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

JanelaManutencao::JanelaManutencao(QWidget* owner, const QString& nome, const QString& titulo, const QString& botao)
    : QDialog(owner)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setModal(true);
    auto* rotulo = new QLabel(QStringLiteral("Senha"), this);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    fw::ui::showAsPassword(Senha);
    rotulo->setBuddy(Senha);
    // Created without a parent; it becomes the window's when addLayout places it in the grid
    // below.
    campos_ = new QVBoxLayout;
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A range of 0 to 0 would make Qt show a moving busy bar, so the idle gauge gets 0 to 1 and
    // stands empty.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Botao_Gerar = new QPushButton(botao, this);
    Botao_Gerar->setObjectName(QStringLiteral("Botao_Gerar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(rotulo, 0, 0, 1, 2);
    layout->addWidget(Senha, 1, 0, 1, 2);
    layout->addLayout(campos_, 2, 0, 1, 2);
    layout->addWidget(Gauge1, 3, 0, 1, 2);
    layout->addWidget(Botao_Gerar, 4, 0);
    layout->addWidget(Botao_Fechar, 4, 1);
    setMinimumWidth(480);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

// The comparison is exact, letter case included. On false the user has already been told, so the
// caller just stops.
bool JanelaManutencao::senhaConfere()
{
    if (Senha->text() == SenhaManutencaoAvancada) return true;
    fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado! Senha não confere."));
    return false;
}

}  // namespace core
