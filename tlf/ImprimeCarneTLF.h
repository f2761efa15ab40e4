#pragma once
#include "tlf/Frm_Boleto1.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// The slips of a year's open charges, of every inscription or of those whose property key lies in INICIO … FIM
// (compared as text), in inscription order, with the inscription's property on each slip.
class TFrm_Boleto_TLF_Geral : public TFrm_Boleto1 {
    Q_OBJECT
public:
    TFrm_Boleto_TLF_Geral(QWidget* owner, bool faixa);

private:
    static QString selecao(bool faixa, const QString& cobranca);
};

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
