#include "core/startup/Frm_Senha.h"
#include "core/startup/Configuracao.h"
#include "core/startup/Aplicacao.h"
#include "core/startup/AtualizacaoPrograma.h"
#include "core/Globals.h"
#include "core/startup/Senha.h"
#include "core/startup/Usuarios.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace core {
namespace {

const char* kAzulCeu = "QLineEdit { background-color: #A6CAF0; }";

}  // namespace

TFrm_Senha::TFrm_Senha(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Senha"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    // Fixed border, no title-bar buttons: only Entrar and Cancelar leave the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    Campo1 = new QLineEdit(this);
    Campo1->setObjectName(QStringLiteral("Campo1"));
    Campo1->setMaxLength(4);
    Campo1->setStyleSheet(QLatin1String(kAzulCeu));
    CampoE4 = new QLineEdit(this);
    CampoE4->setObjectName(QStringLiteral("CampoE4"));
    Campo2 = new QLineEdit(this);
    Campo2->setObjectName(QStringLiteral("Campo2"));
    Campo2->setEchoMode(QLineEdit::Password);
    Campo2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 64; background-color: #A6CAF0; }"));
    Campo3 = new QComboBox(this);
    Campo3->setObjectName(QStringLiteral("Campo3"));
    Campo3->setEditable(false);
    Botao_Entrar = new QPushButton(QStringLiteral("&Entrar"), this);
    Botao_Entrar->setObjectName(QStringLiteral("Botao_Entrar"));
    Botao_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Botao_Cancelar->setObjectName(QStringLiteral("Botao_Cancelar"));
    CampoE5 = new QLineEdit(this);
    CampoE5->setObjectName(QStringLiteral("CampoE5"));
    for (QLineEdit* somenteLeitura : {CampoE4, CampoE5}) fw::ui::setReadOnlyBox(somenteLeitura);
    for (QPushButton* botao : {Botao_Entrar, Botao_Cancelar}) {
        botao->setAutoDefault(false);
        botao->setDefault(false);
    }

    auto* grade = new QGridLayout;
    auto rotulo = [this](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        return l;
    };
    grade->addWidget(rotulo(QStringLiteral("Código"), Campo1), 0, 0);
    grade->addWidget(Campo1, 1, 0);
    grade->addWidget(rotulo(QStringLiteral("Usuário"), CampoE4), 0, 1);
    grade->addWidget(CampoE4, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Senha"), Campo2), 2, 0);
    grade->addWidget(Campo2, 3, 0);
    grade->addWidget(rotulo(QStringLiteral("CPF"), CampoE5), 2, 1);
    grade->addWidget(CampoE5, 3, 1);
    grade->addWidget(rotulo(QStringLiteral("Mês/Ano"), Campo3), 4, 0);
    grade->addWidget(Campo3, 5, 0);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Botao_Entrar);
    botoes->addWidget(Botao_Cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Campo1, CampoE4);
    setTabOrder(CampoE4, Campo2);
    setTabOrder(Campo2, Campo3);
    setTabOrder(Campo3, Botao_Entrar);
    setTabOrder(Botao_Entrar, Botao_Cancelar);
    setTabOrder(Botao_Cancelar, CampoE5);

    connect(Campo1, &QLineEdit::editingFinished, this, &TFrm_Senha::Campo1Exit);
    connect(Campo2, &QLineEdit::textChanged, this, [this] { senhaConferida_ = false; });
    connect(Campo2, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString maiusculas = senhaEmMaiusculas(texto);
        if (maiusculas == texto) return;
        const int cursor = Campo2->cursorPosition();
        Campo2->setText(maiusculas);
        Campo2->setCursorPosition(cursor);
    });
    connect(Botao_Entrar, &QPushButton::clicked, this, &TFrm_Senha::Botao_EntrarClick);
    connect(Botao_Cancelar, &QPushButton::clicked, this, &TFrm_Senha::Botao_CancelarClick);
    // Enter walks the fields as Tab does: code, password, period, then Entrar, which the next Enter presses.
    fw::ui::installEnterAsTab(this);
}

