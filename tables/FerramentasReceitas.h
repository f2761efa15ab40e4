#pragma once
#include "core/runs/JanelaManutencao.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::data {
class Connection;
}

namespace tables {

// Rows whose account code was moved from an older code to the current one.
struct ReceitasRenumeradas {
    int outrasTaxas = 0;
    int iptu = 0;
};

// Moves the other-fees charges of `ano` and the IPTU rows of every year from each account's older code
// (RECEITA_DE) to its current one (RECEITA_PARA); when several accounts share an older code, the lowest IDRECEITA
// wins; an account without a current code moves nothing. All rows change at once, so a code that is both an
// older and a current one is moved a single step. Runs in the caller's transaction; counts only rows whose
// code really changed.
ReceitasRenumeradas RenumeraReceitas(fw::data::Connection& conexao, const QString& ano);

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

// Replaces every account by the file's (DIGITADO "INSERIDO AUTOMATICAMENTE", D_CADASTRO 01/01/2000), in the
// caller's transaction; returns the accounts written.
int GravaReceitas(fw::data::Connection& conexao, const ArquivoReceitas& arquivo);

}  // namespace tables

// "Ajusta Receitas": renumbers the charges of the other fees of a year and of the IPTU.
class TFrm_EmentarioReceitaLDO : public core::JanelaManutencao {
    Q_OBJECT
public:
    explicit TFrm_EmentarioReceitaLDO(QWidget* owner = nullptr);
    void Botao_GerarClick();
};

// "Importa Receitas Novas": replaces the revenue accounts by A/receitas.csv under the working folder.
class TFrm_Excel23 : public core::JanelaManutencao {
    Q_OBJECT
public:
    explicit TFrm_Excel23(QWidget* owner = nullptr);
    void Botao_GerarClick();
};
