#pragma once
#include "core/runs/EnvioEmBlocos.h"
#include "framework/Error.h"
#include "framework/text/PtBr.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace core {
class BatchRun;
}
class QSqlRecord;
namespace fw::data {
class Connection;
}

// The legacy imports: each one declares its sections (a target table and its columns, a source of rows, the rules
// that turn a source row into target values) and the frame runs them in one transaction, streaming the rows.
namespace imports {

// One row of a source, as its rules see it.
class Linha {
public:
    Linha(qint64 numero, const QStringList& colunas, const QHash<QString, int>& posicoes, const QVariantList& valores)
        : numero_(numero), colunas_(colunas), posicoes_(posicoes), valores_(valores) {}
    qint64 numero() const { return numero_; }  // 1 for the first row the source handed over
    int tamanho() const { return int(valores_.size()); }
    // The value at a position of the source's columns (null past the last one).
    QVariant valor(int posicao) const { return posicao >= 0 && posicao < valores_.size() ? valores_[posicao] : QVariant(); }
    // The value of a column by its name, whatever its case; throws fw::Error when the source has no such column.
    QVariant valor(const QString& coluna) const;
    const QStringList& colunas() const { return colunas_; }

private:
    qint64 numero_;
    const QStringList& colunas_;
    const QHash<QString, int>& posicoes_;
    const QVariantList& valores_;
};

// Where the rows of a section come from, handed over one at a time so that nothing is held whole: a query of a
// side database read forward-only, the lines of a text file, the records of a table file, the rows of a sheet.
class FonteLinhas {
public:
    virtual ~FonteLinhas() = default;
    // Opens and checks the source before anything changes; throws fw::Error naming what is missing (the file, a
    // column).
    virtual void abre() = 0;
    // The names of the columns of its rows, in order (upper case for name look-ups; may be positions "1", "2" ...).
    virtual QStringList colunas() const = 0;
    // The gauge's steps for the whole source (its rows counted first, or its bytes) and how many are behind.
    virtual qint64 passos() = 0;
    virtual qint64 passoAtual() const = 0;
    // The next row, its values in the order of colunas(); false at the end. Throws fw::Error when the source breaks
    // off (the whole import is then rolled back).
    virtual bool proxima(QVariantList& valores) = 0;
    // How a row is named in messages.
    virtual QString nomeDoRegistro(qint64 numero) const { return QStringLiteral("registro %1").arg(numero); }
    // The file the rows come from, as a message names it ("ANTIGO.FDB"); empty when the row names tell it.
    virtual QString origem() const { return {}; }
    // Why the row just handed over is to be skipped, when the source itself skips it; empty for a row to write.
    virtual QString motivoDoPulo() const { return {}; }
};

// Thrown by a rule (or a source) for a row that is not to be written: the row is listed as refused with the
// reason, and the run goes on.
class Recusa : public fw::Error {
public:
    using fw::Error::Error;
};

// A column of the target table as the frame found it in the database.
struct ColunaDestino {
    QString nome;
    int posicao = 0;           // in the section's column list
    core::CampoBloco campo;    // how its values travel (by the name's prefix, else the column's type)
    bool nuloFica = false;     // a null stays null (Secao::nuloFica)
    // The numbers the column holds (a NUMERIC's digits, an integer's width); none for any other column.
    std::optional<fw::ptbr::NumberRange> limite;
};

// What a column gets from a source row. The result is then converted by the prefix copy of the target column:
// "I_" an integer, "N_" an exact decimal at the column's scale (a null is 0 for both), "D_" a date or null,
// any other name the text (a memo or blob column its bytes). A value that does not convert stops the import.
using Regra = std::function<QVariant(const Linha&)>;

namespace regras {
// The source field at a position (the default rule of column i is posicao(i): fields paired by position).
Regra posicao(int posicao);
// The source field of that name.
Regra coluna(const QString& nome);
// A fixed value.
Regra valor(const QVariant& valor);
// The row's number in its source, zero-filled to `digitos` (1 -> "000001"): keys the old system lacks.
Regra numerada(int digitos = 6);
}  // namespace regras

// A text filled on the left with "0" while shorter than `tamanho` (a longer one unchanged, a null or empty one all
// zeros).
QString preenchida(const QVariant& valor, int tamanho);

// The prefix copy of a value into a column; throws fw::Error when the value does not convert.
QVariant converte(const QVariant& valor, const ColunaDestino& destino);

// A section: rows of one source written into one table.
struct Secao {
    enum class Modo {
        Substitui,   // the table is emptied first (one statement, after the question), then the rows inserted
        Acrescenta,  // the rows are inserted; with a key, a row whose key is there counts as already present
        Atualiza,    // the row of the same key is updated with the other columns; a key not found is skipped
    };
    QString legenda;                   // "L O G R A D O U R O S"
    QString tabela;                    // the target
    QStringList colunas;               // its columns written, in order
    std::function<std::unique_ptr<FonteLinhas>()> fonte;
    QHash<QString, Regra> regras;      // by target column; the others: the source field at the column's position
    Modo modo = Modo::Substitui;
    QStringList chave;                 // Acrescenta (optional) and Atualiza (required)
    std::function<bool(const Linha&)> pula;  // true: the row is skipped (and counted)
    bool nuloMantem = false;           // Atualiza: a column whose new value is null keeps what it holds
    QStringList nuloFica;              // columns whose null rule result is written as null (an I_ or N_ gets 0 else)
    // A statement of its own for each row, in place of the mode's: PSQL over the columns, each in a variable of its
    // name (":NOME"), that sets R to 1 (written), 2 (already there) or 3 (skipped).
    QString comando;
    // The status caption at the section's end, when it is not "F I M  -  " and the caption.
    QString legendaFim;
};

// Section caption of a name: "LOGRADOUROS" -> "L O G R A D O U R O S".
QString legendaDe(const QString& nome);

// Throws fw::Error when a CNPJ read from an old system holds a character that is neither a letter nor a digit
// (its punctuation and blanks aside).
void confereCNPJ(const QString& cnpj);

// What a section really did.
struct ContagemSecao {
    QString legenda;
    qint64 lidas = 0;
    qint64 importadas = 0;
    qint64 jaPresentes = 0;
    qint64 puladas = 0;
    qint64 recusadas = 0;
    // Of them, those the database refused for anything but a key it already holds: the table lacks their keys.
    qint64 semChave = 0;
    // Of them, those pointing at a row refused earlier in the run (a column named as that table's key holds its key).
    qint64 apontamRecusadas = 0;
    QList<std::pair<QString, qint64>> motivosDoPulo;  // the skipped rows by the reason their source gave, in order
};

// The sections of one import, checked and then run.
class Importacao {
public:
    Importacao(fw::data::Connection& destino, QList<Secao> secoes);
    ~Importacao();

