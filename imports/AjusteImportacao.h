#pragma once
#include <QDialog>

namespace fw::ui {
class CalcEdit;
}

class QProgressBar;
class QPushButton;

// The imported IPTU charges brought into the shape the rest of the system expects: the whole fee sum in the
// expedient fee, cleaning and improvement 0, a null fine or interest 0. Asks first; one transaction.
class TFrm_AjusteImportacao01 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AjusteImportacao01(QWidget* owner = nullptr);
    QProgressBar* Gauge1;
    QPushButton* Botao_Atualiza;
    QPushButton* Botao_Fechar;
    void Botao_AtualizaClick();
};

// The IPTU rate in force today applied to every property, with the discount typed here; the IPTU from the venal
// value at that rate, then discount, net IPTU, fee sum and total over the fees stored in the row. One transaction.
class TFrm_VerificaAliquota : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_VerificaAliquota(QWidget* owner = nullptr);
    fw::ui::CalcEdit* PDesconto;  // "0,00", a percentage
    QProgressBar* Gauge1;
    QPushButton* Botao_Novo;
    QPushButton* Botao_Fechar;
    void Botao_NovoClick();
};
