/*
 * Record modules and windows for two kinds of fee: a single dated value per row, shared by two
 * windows that differ in title and module, and a cleaning fee with 25 values by use and area band
 * plus a value per square metre. Each module hands its base class the SQL, key, formats and
 * starting values, and each form hands its base the window settings and then binds controls to
 * columns by name. A column therefore has to agree between the SELECT, the defaults and the form.
 * For the cleaning fee the band columns come from one ordered list in all three places, and the
 * screen layout depends on that order.
 */
#include "registers/Taxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include <QGridLayout>
#include <QLabel>

using namespace fw::forms;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");

// Any table passed here needs the columns I_D, N_VALOR, D_DATA, DIGITADO and ALTERADO. Its name is
// pasted into the SQL text, since a table name cannot be a bound parameter; only the key value is
// bound, as :UM. The new-key query returns the highest key in use, not the next free one: 7 when
// the last row is 7, and 0 on an empty table, where MAX alone would give null.
RecordModuleSettings valorSettings(const QString& table)
{
    return {.table = table,
            .keys = {{QStringLiteral("I_D")}},
            .sqlDados = QStringLiteral("SELECT\n  A.I_D,\n  A.N_VALOR,\n  A.D_DATA,\n  A.DIGITADO,\n  A.ALTERADO\n"
                                       "FROM %1 A\nWHERE A.I_D = :UM\n").arg(table),
            .sqlPesquisa = QStringLiteral("SELECT\n  A.I_D,\n  A.N_VALOR,\n  A.D_DATA\nFROM %1 A\nORDER BY A.I_D\n").arg(table),
            .sqlPesquisaC = QStringLiteral("SELECT\n  A.I_D,\n  A.N_VALOR,\n  A.D_DATA\nFROM %1 A\n").arg(table),
            .newKeySql = QStringLiteral("SELECT COALESCE(MAX(I_D),'0') FROM %1").arg(table),
            .formats = {{QStringLiteral("I_D"), QStringLiteral("000")}, {QStringLiteral("N_VALOR"), kValor}},
            .searchFormats = {{QStringLiteral("I_D"), QStringLiteral("000")}, {QStringLiteral("N_VALOR"), kValor}}};
}

// The 25 band columns of TLIMPEZA in table order (N_R_A … N_O_E).
QStringList colunasFaixa() { return core::ColunasTaxaLimpeza().mid(0, 25); }

RecordModuleSettings limpezaSettings()
{
    // The rate per square metre shows five decimals, while the band values added below show two.
    QHash<QString, QString> formats{{QStringLiteral("I_D"), QStringLiteral("000")},
                                    {QStringLiteral("N_PORAREACONSTRUIDA"), QStringLiteral("###,###,##0.00000")}};
    for (const QString& coluna : colunasFaixa()) formats.insert(coluna, kValor);
    // The template supplies the "A." of the first band column and the join separator that of the
    // others, so columns X and Y come out as "A.X", then "A.Y" on the next line.
    return {.table = QStringLiteral("TLIMPEZA"),
            .keys = {{QStringLiteral("I_D")}},
            .sqlDados = QStringLiteral("SELECT\n  A.I_D,\n  A.D_DATA,\n  A.%1,\n  A.PORAREACONSTRUIDA,\n"
                                       "  A.N_PORAREACONSTRUIDA,\n  A.DIGITADO,\n  A.ALTERADO\nFROM TLIMPEZA A\n"
                                       "WHERE A.I_D = :UM\n")
                            .arg(colunasFaixa().join(QStringLiteral(",\n  A."))),
            .sqlPesquisa = QStringLiteral("SELECT\n  A.I_D,\n  A.D_DATA\nFROM TLIMPEZA A\nORDER BY A.I_D\n"),
            .sqlPesquisaC = QStringLiteral("SELECT\n  A.I_D,\n  A.D_DATA\nFROM TLIMPEZA A\n"),
            .newKeySql = QStringLiteral("SELECT COALESCE(MAX(I_D),'0') FROM TLIMPEZA"),
            .formats = formats,
            .searchFormats = {{QStringLiteral("I_D"), QStringLiteral("000")}}};
}

}  // namespace

TdmTaxaValor::TdmTaxaValor(const QString& table, QObject* parent) : RecordModule(valorSettings(table), parent) {}

void TdmTaxaValor::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("N_VALOR")] = 0;
    row[QStringLiteral("D_DATA")] = QDate::currentDate();
}

TdmTLimpeza::TdmTLimpeza(QObject* parent) : RecordModule(limpezaSettings(), parent) {}

void TdmTLimpeza::defaults(fw::data::ClientDataset& row)
{
    // Every band starts at zero rather than null, so a new row is complete even if only some bands
    // are typed.
    for (const QString& coluna : colunasFaixa()) row[coluna] = 0;
    row[QStringLiteral("N_PORAREACONSTRUIDA")] = 0;
    row[QStringLiteral("PORAREACONSTRUIDA")] = QStringLiteral("N");
    row[QStringLiteral("D_DATA")] = QDate::currentDate();
}