    // Opens every source and checks every target column before anything changes; throws fw::Error with the
    // message for the clerk (the section and what is missing).
    void verifica();
    // The question before the tables of the replacing sections are emptied, naming each table with its rows and
    // what its foreign keys remove with them (and how many of those are paid); empty when nothing would go.
    QString perguntaEsvaziamento();
    // The steps of the gauge (after verifica).
    qint64 passos() const;
    // Runs the sections inside the run's transaction; `aoMudarSecao` gets the caption of each section as it
    // starts and its end caption (Secao::legendaFim, or "F I M  -  " + caption) as it ends. In an import that
    // writes several tables, a row the database refuses in a table it empties (not for a key already there) throws
    // fw::Error listing every refused row of the run, so that nothing is kept. A row whose column named as another
    // table's key holds the key of a row of that table refused earlier in the run is refused too, naming both.
    void executa(core::BatchRun& execucao, const std::function<void(const QString& legenda)>& aoMudarSecao = {});
    const QList<ContagemSecao>& contagens() const { return contagens_; }

    // `titulo` ("Importação concluida!") and the counts of every section.
    QString resumo(const QString& titulo = QStringLiteral("Importação concluida!")) const;

private:
    struct Preparada;
    void executaSecao(core::BatchRun& execucao, Preparada& secao, ContagemSecao& contagem);
    // Whether the run is to be undone: the database refused a row of a table it empties, among others it fills.
    bool desfeita() const;

    // A row refused in the run: its table and how the run's list names it.
    struct Recusada {
        QString tabela;
        QString nome;
    };

    fw::data::Connection& destino_;
    QList<Secao> secoes_;
    std::vector<std::unique_ptr<Preparada>> preparadas_;
    QList<ContagemSecao> contagens_;
    // The keys of the rows refused so far, by the key column's name: a later row of another table whose column of
    // that name holds one of them would point at a row that is not there, and is refused too.
    QHash<QString, QHash<QString, Recusada>> recusadas_;
};

// A source of rows read forward-only from a query of a side database (its values bound, never spliced).
class ConsultaLateral : public FonteLinhas {
public:
    ConsultaLateral(fw::data::Connection& conexao, QString sql, QVariantMap parametros = {});
    ~ConsultaLateral() override;
    void abre() override;
    QStringList colunas() const override { return colunas_; }
    qint64 passos() override;
    qint64 passoAtual() const override { return lidas_; }
    bool proxima(QVariantList& valores) override;
    QString origem() const override;
    const QString& sql() const { return sql_; }  // its text (benchmarks read it with the plain driver)

private:
    struct Estado;
    void lerColunas(const QSqlRecord& registro);
    fw::data::Connection& conexao_;
    QString sql_;
    QVariantMap parametros_;
    QStringList colunas_;
    std::unique_ptr<Estado> estado_;
    qint64 lidas_ = 0;
};

}  // namespace imports
