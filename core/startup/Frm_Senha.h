#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {

// "Acesso ao Sistema": the log-in with the working period, shown once while the main window is created.
// It offers a newer program version first, then checks the user against USUARIOS and sets the log-in values.
// Every way out other than a successful log-in requests the end of the program.
class TFrm_Senha : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Senha(QWidget* owner = nullptr);

    QLineEdit* Campo1;    // code
    QLineEdit* CampoE4;   // user name, read only
    QLineEdit* Campo2;    // password
    QComboBox* Campo3;    // working period
    QPushButton* Botao_Entrar;
    QPushButton* Botao_Cancelar;
    QLineEdit* CampoE5;   // CPF, read only

    // Leaving the code field: pads the code and looks the user up.
    void Campo1Exit();
    void Botao_EntrarClick();
    void Botao_CancelarClick();

    bool logInConcluido() const { return concluido_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    bool senhaConfere() const;
    void defineValoresLogIn();

    QString senhaGravada_;  // scrambled, as stored
    QString nivelGravado_;  // scrambled, as stored
    bool mostrado_ = false;
    bool concluido_ = false;
};

}  // namespace core
