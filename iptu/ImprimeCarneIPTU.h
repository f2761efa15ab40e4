#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

// Prints the IPTU booklets, their covers and the IPTU notices of a range of properties; the report kind
// (TipoRelatorio 1 to 7) is set by the menu item that opens it.
class TFrm_ImprimeCarneIPTU : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ImprimeCarneIPTU(QWidget* owner = nullptr);

    QLabel* Label4;
    QLineEdit* PDesconto;
    QLineEdit* sInicio;
    QToolButton* SpeedButton1;
    QLineEdit* sFim;
    QToolButton* SpeedButton2;
    QLabel* Label2;
    QLineEdit* iAno;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;
    QTextEdit *RichEdit1, *RichEdit2;  // the back cover's texts, justified

    void Botao_SalvarClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The booklets' discount sentence: the percentage typed and ComplementoLocalPagamento, or empty (the
    // booklet's own caption) when the field holds exactly "0".
    static QString TextoDesconto(const QString& desconto);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void imprime();
    void imprimeVerso();
};
