/*
 * Supplies the LOGRADOUROS queries, key rule and display formats to RecordModule, and the
 * captions, search columns and edits to RecordForm; loading, searching, saving and deleting are
 * left to those bases. The form creates its own module and hands it to the base constructor. The
 * edits added afterwards name the fields they show, so those names must match the columns of
 * sqlDados.
 */
#include "registers/Logradouros.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"

using namespace fw::forms;

// On an empty table COALESCE turns the null maximum into '0', so the first new key is 1, which the
// record page shows as 0001.
TdmLogradouros::TdmLogradouros(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("LOGRADOUROS"),
           .keys = {{QStringLiteral("I_IDLOGRADOURO")}},
           .sqlDados = QStringLiteral("SELECT\n  A.I_IDLOGRADOURO,\n  A.LOGRADOURO,\n  A.BAIRRO,\n  A.DIGITADO,\n"
                                      "  A.ALTERADO\nFROM LOGRADOUROS A\nWHERE A.I_IDLOGRADOURO = :UM\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.I_IDLOGRADOURO,\n  UPPER(A.LOGRADOURO) AS LOGRADOURO,\n"
                                         "  A.BAIRRO\nFROM LOGRADOUROS A\nORDER BY A.I_IDLOGRADOURO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  I_IDLOGRADOURO,\n  LOGRADOURO,\n  BAIRRO\nFROM LOGRADOUROS\n"),
           .newKeySql = QStringLiteral("SELECT COALESCE(MAX(I_IDLOGRADOURO),'0') FROM LOGRADOUROS"),
           .formats = {{QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("0000")}},
           .searchFormats = {{QStringLiteral("I_IDLOGRADOURO"), QStringLiteral("000")}}},
          parent)
{
}

// Reads the global when a row is created, so a district set later doesn't reach a row already
// begun.
void TdmLogradouros::defaults(fw::data::ClientDataset& row) { row[QStringLiteral("BAIRRO")] = core::BairroPrefeitura; }

TFrm_Logradouros::TFrm_Logradouros(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Logradouros"),
                  .openingKey = {QStringLiteral("0001")},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Avancado,
                  .searchColumns = {{QStringLiteral("I_IDLOGRADOURO")}, {QStringLiteral("LOGRADOURO")},
                                    {QStringLiteral("BAIRRO")}},
                  .reloadKeepsSort = true},
                 new TdmLogradouros)
{
    // The name C1J is also the focus target given above for Novo and Alterar; rename them
    // together.
    addComputedKey(QStringLiteral("Código"), QStringLiteral("EditCodigo"), QStringLiteral("I_IDLOGRADOURO"));
    addEdit(QStringLiteral("Logradouro"), QStringLiteral("C1J"), QStringLiteral("LOGRADOURO"))->setUpperCase();
    addEdit(QStringLiteral("Bairro"), QStringLiteral("C2J"), QStringLiteral("BAIRRO"))->setUpperCase();
}

FISCORA_REGISTER_WINDOW(TFrm_Logradouros)
