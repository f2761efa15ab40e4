#pragma once
#include "framework/text/EncodingMeasure.h"
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The older system's eight fixed-width files read into our tables: the fourteen sections of the special import,
// each declared with its file and target, and the rows each line of its file gives. Pure code: no database, no
// window; the import form runs the sections.
namespace imports {

enum class SecaoEspecial {
    Logradouros = 1,
    ContribuintesImoveis,
    Imoveis,
    ContribuintesTomadores,
    ContribuintesPrestadores,
    Notas,
    ContribuintesTLF,
    InscricaoTLF,
    TLF,
    ITBI,
    IPTU,
    BaixaIPTU,
    BaixaTLF,
    BaixaITBI,
};

// How a section's rows reach its table.
enum class Escrita {
    Substitui,  // the table is emptied first
    Acrescenta, // rows added; a key already there is counted as already present
    Baixa,      // a payment settles the open debt row of its key, or is added as a paid row
    Atualiza,   // the payment settles the row of its key, when there is one; nothing is added
};

struct DeclaracaoSecao {
    SecaoEspecial secao;
    QString caixa;         // the check box's name
    QString rotulo;        // its caption
    QString legenda;       // the status caption while the section runs
    QString arquivo;       // in the folder "a" of the working folder
    QString tabela;
    QStringList colunas;   // written, in the order of the values of a row
    int chaves;            // the first `chaves` columns are the row's key
    Escrita escrita;
};

// The four starting numbers of the taxpayer keys: the key of the taxpayer before the first of each file.
struct NumerosIniciais {
    int imoveis = 0;       // property owners (CADIMO)
    int tomadores = 12000; // invoice takers (CADFIS)
    int prestadores = 50000; // invoice providers (CADFIS)
    int tlf = 4449;        // licence-fee taxpayers (CADCOM)
};

// The fourteen sections in the order they always run.
const std::array<DeclaracaoSecao, 14>& secoesEspeciais();
const DeclaracaoSecao& declaracao(SecaoEspecial secao);
// The longest line a section's file could ever need: a debt line with as many instalment blocks as its count can
// say; any other a few times the farthest column of the longest layout. A longer line is no line of that file.
qsizetype maiorLinha(SecaoEspecial secao);

// What a fixed-width file's own lines say of any one of them: how many columns past its record's last column every
// line of the file reads the same in both encodings and holds no tab runs (the blanks an exporter pads a record
// with); none when those lines differ, an editor having trimmed some, or there is none. Then how wide its lines
// are, each tab one column (none when they are of too many widths to tell), and which of its lines beyond ASCII
// are UTF-8, which Windows-1252 and which of a DOS code page, each line by the reading it departs to from the file's
// (fw::encoding); and the file's reading, decided from all its lines.
struct IndiciosDoArquivo {
    std::optional<int> alemDoRegistro;
    QMap<int, int> larguras;     // width of the lines that are not blank: how many lines have it
    int linhasUtf8 = 0;          // lines holding UTF-8 characters of several bytes
    QList<int> quaisUtf8;        // the first few of them, by number
    QList<int> linhasWindows1252;  // the first few lines beyond ASCII that are no UTF-8 and read as Windows-1252, by number
    int outrasWindows1252 = 0;   // and how many more there are
    QList<int> linhasOutraPagina;  // the first few lines that are no UTF-8 and show a DOS code page, by number
    int outrasOutraPagina = 0;   // and how many more there are
    int indecisas = 0;           // lines beyond ASCII whose readings stay within the margin of each other
    fw::encoding::Reading leitura = fw::encoding::Reading::Windows1252;  // the file's, of least mess over its lines
    std::optional<fw::encoding::Reading> rival;  // Windows-1252 or UTF-8, lost within the margin (FileTally::rival)
    // a file whose copy stopped inside a UTF-8 character, its other bytes UTF-8: the last line and the column
    int linhaDoCorte = 0, colunaDoCorte = 0;
};

// How one line of a fixed-width file is read (LinhasDaSecao::comoLer), in a Windows-1252 file or in one whose bytes
// are UTF-8 throughout.
struct ComoLer {
    enum class Codificacao {
        Windows1252,  // as the file's other lines in a Windows-1252 file; in a UTF-8 one, an old register's bend
        Utf8,         // written in UTF-8: as the file's other lines in a UTF-8 file, else among Windows-1252 lines
        Indecisa,     // the signs disagree, or only lean against the file's other lines
        Nenhuma,      // bytes neither encoding holds (another code page)
        OutraPagina,  // in a DOS code page (850 or 860): less messy so by the margin than in the file's reading, or
                      // as the file's other lines are (a DOS form's lines where the form draws them among them)
        SemLeitura,   // no reading is clean where it departs from ASCII (a Mac's "S‹o")
        Cortada,      // the file's last line, no line end after it, short of its record in every reading: only its
                      // width, where a copy stopped, would set it against the file's reading
    };
    enum class Tabulacao {
        Nenhuma,           // no tab before the record's end, or none that moves a column
        Caractere,         // a character of its field: the fields after it stand at their columns only so
        NoLugarDeBrancos,  // an editor's tab for blanks: the fields after it stand at their columns only expanded
        Indecisa,          // nothing shows where the fields after it begin
        Desfeita,          // no tab, yet its fields stand right of the file's other lines' (an editor expanded its tabs)
    };
    Codificacao codificacao = Codificacao::Windows1252;
    Tabulacao tabulacao = Tabulacao::Nenhuma;
    QString comoWin1252;  // the line read as Windows-1252 (empty when bytes it lacks stand in it)
    QString comoUtf8;     // read as UTF-8, its accents composed (empty when the bytes are no UTF-8)
    qsizetype colunaDaTabulacao = 0;  // of the first tab that moves a column, counted from 1
    qsizetype colunaIndefinida = 0;   // of the first byte Windows-1252 lacks, counted from 1
    qsizetype colunaDoSimbolo = 0;    // OutraPagina: of the Windows-1252 reading's first mess, counted from 1;
                                      // SemLeitura: of the least messy reading's
    fw::encoding::Kind sinal = fw::encoding::Kind::None;  // OutraPagina, SemLeitura: what that mess is
    QString comoCp850;                // OutraPagina: the line read in its DOS code page (850, Brazil's, or 860)
    fw::encoding::Reading paginaDoDos = fw::encoding::Reading::Cp850;  // ... which one
    QString comoLida;                 // the text read in the reading decided (Indecisa, SemLeitura: in `leitura`)
    fw::encoding::Reading leituraDoArquivo = fw::encoding::Reading::Windows1252;  // what the line is held to
    fw::encoding::Reading leitura = fw::encoding::Reading::Windows1252;  // the reading decided
    fw::encoding::Reading outra = fw::encoding::Reading::Windows1252;    // Indecisa, SemLeitura: the other one
    QString comoOutra;                // Indecisa, SemLeitura: the text in `outra` (SemLeitura: empty when none)
    bool destoa = false;              // the line departs from the file's reading
    int larguraDasOutras = 0;         // Desfeita: the width the file's other lines share
};

// The lines of one section's file, read in order: each gives the rows the section writes from it (values in the
// order of the section's columns; a null QVariant is NULL), none when the section skips the line. A taxpayer key
// is the starting number plus the count of lines numbered so far, this one included.
class LinhasDaSecao {
public:
    LinhasDaSecao(SecaoEspecial secao, const NumerosIniciais& iniciais);

