// The yearly TLF slip run exported to PDF: 500 and 5,000 open charges, each inscription with three earlier
// debts. Prints the cost per slip of each run and their ratio (judged: at most 1.3), and the run's data reading
// (slips and earlier debts) against the plain driver reading the same rows (judged: at most 1.5).
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/charges/DescritorCobranca.h"
#include "core/startup/dmPrincipal.h"
#include "core/testing/ConfiguracaoBancaria.h"
#include "framework/data/Query.h"
#include "framework/report/Export.h"
#include "framework/report/Preview.h"
#include "framework/testing/SystemDatabase.h"
#include "tlf/ImprimeCarneTLF.h"
#include <QApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Seeding gives every inscription a charge for each year from 2021 to 2024 and the first 500 one
// more for 2025, 5000 * 4 + 500 = 20,500 in all. The year asked for thus sets the run's size: 2025
// finds 500 slips, 2024 finds 5,000.
const int kInscricoes = 5000;
const int kDoAnoSeguinte = 500;  // inscriptions that also owe a charge of 2025

// Binds by position, so the values must follow the order of the placeholders. An empty list binds
// nothing and keeps what the caller has already bound by name, which is how leituraDireta uses it.
// A failed statement ends the whole program, so no timing comes from a partly filled database.
void exec(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void seed(QSqlDatabase database)
{
    // DocumentoDaLinha asks for these columns by name through the lambda below, so each of them
    // needs an entry in the map linha; a name missing there would come back as a null QVariant.
    const core::DescritorCobranca descritor{.CodigoTributo = QStringLiteral("05"),
                                            .Identificacao = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("ANO")}, {QStringLiteral("PARCELA")}},
                                            .IdentificacaoBradesco = {{QStringLiteral("IDINSCRICAO")}, {QStringLiteral("PARCELA")}, core::QuartoDigitoAno()},
                                            .DescricaoPix = QStringLiteral("TLF")};
    // A single transaction spans all 30,501 inserts, and each of the four statements is prepared
    // once and rebound for every row.
    database.transaction();
    QSqlQuery orgao(database), pessoa(database), inscricao(database), cobranca(database);
    orgao.prepare("INSERT INTO ORGAO (CNPJ, ORGAO, SETOR, ENDERECO, ESTADO) VALUES (?, ?, ?, ?, ?)");
    exec(orgao, {core::CNPJPrefeitura, "PREFEITURA MUNICIPAL DE BERLAVIA", "SETOR DE ARRECADACAO", "RUA DO PALACIO, 1", "ALAGOAS"});
    pessoa.prepare("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, ENDERECO, BAIRRO, CIDADE, UF, CEP) "
                   "VALUES (?, ?, '111.444.777-35', ?, 'CENTRO', 'BERLAVIA', 'AL', '57000-000')");
    inscricao.prepare("INSERT INTO TLF_INSCRICAO (IDINSCRICAO, I_IDCONTRIBUINTE, IDIMOVEL, NIVEL1) VALUES (?, ?, ?, '4711301')");
    cobranca.prepare("INSERT INTO TLF (IDINSCRICAO, PARCELA, ANO, D_EMISSAO, N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS, N_DESCONTO, "
                     "N_VALORFINAL, D_VENCIMENTO, BB_NOSSONUM, BB_CBARRAS, BB_CBARRASN, BB_ASC) "
                     "VALUES (?, '01', ?, '2024-01-10', ?, 5, 0, 0, 0, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= kInscricoes; ++i) {
        const QString id = QString::number(i).rightJustified(6, QLatin1Char('0'));
        exec(pessoa, {i, QStringLiteral("CONTRIBUINTE NUMERO %1").arg(i), QStringLiteral("RUA PROJETADA %1, %2").arg(i % 90).arg(i)});
        exec(inscricao, {id, i, QStringLiteral("01.01.%1.0001.001").arg(i, 4, 10, QLatin1Char('0'))});
        for (int ano : {2021, 2022, 2023, 2024, 2025}) {
            // 2025 stands last in the list, so leaving the loop skips that year alone: inscription
            // 500 gets five charges, inscription 501 four.
            if (ano == 2025 && i > kDoAnoSeguinte) break;
            // Amounts run from 100.00 to 109.96: inscription 1 gets 100.01, inscription 997 wraps
            // round to 100.00.
            const fw::Money valor = fw::Money::fromCents(10000 + i % 997);
            const QDate vencimento(ano, 3, 10);
            const QVariantMap linha{{"IDINSCRICAO", id}, {"PARCELA", "01"}, {"ANO", QString::number(ano)},
                                    {"D_VENCIMENTO", vencimento}, {"N_VALORFINAL", QVariant::fromValue(valor)}};
            // The bank codes are built from the same id, year, due date and amount that the insert
            // below writes, so the stored codes agree with their row.
            const core::DocumentoGerado doc = core::DocumentoDaLinha(descritor, [&](const QString& c) { return linha.value(c); });
            exec(cobranca, {id, QString::number(ano), valor.toString(), valor.toString(), vencimento, doc.NossoNumero, doc.CodigoBarras,
                            doc.LinhaDigitavel, doc.TextoBarras});
        }
    }
    database.commit();
}

// Times are in seconds. The two are measured apart, so the reading can be judged without the
// export.
struct Corrida {
    int paginas = 0;
    double leitura = 0;  // from the click to the preview: the slips and their earlier debts read
    double pdf = 0;
};

