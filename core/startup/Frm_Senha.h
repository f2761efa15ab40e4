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
    // Checks the typed password (an older stored form is replaced by its hash here) and remembers the outcome
    // until the code or the password changes.
    bool senhaConfere();
    void defineValoresLogIn();

    QString senhaGravada_;  // as stored: a hash, or an older database's shifted text
    QString nivelGravado_;  // shifted, as stored
    bool senhaConferida_ = false;
    bool mostrado_ = false;
    bool concluido_ = false;
};

}  // namespace core
