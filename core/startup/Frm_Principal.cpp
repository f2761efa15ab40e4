#include "core/startup/Frm_Principal.h"
#include "core/startup/Aplicacao.h"
#include "core/menu/FeatureRegistry.h"
#include "core/startup/Frm_Senha.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/startup/dmPrincipal.h"
#include "core/menu/MainMenu.h"
#include "framework/Error.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/ContextMenuKeys.h"
#include "framework/ui/MenuBarRows.h"
#include "framework/ui/Messages.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {
namespace {

const QString kContribuintes = QStringLiteral("TFrm_Contribuintes");
const QString kImoveis = QStringLiteral("TFrm_Imoveis");
const QString kUsuarios = QStringLiteral("TFrm_Usuarios");
const QString kAtualizarBanco = QStringLiteral("TFrm_AtualizarBanco");
const QString kAtualizarBancoII = QStringLiteral("TFrm_AtualizarBancoII");
const QString kAtualizarBancoIII = QStringLiteral("TFrm_AtualizarBancoIII");

// The built-in background: a calm gradient that stretches to any size.
QPixmap fundoPadrao()
{
    QPixmap imagem(800, 600);
    QPainter p(&imagem);
    QLinearGradient g(0, 0, 0, imagem.height());
    g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    g.setColorAt(1, QColor(0x4A, 0x76, 0xA8));
    p.fillRect(imagem.rect(), g);
    return imagem;
}

QStatusBar* barraDeStatus(QWidget* dono, const QString& nome)
{
    auto* barra = new QStatusBar(dono);
    barra->setObjectName(nome);
    barra->setSizeGripEnabled(false);
    auto* painel = new QLabel(barra);
    painel->setFixedWidth(50);
    painel->setAlignment(Qt::AlignCenter);
    barra->addWidget(painel);
    return barra;
}

}  // namespace

QStringList& TFrm_Principal::ProgramasCalculadora()
{
    static QStringList programas{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                                 QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    return programas;
}

TFrm_Principal::TFrm_Principal(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Principal"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(TituloSistema);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new fw::ui::MenuBarRows(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(49);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setBackgroundRole(QPalette::Button);  // the system's scroll-bar colour
    ToolBar1->setIconSize(QSize(32, 32));
    SpeedButton12 = botao(QStringLiteral("SpeedButton12"), QStringLiteral("Contribuintes"), QStyle::SP_DirHomeIcon,
                          &TFrm_Principal::SpeedButton12Click);
    SpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("Imóveis"), QStyle::SP_DirIcon,
                         &TFrm_Principal::SpeedButton2Click);
    SpeedButton6 = botao(QStringLiteral("SpeedButton6"), QStringLiteral("Usuários"), QStyle::SP_FileDialogContentsView,
                         &TFrm_Principal::SpeedButton6Click);
    SpeedButton5 = botao(QStringLiteral("SpeedButton5"), QStringLiteral("Calculadora"), QStyle::SP_ComputerIcon,
                         &TFrm_Principal::SpeedButton5Click);
    SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("Atualiza Banco de Dados"), QStyle::SP_BrowserReload,
                         &TFrm_Principal::SpeedButton3Click);
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), QStringLiteral("Atualiza Banco de Dados"), QStyle::SP_DriveHDIcon,
                         &TFrm_Principal::SpeedButton8Click);
    SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("Atualiza Banco de Dados"), QStyle::SP_DialogSaveButton,
                         &TFrm_Principal::SpeedButton4Click);
    SpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral("Sair do Sistema"), QStyle::SP_DialogCloseButton,
                         &TFrm_Principal::SpeedButton1Click);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Empresas"), this, [] { showClientList(); });
    fw::ui::giveMenuAccelerators(PopupMenu1);
    SpeedButton1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SpeedButton1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu1->popup(SpeedButton1->mapToGlobal(ponto)); });
    // The toolbar never takes the focus: the context-menu key and Shift+F10 open the exit button's menu.
    fw::ui::setKeyboardMenuControl(SpeedButton1);
    // A button waits, disabled, until its window is built.
    const std::pair<QToolButton*, QString> janelas[] = {
        {SpeedButton12, kContribuintes}, {SpeedButton2, kImoveis},           {SpeedButton6, kUsuarios},
        {SpeedButton3, kAtualizarBancoII}, {SpeedButton8, kAtualizarBanco}, {SpeedButton4, kAtualizarBancoIII}};
    for (const auto& [b, janela] : janelas) b->setEnabled(FeatureRegistry::has(janela));
    layout->addWidget(ToolBar1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(fundoPadrao());
    Image1->setScaledContents(true);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image1, 1);

    LabelEmpresa = new QLabel(Image1);
    LabelEmpresa->setObjectName(QStringLiteral("LabelEmpresa"));
    LabelEmpresa->setAttribute(Qt::WA_TranslucentBackground);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(16);
    fonte.setBold(true);
    fonte.setUnderline(true);
    LabelEmpresa->setFont(fonte);
    LabelEmpresa->move(8, 8);
    LabelEmpresa->setVisible(false);

    StatusBar1 = barraDeStatus(this, QStringLiteral("StatusBar1"));
    StatusBar2 = barraDeStatus(this, QStringLiteral("StatusBar2"));
    layout->addWidget(StatusBar1);
    layout->addWidget(StatusBar2);

    buildMainMenu(MainMenu1, this);

    FormCreate();
}

