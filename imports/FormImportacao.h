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

// A refusal an import words in a box of its own (the old system's boxes under their own caption): thrown from
// secoes(), the frame shows that box alone, once, and nothing changes.
class RecusaComCaixa : public fw::Error {
public:
    RecusaComCaixa(const QString& legenda, const QString& texto, const QString& detalhe = {})
        : fw::Error(texto), legenda_(legenda), detalhe_(detalhe) {}
    void mostra() const;

private:
    QString legenda_;
    QString detalhe_;
};

// The old system's box for a workbook of another version: "Versão do Ms-ExcelIncompatível" under "Erro", with what
// the file is beneath it.
RecusaComCaixa versaoIncompativel(const fw::Error& causa);

// The form every legacy import shares: the maintenance password, the gauge, "Importação" and "Fechar     ", and
// the status caption ("I M P O R T A Ç Ã O" idle, the running section, "F I M  -  " and the section at its end).
// An import declares its caption, its password, its side database and its sections; the run is the frame's:
//  1. the password, compared exactly;
//  2. the side database opened (a file of the working folder, whatever the case of its name) and every source and
//     target column checked before anything changes;
//  3. the question naming the tables to be emptied with their rows and cascades, No preselected;
//  4. one transaction: each section empties its table (or appends, or updates by key) and streams its source;
//  5. "Importação concluida!" with the true counts of every section; when rows were refused, a title that says so
//     instead, the counts and the refused rows named, each with its reason in Portuguese; a failure of any
//     kind (the program's own errors, lack of memory, anything else thrown) rolls everything back and says where it
//     happened and why, in one box ending "Nada foi alterado.".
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

    // The sections of a run, asked once the side database is open. Whatever is thrown here is shown to the clerk
    // ("Atenção, procedimento cancelado!", a fw::Error's text or what else went wrong, "Nada foi alterado."; a
    // RecusaComCaixa its own box) and nothing changes.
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