void TFrm_Senha::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFrm_Senha::FormShow()
{
    setWindowTitle(TituloSistema);
    Campo3->clear();
    Campo3->addItems(PeriodosTrabalho);
    if (Campo3->count() > 0) Campo3->setCurrentIndex(0);
    Campo1->setFocus();
    if (AtualizacaoPrograma().verificarAtualizacao()) {
        // The new version is in place: the program ends without a log-in.
        SolicitaFimDoPrograma();
        QTimer::singleShot(0, this, [this] { QDialog::done(QDialog::Rejected); });
    }
}

void TFrm_Senha::Campo1Exit()
{
    const QString codigo = CodigoUsuarioCompleto(Campo1->text());
    if (Campo1->text() != codigo) Campo1->setText(codigo);
    UsuarioEncontrado u;
    if (TdmPrincipal* dm = dmPrincipal()) {
        try {
            u = BuscaUsuario(*dm->KDConnection, codigo);
        } catch (const fw::Error& erro) {
            fw::Messages::error(erro.message());
        }
    }
    CampoE4->setText(u.usuario);
    senhaGravada_ = u.senha;
    senhaConferida_ = false;
    CampoE5->setText(u.cpf);
    nivelGravado_ = u.nivel;
}

bool TFrm_Senha::senhaConfere()
{
    TdmPrincipal* dm = dmPrincipal();
    senhaConferida_ = ConfereSenha(dm ? dm->KDConnection : nullptr, CodigoUsuarioCompleto(Campo1->text()), senhaGravada_,
                                   Campo2->text());
    return senhaConferida_;
}

void TFrm_Senha::defineValoresLogIn()
{
    // With no working-period list (a client code without built-in settings) the start-up defaults stay.
    const QString periodo = Campo3->currentText();
    if (periodo.size() >= 7) {
        MesTrabalho = periodo.mid(0, 2);
        AnoTrabalho = periodo.mid(3, 4);
    }
    CodigoUsuario = Campo1->text();
    NomeUsuario = CampoE4->text();
    CPFUsuario = CampoE5->text();
    AutorizacaoConcedida = false;
    UsuarioAdministrador = DecodificaSenha(nivelGravado_) == QLatin1String("ADMINISTRADOR");
}

void TFrm_Senha::Botao_EntrarClick()
{
    if (CampoE4->text().isEmpty()) {
        fw::Messages::inform(QStringLiteral("Primeiro informe usuário válido!"));
        Campo1->setFocus();
        return;
    }
    if (!senhaConfere()) {
        fw::Messages::inform(QStringLiteral("Atenção, senha inválida!"));
        Campo2->setFocus();
        return;
    }
    defineValoresLogIn();
    DefineAnosDivida();

    if (QWidget* principal = parentWidget()) {
        QString titulo = principal->windowTitle() + QStringLiteral(" - ") + MesTrabalho + QLatin1Char('/') + AnoTrabalho +
                         QStringLiteral(" | Usuário: ") + CPFUsuario + QStringLiteral(" - ") + NomeUsuario;
        if (UsuarioAdministrador) titulo += QStringLiteral("   * ADMINISTRADOR *   ");
        principal->setWindowTitle(titulo);
        if (auto* rotulo = principal->findChild<QLabel*>(QStringLiteral("LabelEmpresa"))) {
            rotulo->setVisible(true);
            rotulo->setText(QStringLiteral("| ") + AnoTrabalho + QStringLiteral(" | ") + CNPJPrefeitura + QStringLiteral(" | ") +
                            NomePrefeitura + QStringLiteral(" |"));
            QPalette p = rotulo->palette();
            p.setColor(QPalette::WindowText, Qt::white);
            rotulo->setPalette(p);
            rotulo->repaint();
        }
    }
    concluido_ = true;
    accept();
}

void TFrm_Senha::Botao_CancelarClick()
{
    SolicitaFimDoPrograma();
    QDialog::reject();
}

// Esc presses Cancelar.
void TFrm_Senha::reject() { Botao_CancelarClick(); }

// The window system's close (there is no close box, but Alt+F4 remains) counts as Cancelar.
void TFrm_Senha::closeEvent(QCloseEvent* event)
{
    if (!concluido_) SolicitaFimDoPrograma();
    QDialog::closeEvent(event);
}

void TFrm_Senha::done(int result)
{
    // Nobody may reach the main window without a successful log-in.
    if (!senhaConferida_ || !concluido_) SolicitaFimDoPrograma();
    else defineValoresLogIn();
    QDialog::done(result);
}

}  // namespace core
