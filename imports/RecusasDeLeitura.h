#pragma once
#include "imports/LinhasImportacaoEspecial.h"
#include <QByteArrayView>
#include <QList>
#include <QString>

// What a clerk is told when a line of a fixed-width file of the special import is not read: the file (its path), the
// line and what shows the damage, in the system's own words. Deciding that a line is refused is the reader's
// (FonteTextoFixo, LinhasDaSecao::comoLer); these only say it.
namespace imports::recusas {

// A UTF-8 file whose copy stopped inside a character of its last line.
QString corteNoCaractere(const QString& caminho, const IndiciosDoArquivo& arquivo);
// A file whose copy stopped in its last line, short of its record (its last column `fimDoRegistro`): nothing after it
// ends that line.
QString copiaCortada(const QString& caminho, int linha, int fimDoRegistro);
// The UTF-8 mark before Windows-1252 text: an editor marked a Windows-1252 file.
QString marcaAntesDeWindows1252(const QString& caminho);
// A Windows-1252 line among lines of another encoding (`outrasEmUtf8`: UTF-8 ones), named with the UTF-8 lines the
// reading met before it (`lidasEmUtf8`) or the file shows.
QString windows1252EntreOutras(const QString& caminho, int linha, const ComoLer& como, const IndiciosDoArquivo& arquivo,
                               const QList<int>& lidasEmUtf8, bool outrasEmUtf8);
// A line of code page 850 (a DOS one): its Windows-1252 reading and what shows it is not that, and its DOS reading.
QString outraPagina(const QString& caminho, int linha, const ComoLer& como);
// A byte at `coluna` (counted from 1) that neither Windows-1252 nor UTF-8 reads.
QString byteIndefinido(const QString& caminho, int linha, qsizetype coluna, unsigned char byte);
// A line of a UTF-8 file holding a character the database cannot hold, named with its column.
QString semLugarEmUtf8(const QString& caminho, int linha, const QString& comoUtf8);
// A UTF-8 line among lines of other encodings: the file's lines of each, and what the line shows read as the others.
QString utf8EntreOutras(const QString& caminho, int linha, QByteArrayView bytes, const ComoLer& como,
                        const IndiciosDoArquivo& arquivo);
// A line two readings store differently, neither less messy by the margin: both named, the file's first.
QString indecisa(const QString& caminho, int linha, const ComoLer& como);
// A line no reading makes a register's text: what its least messy reading shows, and the next one.
QString semLeitura(const QString& caminho, int linha, const ComoLer& como);
// A line whose fields stand right of the other lines' (ComoLer::Tabulacao::Desfeita), its record ending at
// `fimDoRegistro`.
QString camposDeslocados(const QString& caminho, int linha, const ComoLer& como, int fimDoRegistro);
// A tab for blanks, or one after which nothing shows where the fields begin.
QString tabulacao(const QString& caminho, int linha, const ComoLer& como);

}  // namespace imports::recusas
