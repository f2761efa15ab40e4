/*
 * Two rate registers built from one module and one form class, which receive the table, the title
 * and the deletion guard from small subclasses. The module puts the table name into its queries
 * and gives a new row a zero rate and today's date. The form places the computed key and two
 * edits, and the windows are registered at the end so they can be opened by class name.
 */
#include "registers/Aliquotas.h"
#include "core/menu/FeatureRegistry.h"

using namespace fw::forms;

// A table name cannot be bound as a parameter, so it is put in with arg(); it comes from the
// literals in the two subclasses. The key is a plain number and the mask 000 affects its display:
// 1 shows as 001. An empty table yields '0', so the first key is 1.
TdmAliquota::TdmAliquota(const QString& table, QObject* parent)
    : RecordModule({.table = table,
                    .keys = {{QStringLiteral("I_D")}},
                    .sqlDados = QStringLiteral("SELECT\n  A.I_D,\n  A.N_ALIQUOTA,\n  A.D_DATA,\n  A.DIGITADO,\n  A.ALTERADO\n"
                                               "FROM %1 A\nWHERE A.I_D = :UM\n").arg(table),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.I_D,\n  A.N_ALIQUOTA,\n  A.D_DATA\nFROM %1 A\nORDER BY A.I_D\n")
                                       .arg(table),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  I_D,\n  N_ALIQUOTA,\n  D_DATA\nFROM %1\n").arg(table),
                    .newKeySql = QStringLiteral("SELECT COALESCE(MAX(I_D),'0') FROM %1").arg(table),
                    .formats = {{QStringLiteral("I_D"), QStringLiteral("000")},
                                {QStringLiteral("N_ALIQUOTA"), QStringLiteral("###,###,##0.00")}},
                    .searchFormats = {{QStringLiteral("I_D"), QStringLiteral("000")},
                                      {QStringLiteral("N_ALIQUOTA"), QStringLiteral("###,###,##0.00")}}},
                   parent)
{
}

void TdmAliquota::defaults(fw::data::ClientDataset& row)
{
    // Zero counts as a filled value, so a new row can be saved untouched, whereas a cleared rate
    // is refused.
    row[QStringLiteral("N_ALIQUOTA")] = 0;
    row[QStringLiteral("D_DATA")] = QDate::currentDate();
}

TFrm_Aliquota::TFrm_Aliquota(QWidget* owner, const QString& titulo, DeletionGuard guard, TdmAliquota* module)
    : RecordForm(owner,
                 {.titulo = titulo,
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = guard,
                  .searchColumns = {{QStringLiteral("I_D"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("N_ALIQUOTA"), QStringLiteral("Alíquota"), 120},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 120}},
                  .reloadKeepsSort = true},
                 module)
{
    // The key is shown but not typed, which is why focus goes to the rate, C1J, for a new row and
    // for a change.
    addComputedKey(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("I_D"))->setFixedWidth(100);
    addEdit(QStringLiteral("Alíquota"), QStringLiteral("C1J"), QStringLiteral("N_ALIQUOTA"))->setFixedWidth(200);
    addEdit(QStringLiteral("Data"), QStringLiteral("C2"), QStringLiteral("D_DATA"))->setFixedWidth(200);
    resize(712, 399);
}

// Deleting a land rate requires an administrator's authorisation before the confirmation; the
// building rate below asks for the confirmation alone.
TFrm_AliquotaT::TFrm_AliquotaT(QWidget* owner)
    : TFrm_Aliquota(owner, QStringLiteral("Alíquota Terreno"), DeletionGuard::Administrador, new TdmAliquotaT)
{
}

TFrm_AliquotaE::TFrm_AliquotaE(QWidget* owner)
    : TFrm_Aliquota(owner, QStringLiteral("Alíquota Edificação"), DeletionGuard::None, new TdmAliquotaE)
{
}

FISCORA_REGISTER_WINDOW(TFrm_AliquotaT)
FISCORA_REGISTER_WINDOW(TFrm_AliquotaE)
