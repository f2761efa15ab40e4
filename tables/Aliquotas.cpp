/*
 * Provides the record modules and windows of three rate tables that share one layout of sixteen
 * slots, each with a rate and a flag. A TabelaAliquotas constant describes each table; modulo()
 * turns it into the SQL and key settings, and the shared window takes its title and its ITBI
 * differences from it. The window binds its edits and boxes to the module's dataset, and a box
 * that writes "S" reaches flagChanged(), which clears the other flags so that one default rate
 * remains. The classes at the end only tie a constant to its module and window.
 */
#include "tables/Aliquotas.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/EditMask.h"
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace fw::forms;
using fw::ui::DBCheckBox;

namespace {

// Slot 3, for example, has its rate in N_ALIQUOTA3 and its flag in PALIQUOTA3. Slots count from 1.
QString taxa(int slot) { return QStringLiteral("N_ALIQUOTA%1").arg(slot); }
QString marca(int slot) { return QStringLiteral("PALIQUOTA%1").arg(slot); }

// Lists the columns with the prefix before each one: with the flags 1 + 16 + 16 + 3 = 36 columns,
// without them 20.
QString colunas(const QString& prefixo, bool marcas)
{
    QStringList lista{prefixo + QStringLiteral("I_D")};
    for (int slot = 1; slot <= kSlotsAliquota; ++slot) lista << prefixo + taxa(slot);
    if (marcas)
        for (int slot = 1; slot <= kSlotsAliquota; ++slot) lista << prefixo + marca(slot);
    lista << prefixo + QStringLiteral("D_DATA") << prefixo + QStringLiteral("DIGITADO") << prefixo + QStringLiteral("ALTERADO");
    return lista.join(QStringLiteral(",\n  "));
}

RecordModuleSettings modulo(const TabelaAliquotas& a)
{
    // The table name is written into the SQL because a parameter such as :UM can stand for a value
    // but not for a table.
    return {.table = a.tabela,
            .keys = {{QStringLiteral("I_D")}},
            .sqlDados = QStringLiteral("SELECT\n  %1\nFROM %2 A\nWHERE A.I_D = :UM\n").arg(colunas(QStringLiteral("A."), true), a.tabela),
            .sqlPesquisa = QStringLiteral("SELECT\n  A.I_D,\n  A.D_DATA\nFROM %1 A\nORDER BY A.I_D\n").arg(a.tabela),
            .sqlPesquisaC = QStringLiteral("SELECT\n  I_D,\n  D_DATA\nFROM %1\n").arg(a.tabela),
            .newKey = NewKeyRule::MaxPlusOne};
}

}  // namespace

// The third member is left out and stays false, which gives the ISSQN behaviour.
const TabelaAliquotas AliquotaISSQN{QStringLiteral("ALIQUOTAISSQN"), QStringLiteral("Alíquota ISSQN")};
const TabelaAliquotas AliquotaITBI_SF{QStringLiteral("ALIQUOTAITBI_SF"), QStringLiteral("Alíquota ITBI - Sem Financiamento"), true};
const TabelaAliquotas AliquotaITBI_CF{QStringLiteral("ALIQUOTAITBI_CF"), QStringLiteral("Alíquota ITBI - Com Financiamento"), true};

TdmTabelaAliquotas::TdmTabelaAliquotas(const TabelaAliquotas& a, QObject* parent) : RecordModule(modulo(a), parent), itbi_(a.itbi) {}

// A new row starts with every rate at zero and no slot flagged, so it has no default rate until
// the user marks one.
void TdmTabelaAliquotas::defaults(fw::data::ClientDataset& row)
{
    for (int slot = 1; slot <= kSlotsAliquota; ++slot) {
        row[taxa(slot)] = 0;
        row[marca(slot)] = QStringLiteral("N");
    }
    row[QStringLiteral("D_DATA")] = QDate::currentDate();
}