QToolButton* TFrm_Principal::botao(const QString& nome, const QString& dica, QStyle::StandardPixmap glifo,
                                   void (TFrm_Principal::*acao)())
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setIcon(style()->standardIcon(glifo));
    b->setFixedSize(50, 44);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, acao);
    ToolBar1->addWidget(b);
    return b;
}

void TFrm_Principal::FormCreate()
{
    const std::pair<QString, int> notificacoes[] = {{QStringLiteral("NotificaoTLFBerlavia"), 1},
                                                    {QStringLiteral("NotificaoTLFBertual"), 25},
                                                    {QStringLiteral("NotificaoTLFPessala"), 5}};
    for (const auto& [nome, codigo] : notificacoes)
        if (auto* item = MainMenu1->findChild<QAction*>(nome)) item->setVisible(CodigoCliente == codigo);

    if (!abreBancoDeDados()) return;

    LabelEmpresa->setVisible(true);
    LabelEmpresa->setText(QStringLiteral("| ") + AnoExercicio + QStringLiteral(" | ") + CNPJPrefeitura + QStringLiteral(" | ") +
                          NomePrefeitura + QStringLiteral(" |"));
    QPalette p = LabelEmpresa->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    LabelEmpresa->setPalette(p);
    LabelEmpresa->adjustSize();
    LabelEmpresa->repaint();

    if (!SessaoIniciada) {
        {
            TFrm_Senha senha(this);
            senha.exec();
        }
        SessaoIniciada = true;
        LabelEmpresa->adjustSize();
    }
}

bool TFrm_Principal::abreBancoDeDados()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) dm = new TdmPrincipal(this);
    const ConnectionMode modo = connectionMode();
    try {
        openDatabase(*dm);
    } catch (const fw::Error& erro) {
        // Nobody could log in without the database: the program ends here.
        if (modo == ConnectionMode::Server)
            fw::Messages::error(QStringLiteral("Atenção, procedimento abortado, internet desligada ou problema no seu servidor web"));
        else
            fw::Messages::inform(erro.message(), erro.detail(), fw::MessageIcon::Error);
        SolicitaFimDoPrograma(1);
        return false;
    }
    setWindowTitle(TituloSistema + QStringLiteral(" | ") + NomePrefeitura + captionSuffix(modo));
    return true;
}

void TFrm_Principal::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) AjustaFormatoData();
}

// Esc does not close the main window.
void TFrm_Principal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The exit button, the menu's "Sair" and the close box all come here.
void TFrm_Principal::reject()
{
    if (fw::Messages::ask(QStringLiteral("Deseja Finalizar a Aplicação ?"), fw::Button::Yes)) QDialog::reject();
}

void TFrm_Principal::SpeedButton12Click() { openRecordForm(kContribuintes, this); }
void TFrm_Principal::SpeedButton2Click() { openRecordForm(kImoveis, this); }

void TFrm_Principal::SpeedButton6Click()
{
    if (!UsuarioAdministrador) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento exclusivo do ADMINISTRADOR."));
        return;
    }
    openRecordForm(kUsuarios, this);
}

void TFrm_Principal::SpeedButton5Click()
{
    // One calculator at a time: while the one started here runs, the button says so. The first calculator
    // installed on the machine is started, apart from the program.
    if (!ProgramaSeparadoEmExecucao(calculadora_)) {
        calculadora_ = 0;
        for (const QString& programa : ProgramasCalculadora()) {
            const QString caminho = QStandardPaths::findExecutable(programa);
            if (caminho.isEmpty()) continue;
            calculadora_ = IniciaProgramaSeparado(caminho);
            if (calculadora_ != 0) return;
        }
    }
    fw::Messages::inform(QStringLiteral("Calculadora não disponível"));
}

void TFrm_Principal::SpeedButton3Click() { runSchemaUpdate(kAtualizarBancoII, this); }
void TFrm_Principal::SpeedButton8Click() { runSchemaUpdate(kAtualizarBanco, this); }
void TFrm_Principal::SpeedButton4Click() { runSchemaUpdate(kAtualizarBancoIII, this); }
void TFrm_Principal::SpeedButton1Click() { close(); }

}  // namespace core

using core::TFrm_Principal;
FISCORA_REGISTER_WINDOW(TFrm_Principal)
