/*
 * Keeps the yearly fees in CALCULO_TLF, one row for each item and year. The form creates the data
 * module and hands it to RecordForm, which drives opening, editing and saving; the code here
 * supplies the queries, the first values of a new row, the input fields and one check before
 * saving. That check runs ahead of the one on mandatory fields, so a zero fee is reported first.
 */
#include "tlf/CalculoTLF.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/Messages.h"

using namespace fw::forms;

namespace {

// The pattern is written with a comma for thousands and a point for decimals; on screen a zero fee
// reads "0,00".
const QString kValor = QStringLiteral("###,###,##0.00");

}  // namespace

// Both key parts are kept as typed, without filling with zeros, so "007" and "0007" are different
// items. UM takes the item and DOIS the year, in the order of the keys.
TdmCalculo_TLF::TdmCalculo_TLF(QObject* parent)
    : RecordModule(
          {.table = QStringLiteral("CALCULO_TLF"),
           .keys = {{.name = QStringLiteral("ITEM"), .asTyped = true}, {.name = QStringLiteral("ANO"), .asTyped = true}},
           .sqlDados = QStringLiteral("SELECT\n  A.ITEM,\n  A.ANO,\n  A.DESCRICAO,\n  A.N_VALOR,\n  A.I_NIVEL,\n"
                                      "  A.DIGITADO,\n  A.ALTERADO\nFROM CALCULO_TLF A\nWHERE A.ITEM = :UM\n"
                                      "  AND A.ANO = :DOIS\n"),
           .sqlPesquisa = QStringLiteral("SELECT\n  A.ITEM,\n  UPPER(A.ANO) AS ANO,\n  UPPER(A.DESCRICAO) AS DESCRICAO\n"
                                         "FROM CALCULO_TLF A\nORDER BY A.ITEM, A.ANO\n"),
           .sqlPesquisaC = QStringLiteral("SELECT\n  ITEM,\n  ANO,\n  DESCRICAO\nFROM CALCULO_TLF\n"),
           .newKey = NewKeyRule::Typed,
           .formats = {{QStringLiteral("N_VALOR"), kValor}}},
          parent)
{
}

// The zero fee is a proposal that formChecks() refuses, so a new row cannot be saved until a value
// has been typed.
void TdmCalculo_TLF::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    row[QStringLiteral("I_NIVEL")] = 1;
    row[QStringLiteral("N_VALOR")] = 0;
}

// No row is expected under the opening key (1, 1), so the window starts empty. Altering starts at
// the description because the key fields are read-only then.
TFrm_Calculo_TLF::TFrm_Calculo_TLF(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Cálculo TLF"),
                  .openingKey = {1, 1},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::Administrador,
                  .checksOrder = ChecksOrder::BeforeMandatory,
                  .searchColumns = {{QStringLiteral("ITEM"), QStringLiteral("Item"), 100},
                                    {QStringLiteral("ANO"), QStringLiteral("Ano"), 60},
                                    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 480}}},
                 new TdmCalculo_TLF)
{
    addEdit(QStringLiteral("Item"), QStringLiteral("K1"), QStringLiteral("ITEM"))->setUpperCase();
    addEdit(QStringLiteral("Ano"), QStringLiteral("K2"), QStringLiteral("ANO"))->setUpperCase();
    addEdit(QStringLiteral("Descrição"), QStringLiteral("C1J"), QStringLiteral("DESCRICAO"))->setUpperCase();
    addEdit(QStringLiteral("Valor"), QStringLiteral("C11"), QStringLiteral("N_VALOR"));
}

bool TFrm_Calculo_TLF::formChecks()
{
    if (!cdsDados()->field(QStringLiteral("N_VALOR")).asDecimal().isZero()) return true;
    fw::Messages::inform(QStringLiteral("Atenção, valor inválido!"));
    // The field is found by the object name given in the constructor. If the names stop matching,
    // the fee is still refused but the focus stays where it was.
    if (QWidget* valor = findChild<QWidget*>(QStringLiteral("C11"))) valor->setFocus();
    return false;
}

FISCORA_REGISTER_WINDOW(TFrm_Calculo_TLF)
