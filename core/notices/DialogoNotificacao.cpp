#include "core/notices/DialogoNotificacao.h"
#include "core/Globals.h"
#include "core/menu/Selecao.h"
#include "framework/Error.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/FirstField.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include "framework/ui/SearchKey.h"
#include <QGridLayout>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace core {

DialogoNotificacao::DialogoNotificacao(QWidget* owner, const Textos& textos)
    : QDialog(owner), grade(new QGridLayout(this)), pesquisa_(textos.pesquisa), faixaInteira_(textos.faixaInteira)
{
    setWindowTitle(textos.titulo);
    auto linha = [&](int row, QLabel*& rotulo, const QString& texto, QLineEdit*& edit, const QString& nome, QToolButton** botao) {
        rotulo = new QLabel(texto, this);
        grade->addWidget(rotulo, row, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(nome);
        rotulo->setBuddy(edit);
        grade->addWidget(edit, row, 1);
        if (botao) {
            *botao = new QToolButton(this);
            (*botao)->setText(QStringLiteral("..."));
            grade->addWidget(*botao, row, 2);
            fw::ui::opensSearch(edit, *botao);
        }
    };
    linha(0, Label1, textos.rotuloInicio, sInicio, QStringLiteral("sInicio"), &SpeedButton1);
    linha(1, Label3, textos.rotuloFim, sFim, QStringLiteral("sFim"), &SpeedButton2);
    linha(2, Label2, QStringLiteral("Ano :"), iAno, QStringLiteral("iAno"), nullptr);
    Label2->setObjectName(QStringLiteral("Label2"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QLineEdit* ponta : {sInicio, sFim}) fw::ui::setReadOnlyBox(ponta);  // filled only through the search
    iAno->setMaxLength(4);
    Label2->setVisible(textos.comAno);
    iAno->setVisible(textos.comAno);

    auto* botoes = new QBoxLayout(textos.botoesEmColuna ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    Botao_Salvar = new QPushButton(textos.botao, this);
    Botao_Salvar->setObjectName(QStringLiteral("Botao_Salvar"));
    Botao_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Botao_Fechar->setObjectName(QStringLiteral("Botao_Fechar"));
    botoes->addWidget(Botao_Salvar);
    botoes->addWidget(Botao_Fechar);
    grade->addLayout(botoes, kLinhaBotoes, 0, 1, 3);

    connect(SpeedButton1, &QToolButton::clicked, this, &DialogoNotificacao::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &DialogoNotificacao::SpeedButton2Click);
    connect(Botao_Salvar, &QPushButton::clicked, this, &DialogoNotificacao::Botao_SalvarClick);
    connect(Botao_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void DialogoNotificacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    iAno->setText(AnoTrabalho);
    fw::ui::focusFirstField(this);
}

void DialogoNotificacao::SpeedButton1Click()
{
    if (abrePesquisa(pesquisa_, this)) sInicio->setText(RetornoPesquisa[0]);
}

void DialogoNotificacao::SpeedButton2Click()
{
    if (abrePesquisa(pesquisa_, this)) sFim->setText(RetornoPesquisa[0]);
}

std::optional<QVariantMap> DialogoNotificacao::faixa()
{
    if (!faixaInteira_) return QVariantMap{{QStringLiteral("PONTO1"), sInicio->text()}, {QStringLiteral("PONTO2"), sFim->text()}};
    QVariantMap faixa;
    const std::pair<const char*, QLineEdit*> pontas[] = {{"PONTO1", sInicio}, {"PONTO2", sFim}};
    for (const auto& [nome, edit] : pontas) {
        const QString texto = edit->text().trimmed();
        QVariant valor(QMetaType(QMetaType::Int));  // empty: compares with nobody
        if (!texto.isEmpty()) {
            bool ok = false;
            const int codigo = texto.toInt(&ok);
            if (!ok) {
                fw::Messages::inform(QStringLiteral("Atenção, esse valor não é válido!"));
                return std::nullopt;
            }
            valor = codigo;
        }
        faixa.insert(QString::fromLatin1(nome), valor);
    }
    return faixa;
}

void DialogoNotificacao::Botao_SalvarClick()
{
    struct Bloqueio {
        DialogoNotificacao* d;
        explicit Bloqueio(DialogoNotificacao* dialogo) : d(dialogo) { ativa(false); }
        ~Bloqueio() { ativa(true); }
        void ativa(bool sim) const
        {
            d->Botao_Salvar->setEnabled(sim);
            d->Botao_Fechar->setEnabled(sim);
        }
    } bloqueio(this);

    try {
        std::unique_ptr<CartaNotificacao> carta = criaNotificacao(this);
        if (!carta) return;
        std::optional<QVariantMap> parametros = faixa();
        if (!parametros) return;
        parametros->insert(AnosNotificacao());
        carta->abre(this, *parametros);
    } catch (const fw::Error& erro) {
        fw::Messages::error(erro.message());
    }
}

}  // namespace core
