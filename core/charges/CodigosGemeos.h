#pragma once
#include "core/charges/DescritorCobranca.h"
#include <QHash>
#include <vector>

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
    // The oldest row passed and not yet told of is in the table now, in this connection's transaction: once the open
    // rows were read, its codes join their hashes, so that a long run keeps a few bytes per code instead of the codes
    // themselves. A row not written after all (`gravada` false: its key was already there) keeps its codes here.
    // A run calls this once per row outcome, in the order the rows passed.
    void escrita(bool gravada = true);

    // For tests: the hash the guard keeps of a code (nullptr: its own), to make codes meet in it.
    using Marca = quint64 (*)(const QString& coluna, const QString& valor);
    static void setMarcaDeTeste(Marca marca);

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
        QHash<QString, QList<Codigo>> codigosDaChave;
        QList<QString> ordem;  // the keys in the order they passed, until told of
        void lembra(const QString& chave, const QList<Codigo>& codigos);
    };

    fw::data::Connection& conexao_;
    DescritorCobranca descritor_;
    bool carregado_ = false;
    bool carregadoSozinho_ = false;  // read by the guard itself: forgotten with the rows passed
    int consultas_ = 0;              // rows looked up in the table since the guard last forgot
    static quint64 hashDe(const Codigo& codigo);

    // A set of code hashes in a few bytes each: the hash's top bits choose one of many small open-addressed arrays,
    // whose slots keep its low 32 bits (0 marks a free one). Two codes meet only when 44 bits of their hashes agree,
    // and then the table is asked. Each array grows alone, so no copy of the whole set is ever made.
    class Marcas {
    public:
        void insert(quint64 marca);
        bool contains(quint64 marca) const;
        void clear();

    private:
        static constexpr int kBitsDoGrupo = 12;
        struct Grupo {
            std::vector<quint32> casas;
            quint32 ocupadas = 0;
        };
        static size_t casaDoResto(const std::vector<quint32>& casas, quint32 resto);
        static size_t grupoDe(quint64 marca) { return size_t(marca >> (64 - kBitsDoGrupo)); }
        static quint32 restoDe(quint64 marca) { return quint32(marca) ? quint32(marca) : 1; }  // 0 marks a free slot
        std::vector<Grupo> grupos_;
    };

    Marcas abertos_;  // hashes of the codes of the open rows read by carregaAbertos and of the rows written since
    Titulares pendentes_;  // the rows passed and not yet forgotten
};

}  // namespace core
