#include "registers/Indexadores.h"
#include "core/menu/FeatureRegistry.h"
#include "core/Globals.h"

using namespace fw::forms;

namespace {

const QString kMes = QStringLiteral("MES");
const QString kAno = QStringLiteral("ANO");
const QString kPercentual = QStringLiteral("###,###,##0.00");

}  // namespace

TdmIndexador::TdmIndexador(const QString& table, QObject* parent)
    : RecordModule({.table = table,
                    .keys = {{kMes, 2}, {kAno, 4}},
                    .sqlDados = QStringLiteral("SELECT\n  A.MES,\n  A.ANO,\n  A.N_PERCENTUAL,\n  A.DIGITADO,\n  A.ALTERADO\n"
                                               "FROM %1 A\nWHERE A.MES = :UM AND A.ANO = :DOIS\n").arg(table),
                    .sqlPesquisa = QStringLiteral("SELECT\n  A.MES,\n  A.ANO,\n  A.N_PERCENTUAL\nFROM %1 A\n"
                                                  "ORDER BY A.MES, A.ANO\n").arg(table),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  MES,\n  ANO,\n  N_PERCENTUAL\nFROM %1\n").arg(table),
                    .newKey = NewKeyRule::Typed,
                    .formats = {{QStringLiteral("N_PERCENTUAL"), kPercentual}},
                    .searchFormats = {{QStringLiteral("N_PERCENTUAL"), kPercentual}}},
                   parent)
{
}

void TdmIndexador::defaults(fw::data::ClientDataset& row) { row[QStringLiteral("N_PERCENTUAL")] = 0; }

void TdmIndexador::declareFields(fw::data::ClientDataset& row)
{
    // Unlike the fill of the typed keys, an emptied month or year is filled too ("00", "0000").
    row[kMes].onChange = [](fw::data::Field& f) { preencheZeros(f, 2); };
    row[kAno].onChange = [](fw::data::Field& f) { preencheZeros(f, 4); };
}

void TdmIndexador::preencheZeros(fw::data::Field& field, int largura)
{
    const QString texto = field.asString();
    if (texto.size() < largura) field.setValue(QLatin1Char('0') + texto);  // fires this handler again until full
}

TFrm_Indexador::TFrm_Indexador(QWidget* owner, const QString& titulo, TdmIndexador* module)
    : RecordForm(owner,
                 {.titulo = titulo,
                  .openingKey = {QStringLiteral("01"), core::AnoTrabalho},
                  .focusAfterNovo = QStringLiteral("K1"),
                  .focusAfterAlterar = QStringLiteral("C3"),
                  .deletionGuard = DeletionGuard::None,
                  .searchColumns = {{kMes, QStringLiteral("Mês"), 50},
                                    {kAno, QStringLiteral("Ano"), 100},
                                    {QStringLiteral("N_PERCENTUAL"), QStringLiteral("Percentual"), 120}},
                  .composedColumns = {{kMes, QStringLiteral("Mês"), 50},
                                      {kAno, QStringLiteral("Ano"), 100},
                                      {QStringLiteral("N_PERCENTUAL"), QStringLiteral("Percentual"), 150}},
                  .reloadKeepsSort = true},
                 module)
{
    addEdit(QStringLiteral("Mês"), QStringLiteral("K1"), kMes)->setUpperCase();
    addEdit(QStringLiteral("Ano"), QStringLiteral("K2"), kAno)->setUpperCase();
    addEdit(QStringLiteral("Percentual"), QStringLiteral("C3"), QStringLiteral("N_PERCENTUAL"))->setUpperCase();
}

TFrm_IGPM::TFrm_IGPM(QWidget* owner) : TFrm_Indexador(owner, QStringLiteral("I G P M"), new TdmIGPM) {}

TFrm_IPCA::TFrm_IPCA(QWidget* owner) : TFrm_Indexador(owner, QStringLiteral("I P C A"), new TdmIPCA) {}

FISCORA_REGISTER_WINDOW(TFrm_IGPM)
FISCORA_REGISTER_WINDOW(TFrm_IPCA)
