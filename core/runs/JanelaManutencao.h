#pragma once
#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace core {

// The window of the maintenance tools that replace a table from a file: the advanced maintenance password, the
// tool's own fields, the gauge, and the run and close buttons.
class JanelaManutencao : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Senha;
    QPushButton* Botao_Gerar;
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;

protected:
    JanelaManutencao(QWidget* owner, const QString& nome, const QString& titulo, const QString& botao);
    // True when the typed password is the advanced maintenance one; otherwise says so.
    bool senhaConfere();
    // Where a tool puts its own fields, between the password and the gauge.
    QVBoxLayout* campos() const { return campos_; }

private:
    QVBoxLayout* campos_;
};

}  // namespace core
