#pragma once
// Test support for the period reports: charge rows written straight into their tables, the clock fixed, and the
// report opened by class name with its period, its rendered text read back from the PDF its preview saves.
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/reports/ListReport.h"
#include "core/testing/ListReportFixture.h"
#include "framework/text/PtBr.h"

namespace reports::testing {

// A charge row: the columns that the union procedures read.
struct Cobranca {
    QString id;
    QVariant ano;  // null: a charge without year
    QString valor;
    QDate vencimento;
    QDate pagamento = {};
    QDate liberacao = {};
    QString receita = QStringLiteral("1.1.2.1.01.1.1.9");
    int contribuinte = 1;
};

class RelatoriosFixture : public core::testing::ListReportFixture {
protected:
    void SetUp() override
    {
        ListReportFixture::SetUp();
        core::DefineHoje(QDate(2022, 7, 31));
        exec(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, TIPO) VALUES (1, 'MARIA DAS DORES', 'F')"));
    }
    void TearDown() override
    {
        core::DefineHoje({});
        ListReportFixture::TearDown();
    }

    static QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
    static QVariant dinheiro(const QString& v) { return QVariant(QString(v).replace(QLatin1Char(','), QLatin1Char('.'))); }

    // A row of a table keyed by one code and the year (OUTRASTAXAS, ISSQN, NOTAAVULSA, FEIRA, …).
    void cobranca(const QString& tabela, const QString& chave, const Cobranca& c, const QString& colunaContribuinte = QStringLiteral("I_IDCONTRIBUINTE"))
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, ANO, %3, IDRECEITA, N_VALORFINAL, D_VENCIMENTO, D_PAGAMENTO, N_PAGAMENTO, "
                            "D_LIBERACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(tabela, chave, colunaContribuinte),
             {c.id, c.ano.isNull() ? QVariant(QMetaType(QMetaType::QString)) : c.ano, c.contribuinte, c.receita, dinheiro(c.valor),
              data(c.vencimento), data(c.pagamento),
              c.pagamento.isValid() ? dinheiro(c.valor) : QVariant(QMetaType(QMetaType::QString)), data(c.liberacao)});
    }
    void outraTaxa(const Cobranca& c) { cobranca(QStringLiteral("OUTRASTAXAS"), QStringLiteral("IDTAXA"), c); }

    // Opens a report by class name over a period and returns the text of the PDF saved from its preview.
    QString abre(const QString& classe, const QDate& inicio, const QDate& fim, const QString& tributo = core::TributoTodos,
                 const QString& periodo = {})
    {
        QVariantMap parametros{{QStringLiteral("DTI"), inicio}, {QStringLiteral("DTF"), fim}};
        if (!tributo.isEmpty()) parametros.insert(QStringLiteral("TTRIBUTO"), tributo);
        if (!periodo.isEmpty()) parametros.insert(core::kParametroPeriodo, periodo);
        return abreCom(classe, parametros);
    }
    QString abreCom(const QString& classe, const QVariantMap& parametros)
    {
        QString pdf;
        onPreview = [&](fw::report::ReportPreview& preview) {
            pdf = exportFromPreview(preview, fw::report::ExportFormat::Pdf, classe + QStringLiteral(".pdf"));
        };
        openList(classe, QStringLiteral("Relatório de Teste"), parametros);
        onPreview = nullptr;
        return core::testing::pdfText(pdf);
    }

    // The line of the rendered text that holds `marca` (a document or property code).
    static QString linha(const QString& texto, const QString& marca)
    {
        for (const QString& l : texto.split(QLatin1Char('\n')))
            if (l.contains(marca)) return l.simplified();
        return {};
    }
};

}  // namespace reports::testing
