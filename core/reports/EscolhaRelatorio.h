#pragma once
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {

// A window that picks one row through a search dialog (its "..." button) into read-only fields, one per value the
// search gives back, and previews a list of that row with "&Visualizar"; "&Fechar" closes it. A list window
// declares its fields and opens its report in visualiza():
//   TFrm_PorCalculoTLF(QWidget* owner) : EscolhaRelatorio(owner, {.nome = …, .titulo = …, .pesquisa = …, .campos = …})
class EscolhaRelatorio : public QDialog {
public:
    struct Campo {
        QString rotulo;
        QString nome;
    };
    struct Configuracao {
        QString nome;       // the window's object name
        QString titulo;
        QString pesquisa;   // the search dialog's class name
        QList<Campo> campos;  // filled from RetornoPesquisa1, 2, …; the first must be filled to preview
        int larguraUltimo = 320;  // the last field, the name, is the wide one
        QString semEscolha;  // the message when nothing was picked
    };
    EscolhaRelatorio(QWidget* owner, const Configuracao& configuracao);

    QLineEdit* campo(int i) const { return campos_.at(i); }

    QToolButton* SpeedButton1;
    QPushButton* Botao_Novo;
    QPushButton* Botao_Fechar;

    void SpeedButton1Click();
    // With a row picked: both buttons disabled while visualiza() runs; an error it raises is shown.
    void Botao_NovoClick();

protected:
    virtual void visualiza() = 0;

private:
    QString pesquisa_, semEscolha_;
    QList<QLineEdit*> campos_;
};

}  // namespace core
