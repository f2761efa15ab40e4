#pragma once
#include <QSet>
#include "core/charges/DescritorCobranca.h"
#include <QHash>

namespace fw::data {
class Connection;
}

namespace core {

// No two open charges of one table share a bar code or a bank number: the Caixa-slip nosso número
// (BB_NOSSONUM) or, under Bradesco, BRADESCO_11. Empty codes and the collection route's printed document
// number ("80…") are not a bank's identifier and may repeat. Paid rows are not compared.
class GuardaCodigosGemeos {
public:
    GuardaCodigosGemeos(fw::data::Connection& conexao, const DescritorCobranca& descritor);
    ~GuardaCodigosGemeos();

    // Throws fw::forms::SaveRefused ("Atenção, procedimento cancelado!" and, on a new line, the open document
    // that holds the code) when another open row of the table, or a row this guard passed before, holds one of
    // the document's codes; otherwise remembers the row's codes. `chave`: the row's key as the table holds it.
    void confere(const QStringList& chave, const DocumentoGerado& documento);
    // Reads the codes of every open row once, so the rows of a batch are checked in memory; the guard does so by
    // itself once many rows were passed without being forgotten. Only a compact hash of each code is kept: the
    // few codes that meet one are looked up in the table, which names the row that holds it.
    void carregaAbertos();
    // Forgets the rows passed (written, or given up); the open rows read by carregaAbertos stay.
    void esquece();

private:
    struct Codigo {
        QString coluna;
        QString valor;
    };
    static QList<Codigo> codigosDe(const DocumentoGerado& documento);
    QString titularNoBanco(const Codigo& codigo, const QString& chave);

    // Column and code → key of the row that holds it; a key passed again replaces its earlier codes.
    struct Titulares {
        QHash<QString, QString> titulares;
        QHash<QString, QStringList> codigosDaChave;
        void lembra(const QString& chave, const QList<Codigo>& codigos);
    };

    fw::data::Connection& conexao_;
    DescritorCobranca descritor_;
    bool carregado_ = false;
    bool carregadoSozinho_ = false;  // read by the guard itself: forgotten with the rows passed
    int consultas_ = 0;              // rows looked up in the table since the guard last forgot
    static quint64 hashDe(const Codigo& codigo);

    QSet<quint64> abertos_;  // hashes of the codes of the open rows read by carregaAbertos
    Titulares pendentes_;  // the rows passed and not yet forgotten
};

}  // namespace core
