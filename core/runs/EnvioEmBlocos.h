#pragma once
#include "framework/data/Connection.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace core {

class BatchRun;

// A column of the rows a run sends: its name (the block's variable, ":NAME" in the command) and its type.
// Memo (long text) and Blob (bytes) columns cannot travel packed: a run with one of them sends each row by itself.
struct CampoBloco {
    enum class Tipo { Texto, Numero, Data, Inteiro, Hora, Memo, Blob };
    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // characters of a text
    int escala = 2;   // decimal places of a number (rounded half away from zero)
};

// The rows of a batch run sent to the database many at a time, so that a server on another machine gets one
// round trip per block instead of one per row: a prepared EXECUTE BLOCK takes up to kMaxLinhas rows packed in one
// text parameter and runs `comando` once per row, each column in a variable of its name. The command sets the
// SMALLINT variable R (0 to 9) to the row's outcome, which `aoConcluir` receives row by row, in order.
//
// A block the database refuses is undone by itself; its rows are then sent one by one, so that the refused one is
// named (BatchRun::row) before its error is thrown to the run, which rolls everything back; or, with aoRecusar
// set, the refused row is handed over with the database's reason and the run goes on.
// Rows with a memo or blob column go one prepared statement each.
class EnvioEmBlocos {
public:
    static constexpr int kMaxLinhas = 256;
    using Conclusao = std::function<void(int linha, int desfecho)>;
    using Recusa = std::function<void(int linha, const QString& motivo)>;

    EnvioEmBlocos(fw::data::Connection& conexao, BatchRun& execucao, QList<CampoBloco> campos, QString comando,
                  Conclusao aoConcluir);

    // Adds a row (values in the order of the fields, a null QVariant is NULL; fw::Decimal, QDate, text); `nome`
    // names it in a failure and `linha` is handed back with its outcome. Sends the block once it is full.
    void adiciona(int linha, const QString& nome, const QVariantList& valores);
    // Sends the rows still waiting.
    void conclui();
    // A row the database refuses for a duplicate key is not an error: it gets this outcome (a row another station
    // wrote since the run read the table).
    void setDesfechoChaveDuplicada(int desfecho) { desfechoChaveDuplicada_ = desfecho; }
    // A row the database refuses (too long, a character Windows-1252 lacks, a foreign key, a check, a duplicate key
    // without the outcome above) is handed to `aoRecusar` with the reason in Portuguese (the key the engine names,
    // the rule broken, the character and its field) instead of failing the run. A lost connection still fails it.
    void setAoRecusar(Recusa aoRecusar) { aoRecusar_ = std::move(aoRecusar); }
    // Whether the row just handed to aoRecusar was refused for a key the table already holds.
    bool recusaPorChaveDuplicada() const { return chaveDuplicada_; }

    // The text of the block (tests).
    QString textoDoBloco() const;
    // The text of the one-row statement of memo and blob runs (tests).
    QString textoPorLinha() const;

private:
    struct Pendente {
        int linha;
        QString nome;
        qsizetype inicio;   // of its values in linhas_
        qsizetype tamanho;
    };
    QString envia(const QByteArray& linhas, int quantas);
    void enviaPendentes();
    void enviaSozinha(int linha, const QString& nome, const QVariantList& valores);
    // A refused row sent alone (its values, for the character a refusal names): its outcome when the refusal is one,
    // else the error goes on to the run.
    void recusada(int linha, const fw::data::DatabaseError& erro, const QVariantList& valores);

    fw::data::Connection& conexao_;
    BatchRun& execucao_;
    QList<CampoBloco> campos_;
    QString comando_;
    Conclusao aoConcluir_;
    QList<Pendente> pendentes_;
    QByteArray linhas_;  // the packed values of the rows waiting, in UTF-8
    fw::data::Cursor bloco_;
    bool preparado_ = false;
    std::optional<int> desfechoChaveDuplicada_;
    Recusa aoRecusar_;
    bool porLinha_ = false;  // a memo or blob column
    bool chaveDuplicada_ = false;
};

}  // namespace core
