#pragma once
#include "imports/Importacao.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace fw::data {
class Connection;
}

namespace imports {

// The form every legacy import shares: the maintenance password, the gauge, "Importação" and "Fechar     ", and
// the status caption ("I M P O R T A Ç Ã O" idle, the running section, "F I M  -  " and the section at its end).
// An import declares its caption, its password, its side database and its sections; the run is the frame's:
//  1. the password, compared exactly;
//  2. the side database opened (a file of the working folder, whatever the case of its name) and every source and
//     target column checked before anything changes;
//  3. the question naming the tables to be emptied with their rows and cascades, No preselected;
//  4. one transaction: each section empties its table (or appends, or updates by key) and streams its source;
//  5. "Importação concluida!" with the true counts of every section and the refused rows listed; a failure rolls
//     everything back and says where it happened.
class FormImportacao : public QDialog {
    Q_OBJECT
public:
    QLabel* Label1;
    QLineEdit* Senha;
    QProgressBar* Gauge1;
    QPushButton* B_Importar;
    QPushButton* B_Fechar;
    QLabel* LImporta;

    void B_ImportarClick();
    void B_FecharClick() { close(); }

    // What the last run did, section by section (empty unless the last run was committed).
    const QList<ContagemSecao>& contagens() const { return contagens_; }

    static const QString Ociosa;  // "I M P O R T A Ç Ã O"

protected:
    enum class SenhaExigida { Manutencao, ManutencaoAvancada };
    struct Desenho {
        QString titulo = QStringLiteral("Importação");
        SenhaExigida senha = SenhaExigida::Manutencao;
        QString bancoLateral;  // a database file of the working folder ("ANTIGO.FDB"), empty when there is none
        QString ociosa = FormImportacao::Ociosa;                      // the status caption while idle
        QString concluida = QStringLiteral("Importação concluida!");  // the first line of the end message
    };
    FormImportacao(QWidget* owner, const Desenho& desenho);

    // The sections of a run, asked once the side database is open. A fw::Error thrown here is shown to the clerk
    // ("Atenção, procedimento cancelado!" and its text) and nothing changes.
    virtual QList<Secao> secoes() = 0;
    // The side database (ConectaAntigo), open during secoes() and the run, and left open after it.
    fw::data::Connection& lateral() const;
    // The program's database.
    fw::data::Connection& banco() const;

private:
    bool abreLateral();

    Desenho desenho_;
    QList<ContagemSecao> contagens_;
};

// The sections of an import that copies tables of a side database of this program's own schema: for each table,
// the same "SELECT <columns> FROM <table>" read on the side and written here (the caption made of the table's name).
Secao copiaDaTabela(fw::data::Connection& lateral, const QString& tabela, const QStringList& colunas,
                    const QString& legenda = {});

}  // namespace imports
