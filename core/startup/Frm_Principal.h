#pragma once
#include <QDialog>
#include <QStringList>
#include <QStyle>

class QLabel;
class QMenu;
namespace fw::ui { class MenuBarRows; }
class QStatusBar;
class QToolBar;
class QToolButton;

namespace core {

// The main window: opens the database in the configured mode, shows the organisation in the caption and
// the company label, runs the log-in once, and carries the main menu and the toolbar.
class TFrm_Principal : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Principal(QWidget* owner = nullptr);

    fw::ui::MenuBarRows* MainMenu1;  // wraps onto further lines when the window is narrow
    QToolBar* ToolBar1;
    QToolButton* SpeedButton12;  // Contribuintes
    QToolButton* SpeedButton2;   // Imóveis
    QToolButton* SpeedButton6;   // Usuários
    QToolButton* SpeedButton5;   // Calculadora
    QToolButton* SpeedButton3;   // Atualiza Banco de Dados (TFrm_AtualizarBancoII)
    QToolButton* SpeedButton8;   // Atualiza Banco de Dados (TFrm_AtualizarBanco)
    QToolButton* SpeedButton4;   // Atualiza Banco de Dados (TFrm_AtualizarBancoIII)
    QToolButton* SpeedButton1;   // Sair do Sistema
    QMenu* PopupMenu1;
    QLabel* Image1;
    QLabel* LabelEmpresa;
    QStatusBar* StatusBar1;
    QStatusBar* StatusBar2;

    void SpeedButton12Click();
    void SpeedButton2Click();
    void SpeedButton6Click();
    void SpeedButton5Click();
    void SpeedButton3Click();
    void SpeedButton8Click();
    void SpeedButton4Click();
    void SpeedButton1Click();

    // Calculator programs tried in this order (the first one installed is started).
    static QStringList& ProgramasCalculadora();

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    bool abreBancoDeDados();
    qint64 calculadora_ = 0;  // the calculator started by the button, while it may still run
    QToolButton* botao(const QString& nome, const QString& dica, QStyle::StandardPixmap glifo, void (TFrm_Principal::*acao)());
};

}  // namespace core
