#pragma once
#include "framework/files/LineReader.h"
#include "imports/Importacao.h"
#include "imports/LinhasImportacaoEspecial.h"
#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace imports {

// The rows of one section of the special import, read from its fixed-width file one line at a time: a line hands
// over the rows the section writes from it (a debt line one per instalment block); a line the section skips hands
// over one empty row with the reason (motivoDoPulo). Blank lines after the last line are no lines, and so is what
// follows the end-of-file mark (LineReader). A file that is no text, text after that mark, a file written in UTF-8
// with a character the database cannot hold (named by its line and column; a file whose bytes are UTF-8 throughout is
// otherwise read as UTF-8, unless its lines, measured, say it is Windows-1252, as an old register's bend does), a
// UTF-8 file whose copy stopped inside a character, or in its last line short of its record where only that line's
// width would set it against the file's reading, a UTF-16 one, the UTF-8 mark before Windows-1252 text, NUL bytes in
// place of blanks (named by their field), a line that is not read in the file's encoding with its fields at their
// columns (LinhasDaSecao::comoLer: code page 850, a UTF-8 line among Windows-1252 ones or the other way round, the odd
// lines named, one two encodings read alike well, both named, a tab for blanks or one after which nothing shows where
// the fields begin, fields an editor moved with no tab left), or a line the section cannot read (LinhasDaSecao) stops
// the import with its number; so does a file with lines that gives no row to a section that empties its table.
class FonteTextoFixo : public FonteLinhas {
public:
    // `aoComecar` is told the file's path when its first line is read.
    FonteTextoFixo(SecaoEspecial secao, QString caminho, const NumerosIniciais& iniciais,
                   std::function<void(const QString& caminho)> aoComecar = {});
    ~FonteTextoFixo() override;

    void abre() override;
    QStringList colunas() const override;
    qint64 passos() override;
    qint64 passoAtual() const override;
    bool proxima(QVariantList& valores) override;
    // The file and line the next row comes from ("ARQDIA_QZ.TXT, linha 12"), as a refusal names it.
    QString nomeDoRegistro(qint64 numero) const override;
    QString motivoDoPulo() const override { return motivo_; }

private:
    struct Pendente {
        QVariantList valores;  // empty for a skipped line
        int linha = 0;
        QString pulo;
    };
    // What tells that a file changed: its size and the time it was last written.
    struct Estado {
        qint64 tamanho = 0;
        QDateTime modificado;
        bool operator==(const Estado&) const = default;
    };
    Estado estadoDoArquivo() const;
    // Refuses the file when it changed since its reading began.
    void confereInalterado() const;
    bool leLinha();
    bool leLinhaDoArquivo();
    // Refuses the current line unless it is read as the file's encoding (Windows-1252, or UTF-8 for a file whose
    // bytes are UTF-8 throughout, its characters all ones Windows-1252 holds) with every field at its columns
    // (LinhasDaSecao::comoLer): the UTF-8 mark before Windows-1252 text, bytes of another code page,
    // a UTF-8 line among Windows-1252 ones or one whose encoding nothing decides, a tab for blanks or one after
    // which nothing shows where the fields begin, a line no encoding reads as a register's text, a copy cut short. Gives
    // the line's text in the reading decided: what is stored. The refusals are worded by imports::recusas.
    QString confereLeitura();
    // Refuses the current line, which holds a control character: a field padded with NUL bytes in place of blanks is
    // named with its column, anything else is no text.
    [[noreturn]] void confereNulos() const;
    // What the file's other lines say of any one (read once, when a line first needs it).
    const IndiciosDoArquivo& indicios();
    void le(QStringView linha, int numero);
    void confereFim() const;

    SecaoEspecial secao_;
    QString caminho_;
    QString nomeDoArquivo_;
    LinhasDaSecao linhas_;
    std::function<void(const QString&)> aoComecar_;
    std::unique_ptr<fw::files::LineReader> arquivo_;
    std::optional<IndiciosDoArquivo> indicios_;
    std::optional<bool> utf8DoArquivo_;  // whether the file is read as UTF-8, decided at its first line beyond ASCII
    std::optional<Estado> comecou_;  // the file as it stood when its first line was read
    QList<int> lidasEmUtf8_;  // the first few lines of a UTF-8 file read as UTF-8 beyond ASCII
    QList<Pendente> pendentes_;               // rows of the lines read, not yet handed over
    QList<std::pair<int, int>> emBranco_;     // blank lines not yet known to lie before another: number, length
    qint64 entregues_ = 0;                    // rows handed over so far
    int linhaEntregue_ = 0;                   // the line of the last one
    int ultimaNaoBranca_ = 0;                 // the last line read that is not blank
    bool fimLido_ = false;                    // reading on past blank lines met the file's end
    std::optional<fw::Error> erroAdiante_;    // what reading on refused, told with the next row
    int linhaDoErro_ = 0;                     // ... and its line
    QString motivo_;                          // why the last one is skipped
    qint64 lidas_ = 0, registros_ = 0;        // lines read (trailing blank ones left out) and the rows they gave
    QList<std::pair<QString, qint64>> pulos_;  // skipped lines by reason, in the order met
};

// The section of the special import that reads `secao`'s file in the folder "a" under `pasta` (whatever the case
// of its name). A replacing section whose file has no line leaves its table as it was, and says so in `avisos`.
// `aoComecar` is told the path when the file's first line is read.
Secao secaoTextoFixo(SecaoEspecial secao, const QString& pasta, const NumerosIniciais& iniciais, QStringList& avisos,
                     std::function<void(const QString& caminho)> aoComecar = {});

}  // namespace imports
