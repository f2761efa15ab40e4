#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace fw::data {
class ClientDataset;
}
namespace fw::ui {
class DateEdit;
}

namespace core {

// Authorisation by a second person's code and password. The dialog sets AutorizacaoConcedida when the user
// found has a level it accepts; the caller follows the protocol of pedirAutorizacao().
class SenhaAdministradorDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Campo1;   // code
    QLineEdit* CampoE4;  // user name (read-only)
    QLineEdit* CampoE5;  // CPF (read-only)
    QLineEdit* Campo2;   // password, shown as "@"
    QPushButton* Botao_Entrar;
    QPushButton* Botao_Cancelar;

    // Leaving the code field: the user of that code (filled with "0" to 4 characters).
    void Campo1Exit();
    void Botao_EntrarClick();

protected:
    SenhaAdministradorDialog(QWidget* owner, const QString& caption, bool advancedAccepted, bool fixedBorder);
    void showEvent(QShowEvent* event) override;
    // Extra checks before granting (the settlement dialog's dates); false keeps the dialog open.
    virtual bool ready() { return true; }
    QVBoxLayout* layout_;

private:
    bool advancedAccepted_;
    QString code_;            // filled to 4 characters
    QString storedPassword_;  // a hash, or an older database's shifted text
    QString storedLevel_;     // shifted
};

// Grants for an administrator.
class TFrm_SenhaAdministrador : public SenhaAdministradorDialog {
    Q_OBJECT
public:
    explicit TFrm_SenhaAdministrador(QWidget* owner = nullptr);
};

// Grants for an administrator or advanced user.
class TFrm_SenhaAdministradorAvancado : public SenhaAdministradorDialog {
    Q_OBJECT
public:
    explicit TFrm_SenhaAdministradorAvancado(QWidget* owner = nullptr);
};

// Grants a manual settlement for an administrator or advanced user, and carries its release date, paid value
// (the charge's final value, read-only) and payment date.
class TFrm_SenhaAdministradorBaixa : public SenhaAdministradorDialog {
    Q_OBJECT
public:
    explicit TFrm_SenhaAdministradorBaixa(QWidget* owner = nullptr);
    fw::ui::DateEdit* E_DLiberacao;
    QLineEdit* E_VPagamento;
    fw::ui::DateEdit* E_DPagamento;

protected:
    void showEvent(QShowEvent* event) override;
    bool ready() override;
};

enum class Autorizacao { Administrador, Avancado };

// What a refused authorisation shows: the system's text, the text of the forms that name the administrator
// (certificates, the older IPTU agreement), or nothing (RecusaSilenciosa, where a form says nothing).
inline const QString NaoAutorizado = QStringLiteral("Atenção, procedimento não autorizado.");
inline const QString NaoAutorizadoPeloAdministrador =
    QStringLiteral("Atenção, procedimento não autorizado pelo ADMINISTRADOR.");
inline const QString RecusaSilenciosa;

// The calling protocol: clears AutorizacaoConcedida, shows the dialog modally with `owner` as owner, frees it;
// granted → clears the flag again and returns true; otherwise shows `recusa` (unless it is empty).
bool pedirAutorizacao(Autorizacao nivel, QWidget* owner, const QString& recusa = NaoAutorizado);

// The manual settlement of a charge row (the "Baixa Manual" command of the charge forms): the row must be in
// editing; the settlement dialog shows its N_VALORFINAL; when granted, both dates are checked before any column
// is written, then D_LIBERACAO, N_PAGAMENTO and D_PAGAMENTO take the dialog's values (the form's Save writes
// them). Returns whether the row was settled; a refusal shows `recusa` (unless it is empty).
bool baixaManual(fw::data::ClientDataset& row, QWidget* owner, const QString& recusa = NaoAutorizado);

// The removal of a settlement ("Remover Baixa"), by hand or by a bank: the row must be in editing; when an
// administrator or advanced user grants it, D_PAGAMENTO and D_LIBERACAO become empty, N_PAGAMENTO 0 and the
// settling bank BB_BANCOBAIXA empty too, so a later settlement by hand is not listed under that bank. The row
// must carry BB_BANCOBAIXA. Returns whether the settlement was removed.
// `guarda` is the advanced user's dialog unless the form names the administrator's alone.
bool removerBaixa(fw::data::ClientDataset& row, QWidget* owner, const QString& recusa = NaoAutorizado,
                  Autorizacao guarda = Autorizacao::Avancado);

}  // namespace core
