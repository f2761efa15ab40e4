#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
namespace fw::ui {
class CalcEdit;
class DateEdit;
}

namespace core {
struct BatchCounts;
}

// What the IPTU run windows (calculation, generation, removal) share: their controls laid out one under the
// other with the red gauge and the buttons below, and the texts of their checks and outcomes.
namespace iptu {

class JanelaExecucao {
public:
    explicit JanelaExecucao(QDialog* janela);

    // A label and a sky-blue edit.
    QLineEdit* edit(const QString& nome, const QString& rotulo);
    // A label and a sky-blue percentage edit (0,00 to 100,00), showing "0,00".
    fw::ui::CalcEdit* percentual(const QString& nome, const QString& rotulo);
    fw::ui::DateEdit* data(const QString& nome, const QString& rotulo);
    // A read-only grey key box, not a tab stop, with its "..." search button.
    QLineEdit* chave(const QString& nome, const QString& rotulo, QToolButton*& pesquisa, const QString& nomePesquisa);
    QProgressBar* gauge();
    QPushButton* botao(const QString& nome, const QString& texto);

private:
    void poe(const QString& rotulo, QLineEdit* edit);
    QDialog* janela_;
    QGridLayout* campos_;
    QHBoxLayout* botoes_;
};

// The generation and removal windows: an instalment count or number and a year, over every property or a range of
// keys picked with the property search, the gauge and the run and close buttons. Enter moves on; leaving
// iParcelas puts "0" in front of a text shorter than two characters.
class JanelaParcelaAno : public QDialog {
    Q_OBJECT
public:
    QLineEdit* iParcelas;
    QLineEdit* iAno;       // AnoTrabalho when shown
    fw::ui::DateEdit* dData = nullptr;  // the first due date (generation), today when shown
    QLineEdit* sInicio = nullptr;
    QLineEdit* sFim = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;

    virtual void FormShow();
    void iParcelasExit();
    virtual void Botao_SalvarClick() = 0;
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    struct Desenho {
        QString titulo;
        QString rotuloParcelas;
        QString textoBotao;
        bool comVencimento = false;
        bool porFaixa = false;
    };
    JanelaParcelaAno(QWidget* owner, const Desenho& desenho);
    bool porFaixa() const { return sInicio != nullptr; }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// `texto` made of `minimo` to `maximo` digits and nothing else.
bool SomenteDigitos(const QString& texto, int minimo, int maximo);
// "Atenção, procedimento cancelado! <o que> no intervalo informado."
QString NadaNoIntervalo(const QString& oQue);
// `cabecalho` on a line of its own, then the lines one each (the first twenty and how many more); empty without lines.
// `quantas` counts the lines when `linhas` names only the first of them (a run's refusals).
QString Lista(const QString& cabecalho, const QStringList& linhas, qsizetype quantas = -1);
// The refused rows of a run, listed so.
QString Recusas(const core::BatchCounts& contagem);

}  // namespace iptu