    // Throws fw::Error naming the field when the line is damaged: a line that ends inside a field its section
    // reads (a text excepted), one without a field every valid record of its layout fills (its keys, year,
    // instalment, the amounts it is about, the kind of a payment), whether that field lies past the line's end or is
    // blank inside it, a taxpayer line that ends before the first field of its record, a numeric field or a key
    // (inscription, ITBI, invoice number, property code) that is not its digits right-aligned, a year, instalment or
    // kind of tribute that is not its digits, a payment date that is no calendar day or lies after today, or a due
    // or emission date holding a character no date holds (TextoFixo). A field a record may leave blank reads blank
    // past the line's end, as an editor that drops trailing blanks leaves it. A blank line of the streets or the payments file is skipped: it is no record.
    QList<QVariantList> registros(QStringView linha);
    // How a line of a Windows-1252 file is read, decided from all its signs at once (the table of signs is at
    // LinhasDaSecao::comoLer in the .cpp). Reads the line aside: no number is used up. What the file's other lines
    // say is asked for only when a sign needs it.
    // `emUtf8`: the file's bytes are UTF-8 throughout (or it opens with the mark), and its other lines lean so.
    // `ultimaSemFim`: the line is the file's last and no line end follows it (a copy may have stopped in it).
    ComoLer comoLer(QByteArrayView bytes, const IndiciosDoArquivo& arquivo, bool emUtf8 = false,
                    bool ultimaSemFim = false) const;
    ComoLer comoLerNoArquivo(QByteArrayView bytes, const std::function<const IndiciosDoArquivo&()>& arquivo,
                             bool emUtf8 = false, bool ultimaSemFim = false) const;
    // Every reading the line's bytes allow, measured alike (fw::encoding), its words ending where the layout's
    // fields do; a reading holding tabs measured in the layout of least mess.
    QList<fw::encoding::Candidate> candidatas(QByteArrayView bytes) const;
    // The field of the file's layout at `coluna` (counted from 1), as messages name it ("CONTRIBUINTE (colunas
    // 13-42)"); empty when no field the file's sections read stands there.
    QString campoNaColuna(int coluna) const;
    // The first column of the free text the layout ends with, where a tab moves no field; 0 when the layout ends
    // with no free text.
    int textoLivreFinal() const;
    // The column a record whole ends at, where a line holding all its fields at their columns reaches: the layout's
    // last column, or for a debt line the last column its count of instalments has it read; 0 when the line does
    // not say (a debt line whose count is no number).
    int fimDoRegistro(QStringView linha) const;
    // Why the last line read gave no row ("linha sem código do imóvel (colunas 362-365)").
    const QString& pulo() const { return pulo_; }

private:
    QList<QVariantList> le(QStringView linha);
    QList<QVariantList> logradouro(QStringView linha) const;
    QList<QVariantList> contribuinteImovel(QStringView linha, int numero) const;
    QList<QVariantList> imovel(QStringView linha, int numero) const;
    QList<QVariantList> contribuinteNota(QStringView linha, int numero, bool prestador) const;
    QList<QVariantList> nota(QStringView linha, int numero) const;
    QList<QVariantList> contribuinteTLF(QStringView linha, int numero) const;
    QList<QVariantList> inscricao(QStringView linha, int numero);
    QList<QVariantList> debitos(QStringView linha);
    QList<QVariantList> baixa(QStringView linha) const;
    QList<QVariantList> baixaITBI(QStringView linha) const;

    // Counts the line as numbered and gives its number.
    int numera() { return ++numerados_; }

    struct Campos;
    SecaoEspecial secao_;
    NumerosIniciais iniciais_;
    std::shared_ptr<const Campos> campos_;  // the file's layout, built once
    int numerados_ = 0;
    QString pulo_;
};

}  // namespace imports
