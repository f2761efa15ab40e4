#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// Prints the DAM slips of every open TLF charge of a year, of all inscriptions or of those whose property key
// lies in a range, one page per charge in inscription order.
class TFrm_ImprimeCarneTLF : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ImprimeCarneTLF(QWidget* owner = nullptr);

    QLineEdit* sInicio;
    QToolButton* SpeedButton1;
    QLineEdit* sFim;
    QToolButton* SpeedButton2;
    QLineEdit* iAno;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;

    void Botao_SalvarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pesquisaImovel(QLineEdit* destino);
};
