#include "tables/Receitas.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/EditMask.h"
#include <QDate>

using namespace fw::forms;
using fw::ui::DBEdit;

namespace {

const QString kMascaraReceita = QStringLiteral("#.#.#.#.##.#.#.#");

}  // namespace

TdmReceitas::TdmReceitas(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("RECEITAS"),
           .keys = {{QStringLiteral("IDRECEITA")}},
           .sqlDados = QStringLiteral("SELECT\n  A.IDRECEITA,\n  A.RECEITA,\n  A.D_CADASTRO,\n  A.RECEITA_PARA,\n"
                                      "  A.RECEITA_DE,\n  A.DIGITADO,\n  A.ALTERADO\nFROM RECEITAS A\n"
                                      "WHERE A.IDRECEITA = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.IDRECEITA,\n  UPPER(A.RECEITA) AS RECEITA,\n  A.D_CADASTRO\n"
                                         "FROM RECEITAS A\nORDER BY A.IDRECEITA\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  IDRECEITA,\n  RECEITA,\n  D_CADASTRO\nFROM RECEITAS\n"),
           .newKey = NewKeyRule::Typed},
          parent)
{
}

void TdmReceitas::defaults(fw::data::ClientDataset& row) { row[QStringLiteral("D_CADASTRO")] = QDate::currentDate(); }

void TdmReceitas::derived(fw::data::ClientDataset& row)
{
    row[QStringLiteral("RECEITA_PARA")] = row[QStringLiteral("IDRECEITA")].value();
}

TFrm_Receitas::TFrm_Receitas(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Receitas"),
                  .openingKey = {QStringLiteral("1")},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C2J"),
                  .deletionGuard = DeletionGuard::Administrador,
                  .searchColumns = {{QStringLiteral("IDRECEITA"), QStringLiteral("Código"), 120},
                                    {QStringLiteral("RECEITA"), QStringLiteral("Receita"), 400},
                                    {QStringLiteral("D_CADASTRO"), QStringLiteral("Data de Cadastro"), 110}}},
                 new TdmReceitas)
{
    addEdit(QStringLiteral("Código"), QStringLiteral("K1"), QStringLiteral("IDRECEITA"))->setEditMask(kMascaraReceita);
    addEdit(QStringLiteral("Receita"), QStringLiteral("C2J"), QStringLiteral("RECEITA"))->setUpperCase();
    addEdit(QStringLiteral("Data de Cadastro"), QStringLiteral("C7"), QStringLiteral("D_CADASTRO"))
        ->setEditMask(fw::ui::masks::Data);
    addEdit(QStringLiteral("Receita DE"), QStringLiteral("C8"), QStringLiteral("RECEITA_DE"))
        ->setEditMask(QStringLiteral("####.##.##.##"));
    addComputedKey(QStringLiteral("Receita PARA"), QStringLiteral("TTTT"), QStringLiteral("RECEITA_PARA"))
        ->setEditMask(kMascaraReceita);
}

FISCORA_REGISTER_WINDOW(TFrm_Receitas)
