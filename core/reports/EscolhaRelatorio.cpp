#include "core/reports/EscolhaRelatorio.h"
#include "core/Globals.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/DisabledWhile.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace core {

EscolhaRelatorio::EscolhaRelatorio(QWidget* owner, const Configuracao& configuracao)
    : QDialog(owner), pesquisa_(configuracao.pesquisa), semEscolha_(configuracao.semEscolha)
{
    setObjectName(configuracao.nome);
    setWindowTitle(configuracao.titulo);
    auto* grade = new QGridLayout(this);
    for (const Campo& c : configuracao.campos) {
        const int linha = int(campos_.size());
        grade->addWidget(new QLabel(c.rotulo, this), linha, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(c.nome);
        edit->setReadOnly(true);
        grade->addWidget(edit, linha, 1);
        campos_ << edit;
    }
    campos_.first()->setFocusPolicy(Qt::NoFocus);
    campos_.last()->setMinimumWidth(configuracao.larguraUltimo);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    grade->addWidget(SpeedButton1, 0, 2);

    auto* botoes = new QHBoxLayout;
    Botao_Novo = new QPushButton(QStringLiteral("&Visualizar"), this);
    Botao_Novo->setObjectName(QStringLiteral("Botao_Novo"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Novo);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, int(campos_.size()), 0, 1, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, &EscolhaRelatorio::SpeedButton1Click);
    connect(Botao_Novo, &QPushButton::clicked, this, &EscolhaRelatorio::Botao_NovoClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void EscolhaRelatorio::SpeedButton1Click()
{
    if (!abrePesquisa(pesquisa_, this)) return;
    for (qsizetype i = 0; i < campos_.size(); ++i) campos_[i]->setText(RetornoPesquisa[i]);
}

void EscolhaRelatorio::Botao_NovoClick()
{
    if (campos_.first()->text().isEmpty()) {
        fw::Messages::inform(semEscolha_);
        return;
    }
    const fw::ui::DisabledWhile bloqueio{Botao_Novo, Botao_Fechar};
    try {
        visualiza();
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

}  // namespace core
