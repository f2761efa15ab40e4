#pragma once
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace fw::data {
class Connection;
}

namespace core {

class BatchRun;

// A column of the rows a run sends: its name (the block's variable, ":NAME" in the command) and its type.
struct CampoBloco {
    enum class Tipo { Texto, Numero, Data };
    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // characters of a text
};

// The rows of a batch run sent to the database many at a time, so that a server on another machine gets one
// round trip per block instead of one per row: a prepared EXECUTE BLOCK takes up to kMaxLinhas rows packed in one
// text parameter and runs `comando` once per row, each column in a variable of its name. The command sets the
// SMALLINT variable R (0 to 9) to the row's outcome, which `aoConcluir` receives row by row, in order.
//
// A block the database refuses is undone by itself; its rows are then sent one by one, so that the refused one is
// named (BatchRun::row) before its error is thrown to the run, which rolls everything back.
class EnvioEmBlocos {
public:
    static constexpr int kMaxLinhas = 256;
    using Conclusao = std::function<void(int linha, int desfecho)>;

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

    // The text of the block (tests).
    QString textoDoBloco() const;

private:
    struct Pendente {
        int linha;
        QString nome;
        qsizetype inicio;   // of its values in linhas_
        qsizetype tamanho;
    };
    QString envia(const QByteArray& linhas, int quantas);
    void enviaPendentes();

    fw::data::Connection& conexao_;
    BatchRun& execucao_;
    QList<CampoBloco> campos_;
    QString comando_;
    Conclusao aoConcluir_;
    QList<Pendente> pendentes_;
    QByteArray linhas_;  // the packed values of the rows waiting, in UTF-8
    QSqlQuery bloco_;
    bool preparado_ = false;
    std::optional<int> desfechoChaveDuplicada_;
};

}  // namespace core
