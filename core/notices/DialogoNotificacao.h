#pragma once
#include "core/notices/CartaNotificacao.h"
#include <QDialog>
#include <QVariantMap>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {

// The dialog of a debt notice: the range's two ends, each picked through a search dialog, the year (filled with
// AnoTrabalho on show; the menu hides it and the print does not read it), and the print button, disabled with
// Fechar while the notices run. A member says its texts and search, which letter TipoRelatorio prints and, when
// its keys are not texts, how the range is read.
class DialogoNotificacao : public QDialog {
public:
    struct Textos {
        QString titulo;        // "Imprimir Notificação - T L F"
        QString rotuloInicio;  // "Código Inscrição- Inicial :"
        QString rotuloFim;
        QString botao;         // "&Imprimir Notificação - T L F"
        QString pesquisa;      // class name of the search dialog of the range's ends
        bool faixaInteira = false;  // the ends are integer codes: both empty select nobody, a text that is no number is refused
        bool comAno = true;         // shows the year edit
        bool botoesEmColuna = false;  // the two buttons one above the other
    };
    DialogoNotificacao(QWidget* owner, const Textos& textos);

    QLabel* Label1;
    QLineEdit* sInicio;
    QToolButton* SpeedButton1;
    QLabel* Label3;
    QLineEdit* sFim;
    QToolButton* SpeedButton2;
    QLabel* Label2;
    QLineEdit* iAno;
    QPushButton* Botao_Salvar;
    QPushButton* Botao_Fechar;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Botao_SalvarClick();

protected:
    // The letter of the current TipoRelatorio, owned by `owner`; nullptr: that kind prints nothing.
    virtual std::unique_ptr<CartaNotificacao> criaNotificacao(QWidget* owner) = 0;
    // PONTO1 and PONTO2 from the two ends; nothing when the range is refused, after telling why.
    virtual std::optional<QVariantMap> faixa();
    void showEvent(QShowEvent* event) override;

    // Rows of the members' own controls go between the range and the buttons.
    QGridLayout* grade;
    static constexpr int kLinhaBotoes = 50;

private:
    QString pesquisa_;
    bool faixaInteira_;
};

}  // namespace core