// The focus settings refer to the value box by its control name, so "C1J" here and in the body
// must change together.
TFrm_TaxaValor::TFrm_TaxaValor(QWidget* owner, const QString& titulo, TdmTaxaValor* module)
    : RecordForm(owner,
                 {.titulo = titulo,
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C1J"),
                  .focusAfterAlterar = QStringLiteral("C1J"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("I_D"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("N_VALOR"), QStringLiteral("Valor"), 120},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 120}},
                  .reloadKeepsSort = true},
                 module)
{
    addComputedKey(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("I_D"))->setFixedWidth(100);
    addEdit(QStringLiteral("Valor"), QStringLiteral("C1J"), QStringLiteral("N_VALOR"))->setUpperCase();
    addEdit(QStringLiteral("Data"), QStringLiteral("C2"), QStringLiteral("D_DATA"))->setUpperCase();
}

TFrm_TExpediente::TFrm_TExpediente(QWidget* owner)
    : TFrm_TaxaValor(owner, QStringLiteral("Taxa de Expediente"), new TdmTExpediente)
{
}

TFrm_TMELHORIA::TFrm_TMELHORIA(QWidget* owner) : TFrm_TaxaValor(owner, QStringLiteral("Taxa de Melhoria"), new TdmTMelhoria)
{
}

const QStringList TFrm_TLimpeza::TitulosUso = {
    QStringLiteral("R E S I D E N C I A L"), QStringLiteral("C O M E R C I A L"), QStringLiteral("I N D U S T R I A L"),
    QStringLiteral("S E R V I Ç O S"), QStringLiteral("O U T R A S     A T I V I D A D E S")};

// The position of a title picks its column: these follow the band order within a use, and
// TitulosUso the order of the uses. Reordering either list alone would put values under the wrong
// heading.
const QStringList TFrm_TLimpeza::TitulosFaixa = {
    QStringLiteral("A - maior que 0 até 50m²"), QStringLiteral("B - maior que 50 até 100m²"),
    QStringLiteral("C - maior que 100 até 200m²"), QStringLiteral("D - maior que 200 até 300m²"),
    QStringLiteral("E - acima de 300m²")};

TFrm_TLimpeza::TFrm_TLimpeza(QWidget* owner)
    : RecordForm(owner,
                 {.titulo = QStringLiteral("Taxa de Limpeza"),
                  .openingKey = {1},
                  .focusAfterNovo = QStringLiteral("C2"),
                  .focusAfterAlterar = QStringLiteral("C2"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{QStringLiteral("I_D"), QStringLiteral("Código"), 100},
                                    {QStringLiteral("D_DATA"), QStringLiteral("Data"), 100}},
                  .reloadKeepsSort = true},
                 new TdmTLimpeza)
{
    addComputedKey(QStringLiteral("Código"), QStringLiteral("ddd"), QStringLiteral("I_D"));
    add(QStringLiteral("Data"), new fw::ui::DBEdit(QStringLiteral("C2")), QStringLiteral("D_DATA"), nullptr, 0, 1)
        ->setUpperCase();
    // One row of five band values per use, under its heading, the band headings repeated above each row.
    const QStringList colunas = colunasFaixa();
    // Declared outside the loop because the controls after it continue from its final value, 17.
    int linha = 2;
    for (int uso = 0; uso < 5; ++uso, linha += 3) {
        auto* titulo = new QLabel(TitulosUso[uso]);
        titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
        fieldGrid()->addWidget(titulo, linha, 0, 1, 5);
        for (int faixa = 0; faixa < 5; ++faixa) {
            // For uso 2 and faixa 3, n is 13: the box is C16, bound to colunas[13], at row 9,
            // column 3, under the heading at row 8. Names run from C3 to C27, after the date's C2
            // and before the C28 used below.
            const int n = uso * 5 + faixa;
            add(TitulosFaixa[faixa], new fw::ui::DBEdit(QStringLiteral("C%1").arg(n + 3)), colunas[n], nullptr, linha + 1,
                faixa)
                ->setUpperCase();
        }
    }
    add(QString(),
        new fw::ui::DBCheckBox(QStringLiteral("DBCheckBox1"),
                               QStringLiteral("Cobrar multiplicando a área construida X valor por m2")),
        QStringLiteral("PORAREACONSTRUIDA"), nullptr, linha, 0, 2);
    // Placed directly in the grid, one row below the row given to add for its neighbours, in the
    // column just left of the value per square metre.
    fieldGrid()->addWidget(new QLabel(QStringLiteral("--------------------->")), linha + 1, 2);
    add(QStringLiteral("Valor por m2"), new fw::ui::DBEdit(QStringLiteral("C28")), QStringLiteral("N_PORAREACONSTRUIDA"),
        nullptr, linha, 3)
        ->setUpperCase();
}

// Only the concrete windows are registered; TFrm_TaxaValor also needs a title and a module, which
// its two derived forms supply.
FISCORA_REGISTER_WINDOW(TFrm_TExpediente)
FISCORA_REGISTER_WINDOW(TFrm_TMELHORIA)
FISCORA_REGISTER_WINDOW(TFrm_TLimpeza)
