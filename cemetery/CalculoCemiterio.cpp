#include "cemetery/CalculoCemiterio.h"
#include "core/Globals.h"
#include "core/charges/CobrancasTaxas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListReport.h"

using namespace fw::forms;

namespace {


const QString kPrecos = QStringLiteral("N_GUIASEPULTAMENTO,\n  N_VENDALOTE,\n  N_TAXAANUAL\n");
const QString kFormato = QStringLiteral("###,###,##0.00");

}  // namespace

TdmCalculo_Cemiterio::TdmCalculo_Cemiterio(QObject* parent)
    : RecordModule({.table = QStringLiteral("CALCULO_CEMITERIO"),
                    .keys = {{QStringLiteral("ANO"), 0, true}},
                    .sqlDados = QStringLiteral("SELECT\n  A.ANO,\n  A.N_GUIASEPULTAMENTO,\n  A.N_VENDALOTE,\n  A.N_TAXAANUAL,\n"
                                               "  A.DIGITADO,\n  A.ALTERADO\nFROM CALCULO_CEMITERIO A\nWHERE A.ANO = :UM\n"),
                    .sqlPesquisa = QStringLiteral("SELECT\n  ANO,\n  ") + kPrecos +
                                   QStringLiteral("FROM CALCULO_CEMITERIO\nORDER BY ANO\n"),
                    .sqlPesquisaC = QStringLiteral("SELECT\n  ANO,\n  ") + kPrecos + QStringLiteral("FROM CALCULO_CEMITERIO\n"),
                    .newKey = NewKeyRule::Typed,
                    .formats = {{QStringLiteral("N_GUIASEPULTAMENTO"), kFormato},
                                {QStringLiteral("N_VENDALOTE"), kFormato},
                                {QStringLiteral("N_TAXAANUAL"), kFormato}},
                    .searchFormats = {{QStringLiteral("N_GUIASEPULTAMENTO"), kFormato},
                                      {QStringLiteral("N_VENDALOTE"), kFormato},
                                      {QStringLiteral("N_TAXAANUAL"), kFormato}}},
                   parent)
{
}

void TdmCalculo_Cemiterio::defaults(fw::data::ClientDataset& row)
{
    row[QStringLiteral("ANO")] = core::AnoTrabalho;
    for (const char* preco : {"N_GUIASEPULTAMENTO", "N_VENDALOTE", "N_TAXAANUAL"})
        row[QLatin1String(preco)] = QVariant::fromValue(fw::Decimal());
}

TFrm_Calculo_Cemiterio::TFrm_Calculo_Cemiterio(QWidget* owner)
    : RecordForm(owner,
                 core::ComVariante(core::VarianteQuadro::SoEdicao,
                                   {.titulo = QString::fromUtf8("Cálculo do Cemitério"),
                                    .openingKey = {core::AnoTrabalho},
                                    .focusAfterNovo = QStringLiteral("K1"),
                                    .focusAfterAlterar = QStringLiteral("C1J"),
                                    .deletionGuard = DeletionGuard::Avancado,
                                    .searchColumns = {{QStringLiteral("ANO"), QStringLiteral("Ano"), 70},
                                                      {QStringLiteral("N_GUIASEPULTAMENTO"), QStringLiteral("Guia de Sepultamento"), 170},
                                                      {QStringLiteral("N_VENDALOTE"), QStringLiteral("Valor do Lote"), 170},
                                                      {QStringLiteral("N_TAXAANUAL"), QStringLiteral("Taxa Anual"), 170}},
                                    .composedColumns = {{QStringLiteral("ANO"), QStringLiteral("Ano"), 70},
                                                        {QStringLiteral("N_GUIASEPULTAMENTO"), QStringLiteral("Vlr. Guia Sepult."), 170},
                                                        {QStringLiteral("N_VENDALOTE"), QStringLiteral("Vlr. Venda Lote"), 170},
                                                        {QStringLiteral("N_TAXAANUAL"), QStringLiteral("Vlr. Taxa Anual"), 170}}}),
                 new TdmCalculo_Cemiterio)
{
    add(QStringLiteral("Ano"), (new fw::ui::DBEdit(QStringLiteral("K1")))->setAllowedCharacters(QStringLiteral("0123456789")),
        QStringLiteral("ANO"));
    addEdit(QStringLiteral("Guia de Sepultamento"), QStringLiteral("C1J"), QStringLiteral("N_GUIASEPULTAMENTO"));
    addEdit(QStringLiteral("Valor do Lote"), QStringLiteral("C2J"), QStringLiteral("N_VENDALOTE"));
    addEdit(QStringLiteral("Taxa Anual"), QStringLiteral("C3J"), QStringLiteral("N_TAXAANUAL"));
}

FISCORA_REGISTER_WINDOW(TFrm_Calculo_Cemiterio)

// The list of the cemetery prices ("Relatório Cálculo Cemitério"), with the sum of each price under its column.
class TFrm_Relatorio84 : public core::ListReport {
public:
    explicit TFrm_Relatorio84(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT ANO, N_GUIASEPULTAMENTO, N_VENDALOTE, N_TAXAANUAL FROM CALCULO_CEMITERIO ORDER BY ANO"));
        addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 100, Qt::AlignHCenter);
        // The prices print as the detail holds them; only the sums are formatted.
        addColumnTotal(addColumn(QStringLiteral("Guia do Sepultamento"), QStringLiteral("N_GUIASEPULTAMENTO"), 250, Qt::AlignRight),
                       QStringLiteral("T1"));
        addColumnTotal(addColumn(QStringLiteral("Valor do Lote"), QStringLiteral("N_VENDALOTE"), 250, Qt::AlignRight),
                       QStringLiteral("T2"));
        addColumnTotal(addColumn(QStringLiteral("Taxa Anual"), QStringLiteral("N_TAXAANUAL"), 250, Qt::AlignRight),
                       QStringLiteral("T3"));
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio84)
