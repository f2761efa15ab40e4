#pragma once
// receitas.csv, the revenue accounts "Importa Receitas Novas" writes: read apart from the window and the database.
#include <QList>
#include <QString>

namespace tables {

// The database compares texts ignoring trailing blanks; account codes are matched the same way.
QString semBrancosFinais(QString texto);

// One account of the import file.
struct LinhaReceita {
    int linha = 0;  // 1-based line of the file
    QString idReceita, receita, receitaDe, receitaPara;
};

// The import file read and checked as a whole.
struct ArquivoReceitas {
    QList<LinhaReceita> contas;  // in file order, a repeated code only at its first line
    int repetidas = 0;           // later lines of a repeated code, refused
};

// Reads "receitas.csv" a line at a time as every text is read (fw::files::LineReader: Windows-1252 or UTF-8, the
// byte-order mark, CR LF, LF or CR line ends, the end-of-file mark), cells split on ";" (when the first line that
// holds anything has one) or ",", quoted cells as a spreadsheet writes them; columns A (code), B (name), D (older
// code), E (current code) taken as text, an empty cell as no value. Blank lines are skipped; the first line is data
// like the others. Throws fw::Error naming the path when the file is missing or unreadable or no text, naming the
// lines when a code is empty or a value is longer than its column, the cells that hold a spreadsheet's error
// ("#N/A"), and the line and column of a character the database cannot hold or of a byte Windows-1252 leaves
// undefined.
ArquivoReceitas LeArquivoReceitas(const QString& caminho);

}  // namespace tables