void TdmTabelaAliquotas::declareFields(fw::data::ClientDataset& row)
{
    for (int slot = 1; slot <= kSlotsAliquota; ++slot) {
        row.declareField(taxa(slot)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
        // The slot is captured by value, so each handler keeps its own number after the loop has
        // moved on.
        row[marca(slot)].onChange = [this, slot](fw::data::Field&) { flagChanged(slot); };
    }
}

void TdmTabelaAliquotas::flagChanged(int slot)
{
    fw::data::ClientDataset& row = *cdsDados;
    // This also ends the cascade: the "N" written below may call this handler again for the other
    // slots, and those calls return here. Taking "S" off a slot flags no other, so a row may be
    // left without a default.
    if (row[marca(slot)].asString() != QLatin1String("S")) return;
    for (int outro = 1; outro <= kSlotsAliquota; ++outro)
        if (outro != slot) row[marca(outro)] = QStringLiteral("N");
}

TFrm_TabelaAliquotas::TFrm_TabelaAliquotas(QWidget* owner, const TabelaAliquotas& a, TdmTabelaAliquotas* module)
    : RecordForm(owner,
                 {.titulo = a.titulo,
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C2J"),
                  .focusAfterAlterar = QStringLiteral("C2J"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("I_D"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 130}}},
                 module)
{
    // The key and the date on the top line; slot 1 is made before the date so that the mandatory test finds it
    // first, while Tab still starts at the date.
    auto* chave = fw::ui::DBEdit::displayOnly(QStringLiteral("ddd"));
    add(QStringLiteral("Código"), chave, QStringLiteral("I_D"), nullptr, 0, 1);
    auto* primeira = new fw::ui::DBEdit(QStringLiteral("C1J"));
    auto* data = add(QStringLiteral("Data"), new fw::ui::DBEdit(QStringLiteral("C2J")), QStringLiteral("D_DATA"), nullptr, 0, 4);
    if (a.itbi) data->setEditMask(fw::ui::masks::Data);
    auto* dica = new QLabel(QStringLiteral("* Marque a alíquota padrão"));
    dica->setStyleSheet(QStringLiteral("color: maroon;"));
    fieldGrid()->addWidget(dica, 1, 5);

    QGridLayout* grade = fieldGrid();
    const int topo = 2;
    grade->addWidget(new QLabel(QStringLiteral("Alíquota")), topo, 0, 1, 3);
    for (int slot = 1; slot <= kSlotsAliquota; ++slot) {
        // Eight slots to a column: slot 8 falls on row 10 at column 0, slot 9 back on row 3 at
        // column 3, slot 16 on row 10. Each slot takes three grid columns, for label, rate and
        // box.
        const int linha = topo + 1 + (slot - 1) % 8;
        const int coluna = slot <= 8 ? 0 : 3;
        // The names run one ahead of the slots because the date already has the 2: slot 2 is C3
        // and slot 16 is C17.
        auto* edit = slot == 1 ? primeira : new fw::ui::DBEdit(QStringLiteral("C%1").arg(slot + 1));
        grade->addWidget(new QLabel(QStringLiteral("Nº %1").arg(slot)), linha, coluna);
        add(QString(), edit, taxa(slot), nullptr, linha - 1, coluna + 1);

        auto* caixa = new DBCheckBox(a.itbi ? QStringLiteral("DBCheckBox%1").arg(slot) : QStringLiteral("CheckBox%1").arg(slot),
                                     QString());
        caixa->bind(cdsDados(), marca(slot));
        // On the ISSQN window a box writes its flag when it is left, so the other boxes are
        // cleared at that moment and not at the click.
        if (!a.itbi) caixa->setCommitOnExit();
        grade->addWidget(caixa, linha, coluna + 2);
        // In the window now: the boxes are reached by Tab and Enter after the buttons, in slot order.
        QWidget::setTabOrder(caixas.isEmpty() ? static_cast<QWidget*>(Botao_Fechar) : caixas.last(), caixa);
        // Appended only after the tab order is set, since that step reads the last entry as the
        // previous box. Slot n ends up at caixas[n - 1].
        caixas << caixa;
    }
    QWidget::setTabOrder(data, primeira);
}

TdmAliquotaISSQN::TdmAliquotaISSQN(QObject* parent) : TdmTabelaAliquotas(AliquotaISSQN, parent) {}
TdmAliquotaITBI_SF::TdmAliquotaITBI_SF(QObject* parent) : TdmTabelaAliquotas(AliquotaITBI_SF, parent) {}
TdmAliquotaITBI_CF::TdmAliquotaITBI_CF(QObject* parent) : TdmTabelaAliquotas(AliquotaITBI_CF, parent) {}

// The constant given to the window must be the one its module was built with, or the title and the
// box behaviour would belong to another table than the data.
TFrm_AliquotaISSQN::TFrm_AliquotaISSQN(QWidget* owner) : TFrm_TabelaAliquotas(owner, AliquotaISSQN, new TdmAliquotaISSQN) {}
TFrm_AliquotaITBI_SF::TFrm_AliquotaITBI_SF(QWidget* owner) : TFrm_TabelaAliquotas(owner, AliquotaITBI_SF, new TdmAliquotaITBI_SF) {}
TFrm_AliquotaITBI_CF::TFrm_AliquotaITBI_CF(QWidget* owner) : TFrm_TabelaAliquotas(owner, AliquotaITBI_CF, new TdmAliquotaITBI_CF) {}

FISCORA_REGISTER_WINDOW(TFrm_AliquotaISSQN)
FISCORA_REGISTER_WINDOW(TFrm_AliquotaITBI_SF)
FISCORA_REGISTER_WINDOW(TFrm_AliquotaITBI_CF)