// Drives the dialog as a user would and does the export inside the preview interceptor, while the
// click is still running. If no preview comes up, the result keeps its zeros; the per-slip cost in
// main is then 0/0, not a number, which fails the comparison with 1.3.
Corrida imprime(const QString& ano, const QString& pdf)
{
    TFrm_ImprimeCarneTLF dialogo;
    dialogo.iAno->setText(ano);
    Corrida corrida;
    QElapsedTimer relogio;
    // The lambda holds references to this function's locals, so the former interceptor has to be
    // put back before returning; a later preview would otherwise write to variables that are gone.
    const auto anterior = fw::report::ReportPreview::setInterceptor([&](fw::report::ReportPreview& preview) {
        corrida.leitura = relogio.nsecsElapsed() / 1e9;
        QElapsedTimer exportacao;
        exportacao.start();
        fw::report::exportPdf(preview.report(), pdf);
        corrida.pdf = exportacao.nsecsElapsed() / 1e9;
        corrida.paginas = preview.report().source->rowCount();  // one page a slip
    });
    // Started after the dialog is built and its year set, so neither counts as reading time.
    relogio.start();
    dialogo.Botao_SalvarClick();
    fw::report::ReportPreview::setInterceptor(anterior);
    return corrida;
}

// The same two queries through the plain driver, every column of every row read.
double leituraDireta(QSqlDatabase database, const QString& ano)
{
    // Built just to supply the SQL of the report and of its earlier debts, and before the clock
    // starts, so the driver isn't charged for the form.
    TFrm_Boleto_TLF_Geral boleto(nullptr, false);
    const QVariantMap parametros{{"ANO", ano},        {"ANO5", core::AnoDivida5}, {"ANO4", core::AnoDivida4},
                                 {"ANO3", core::AnoDivida3}, {"ANO2", core::AnoDivida2}, {"ANO1", core::AnoDivida1}};
    QElapsedTimer relogio;
    relogio.start();
    for (const QString& sql : {boleto.sqlDados->sql(), boleto.debitosAnteriores().sql}) {
        QSqlQuery q(database);
        // Set before prepare so that the driver needn't cache rows already passed.
        q.setForwardOnly(true);
        q.prepare(sql);
        fw::data::Query nomes;
        nomes.setSql(sql);
        // The names come from each statement's own text, so the two may use different subsets of
        // the map. A parameter the map lacks would be bound as null.
        for (const QString& nome : nomes.paramNames()) q.bindValue(QLatin1Char(':') + nome, parametros.value(nome));
        exec(q, {});
        const int colunas = q.record().count();
        while (q.next()) {
            for (int c = 0; c < colunas; ++c) q.value(c);
        }
    }
    return relogio.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first; the run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::testing::ConfiguracaoBancariaDeTeste banco;
    core::CNPJPrefeitura = QStringLiteral("12.345.678/0001-90");
    core::AnoTrabalho = QStringLiteral("2024");
    // Set before any run, because leituraDireta takes its parameters from them. Of these five
    // years the seed writes charges for 2021, 2022 and 2023, the same three for both run sizes.
    core::AnoDivida5 = "2019", core::AnoDivida4 = "2020", core::AnoDivida3 = "2021", core::AnoDivida2 = "2022", core::AnoDivida1 = "2023";
    core::CorDestaque = QStringLiteral("clMoneyGreen");
    fw::testing::SystemDatabase db;
    // Declared after db and so destroyed before it: the connection goes while the database is
    // still there.
    core::TdmPrincipal dm;
    db.openWith(*dm.KDConnection);
    QTemporaryDir dir;
    core::DiretorioSistema = dir.path();
    seed(dm.KDConnection->database());

    imprime(QStringLiteral("2025"), dir.filePath("aquecimento.pdf"));  // fonts, caches, statements
    const Corrida pequena = imprime(QStringLiteral("2025"), dir.filePath("500.pdf"));
    const Corrida grande = imprime(QStringLiteral("2024"), dir.filePath("5000.pdf"));
    // Dividing by the slips makes the sizes comparable. For example 500 slips in 1.0 s cost 2.0 ms
    // each and 5,000 in 12.5 s cost 2.5 ms, a ratio of 1.25, within the goal; a cost that grows in
    // step with the slips gives 1.
    const double porSlipPequena = (pequena.leitura + pequena.pdf) / pequena.paginas;
    const double porSlipGrande = (grande.leitura + grande.pdf) / grande.paginas;
    std::printf("slip run %d slips to PDF: %.2f s (%.2f ms a slip)\n", pequena.paginas, pequena.leitura + pequena.pdf, porSlipPequena * 1e3);
    std::printf("slip run %d slips to PDF: %.2f s (%.2f ms a slip)\n", grande.paginas, grande.leitura + grande.pdf, porSlipGrande * 1e3);
    const double razao = porSlipGrande / porSlipPequena;
    std::printf("per-slip cost ratio 5000/500: %.2f (goal <= 1.30) %s\n", razao, verdict(razao, 1.3));

    const QSqlDatabase database = dm.KDConnection->database();
    // Seconds become nanoseconds before the cast to qint64, which would cut 0.25 s down to 0. The
    // program's side exports a PDF each turn as well, but hands over just its reading time.
    const Turns turnos = alternating(
        3, [&] { return qint64(leituraDireta(database, QStringLiteral("2024")) * 1e9); },
        [&] { return qint64(imprime(QStringLiteral("2024"), dir.filePath("de-novo.pdf")).leitura * 1e9); });
    std::printf("data reading of %d slips with %d earlier debts:\n", grande.paginas, 3 * kInscricoes);
    const bool leitura = judge("  run / plain driver", turnos, 1.5, 1e6);
    printLoad();
    return razao <= 1.3 && leitura ? 0 : 1;
}
