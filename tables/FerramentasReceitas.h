#pragma once
#include "core/runs/JanelaManutencao.h"
#include "tables/LeituraReceitas.h"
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
