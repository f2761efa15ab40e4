#pragma once
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace core {

// A new due date for one unpaid agreement instalment. The caller puts the instalment's due date and today in the
// two dates and clears MultaJurosConfirmado (prepara); when the flag is set afterwards it takes NovoVencimento.
class TFrm_ProximoVencimento : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ProximoVencimento(QWidget* owner = nullptr);

    void prepara(const QDate& vencimento, const QDate& hoje = QDate::currentDate());

    QDateEdit* Vencimento1;  // "Vencida em"
    QDateEdit* Vencimento2;  // "Próximo Vencimento"
    QPushButton* Botao_VencimentoNovo;
    QPushButton* Botao_Fechar;

    void Botao_VencimentoNovoClick();
};

}  // namespace core
