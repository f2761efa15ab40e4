#pragma once
#include <QDate>
#include <QDialog>

class QPushButton;
namespace fw::ui {
class DateEdit;
}

namespace core {

// The window shared by the fine-and-interest and the new-due-date dialogs: "Vencida em", "Próximo Vencimento",
// the dialog's own action button and "&Fechar", Enter moving between the fields.
class DialogoVencimentos : public QDialog {
public:
    fw::ui::DateEdit* Vencimento1;  // "Vencida em"
    fw::ui::DateEdit* Vencimento2;  // "Próximo Vencimento"
    QPushButton* Botao_Fechar;

    // The caller's part before showing the dialog: the due date and today in the two fields, nothing confirmed.
    void prepara(const QDate& vencimento, const QDate& hoje = QDate::currentDate());

protected:
    // The action button (acao()) stands before "&Fechar"; the subclass connects it.
    DialogoVencimentos(QWidget* owner, const QString& nome, const QString& nomeAcao, const QString& legendaAcao);
    QPushButton* acao() const { return acao_; }

private:
    QPushButton* acao_;
};

}  // namespace core
