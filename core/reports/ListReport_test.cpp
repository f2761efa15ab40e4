#include "core/Relogio.h"
#include "core/reports/ListReport.h"
#include "core/testing/ListReportFixture.h"
#include "framework/text/PtBr.h"
#include <QRegularExpression>

using namespace core::testing;

namespace {

// A member that prints each charge's value updated to today through the per-row hook and sums it.
class Atualizados : public core::ListReport {
public:
    explicit Atualizados(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDTAXA, N_VALORFINAL, D_VENCIMENTO FROM OUTRASTAXAS ORDER BY IDTAXA"));
        setFontSize(6);
        setAtualizaDebitos();
        addColumn(QStringLiteral("Documento"), QStringLiteral("IDTAXA"), 60);
        Atual = &addComputedColumn(QStringLiteral("Atual"), QStringLiteral("LAtual"), 80);
        Soma = &addTotal(QStringLiteral("T1"), *Atual);
    }
    fw::report::Label* Atual;
    Total* Soma;

protected:
    void preencheLinha() override
    {
        const fw::Money atual = valorAtualizado();
        Atual->text = fw::ptbr::formatMoney(atual);
        Soma->soma += atual;
    }
};

}  // namespace
FISCORA_REGISTER_LIST_REPORT(Atualizados)

TEST_F(ListReportFixture, TheRowHookPrintsUpdatedValuesAndFeedsItsTotal)
{
    core::DefineHoje(QDate(2022, 7, 31));
    exec(QStringLiteral("INSERT INTO IGPM (MES, ANO, N_PERCENTUAL) VALUES ('06', '2022', 1.25)"));
    const struct {
        const char* id;
        QVariant vencimento;
        const char* atual;
    } casos[] = {
        {"000001", QVariant(QMetaType(QMetaType::QDate)), "102,00"},  // no due date: the fine, no interest
        {"000002", QDate(2022, 6, 30), "104,25"},                    // 31 days: fine, 1 %, June's index
        {"000003", QDate(2022, 8, 1), "100,00"},                     // not yet due
    };
    for (const auto& c : casos)
        exec(QStringLiteral("INSERT INTO OUTRASTAXAS (IDTAXA, ANO, N_VALORFINAL, D_VENCIMENTO) VALUES (?, '2022', 100, ?)"),
             {QString::fromLatin1(c.id), c.vencimento});
    QString pdf;
    onPreview = [&](fw::report::ReportPreview& preview) { pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, "a.pdf"); };
    openList(QStringLiteral("Atualizados"), QStringLiteral("Atualizados"));
    core::DefineHoje({});
    const QString text = pdfText(pdf);
    for (const auto& c : casos)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s+%2").arg(QLatin1String(c.id), QLatin1String(c.atual)))))
            << c.id << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total de Registros : 003\\s+306,25")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Período")));
}
