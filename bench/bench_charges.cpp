// 50,000 TLF charges through the charge module (bank columns built and checked for twin codes, posted, applied
// in one transaction, no PIX) against the plain driver inserting the same rows and columns in one transaction, the
// driver first, each on a database of its own (judged: at most 2x).
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/charges/ModuloCobranca.h"
#include "core/startup/dmPrincipal.h"
#include "framework/testing/SystemDatabase.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

using namespace core;
using fw::data::ClientDataset;

namespace {

// 1,000 inscriptions with 50 parcels each make the 50,000 charges.
const int kInscricoes = 1000;
const int kParcelas = 50;
// The order is binding: peloDriver builds its INSERT from this list and binds its values by
// position, so a column added or moved here needs the same change there. The module selects the
// same columns.
const QStringList kColunas = {"IDINSCRICAO", "PARCELA", "ANO", "D_VENCIMENTO", "N_VALOR", "N_TEXPEDIENTE", "N_VALORFINAL",
                              "IDRECEITA", "DIGITADO", "BB_NOSSONUM", "BB_CBARRAS", "BB_CBARRASN", "BB_ASC"};

// Both sides use this one descriptor, so the driver stores bank codes built by the same rules as
// the module's.
const DescritorCobranca kTLF{.CodigoTributo = "05",
                             .Identificacao = {{"IDINSCRICAO"}, {"ANO"}, {"PARCELA"}},
                             .IdentificacaoBradesco = {{"IDINSCRICAO"}, {"PARCELA"}, QuartoDigitoAno()},
                             .DescricaoPix = "TLF"};

class ModuloTLF : public ModuloCobranca {
public:
    ModuloTLF()
        : ModuloCobranca({.table = "TLF",
                          .keys = {{"IDINSCRICAO", 6}, {"PARCELA", 2}, {"ANO", 4}},
                          .sqlDados = "SELECT " + kColunas.join(", ") +
                                      " FROM TLF WHERE IDINSCRICAO = :UM AND PARCELA = :DOIS AND ANO = :TRES",
                          .newKey = fw::forms::NewKeyRule::Typed},
                         kTLF)
    {
    }
};

struct Cobranca {
    QString inscricao, parcela;
    QDate vencimento;
    fw::Money valor, taxa, final;
};

// Both sides insert these same rows. Inscription 1, parcel 1 is worth 100.02 plus the 5.50 fee,
// 105.52 in all, due on 17 January 2022; parcel 50 falls due 350 days after 10 January, on 26
// December, so every due date stays within the year 2022 written to ANO. The padding to 6 and 2
// digits matches the key widths declared in ModuloTLF.
std::vector<Cobranca> cobrancas()
{
    std::vector<Cobranca> linhas;
    for (int i = 1; i <= kInscricoes; ++i)
        for (int p = 1; p <= kParcelas; ++p) {
            const fw::Money valor = fw::Money::fromCents(10000 + i % 700 + p);
            const fw::Money taxa = fw::Money::fromCents(550);
            linhas.push_back({QString::number(i).rightJustified(6, '0'), QString::number(p).rightJustified(2, '0'),
                              QDate(2022, 1, 10).addDays(p * 7), valor, taxa, valor + taxa});
        }
    return linhas;
}

// One server-side block writes the ids 000001 to 001000, padded as in cobrancas so that the
// charges find their inscriptions. A failure aborts the program.
void inscricoes(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                               "INSERT INTO TLF_INSCRICAO (IDINSCRICAO) VALUES (LPAD(:I, 6, '0')); I = I + 1; END END")
                    .arg(kInscricoes)))
        qFatal("inscriptions not written");
}

// The charge module's run: append, post (columns and twin check), one applyUpdates.
qint64 peloModulo(const std::vector<Cobranca>& linhas, bool carregaCodigos)
{
    // The clock covers building the module, opening its dataset and, when asked for, reading the
    // open codes, besides the rows themselves.
    QElapsedTimer t;
    t.start();
    ModuloTLF modulo;
    // Blank keys, since no existing charge is wanted: the dataset is opened to have rows appended.
    modulo.openRow({"", "", ""});
    if (carregaCodigos) modulo.carregaCodigosAbertos();
    ClientDataset& row = *modulo.cdsDados;
    for (const Cobranca& c : linhas) {
        row.append();
        row["IDINSCRICAO"] = c.inscricao;
        row["PARCELA"] = c.parcela;
        row["ANO"] = "2022";
        row["D_VENCIMENTO"] = c.vencimento;
        row["N_VALOR"] = QVariant::fromValue(c.valor);
        row["N_TEXPEDIENTE"] = QVariant::fromValue(c.taxa);
        row["N_VALORFINAL"] = QVariant::fromValue(c.final);
        row["IDRECEITA"] = ReceitaTLF;
        // The loop sets none of the BB_ columns; they are left to the module, and that work falls
        // inside the measured time.
        row.post();
    }
    // Nothing is sent row by row; all the posted rows go in this one call. A smaller count would
    // mean less work timed than the driver did, so it aborts instead of giving a figure.
    if (modulo.cdsDados->applyUpdates().applied != int(linhas.size())) qFatal("charges not applied");
    return t.elapsed();
}

// The driver: the same rows with the same columns, already built, in one prepared statement and transaction.
qint64 peloDriver(QSqlDatabase db, const std::vector<Cobranca>& linhas, const DescritorCobranca& descritor)
{
    // The codes are built before the clock starts and kept at the same index as their charge. The
    // driver's time is therefore pure insertion, while the module's includes building and checking
    // its codes.
    std::vector<DocumentoGerado> documentos;
    documentos.reserve(linhas.size());
    for (const Cobranca& c : linhas) {
        const QVariantMap valores{{"IDINSCRICAO", c.inscricao}, {"PARCELA", c.parcela}, {"ANO", "2022"},
                                  {"D_VENCIMENTO", c.vencimento}, {"N_VALORFINAL", QVariant::fromValue(c.final)}};
        documentos.push_back(DocumentoDaLinha(descritor, [&](const QString& coluna) { return valores.value(coluna); }));
    }
    QElapsedTimer t;
    t.start();
    db.transaction();
    {
        // The inner block destroys the query, and with it the prepared statement, before the
        // commit.
        QSqlQuery q(db);
        q.prepare("INSERT INTO TLF (" + kColunas.join(", ") + ") VALUES (" +
                  QStringList(kColunas.size(), "?").join(", ") + ")");
        for (size_t i = 0; i < linhas.size(); ++i) {
            const Cobranca& c = linhas[i];
            const DocumentoGerado& d = documentos[i];
            // Thirteen values in the order of kColunas, one for each placeholder.
            const QVariantList valores{c.inscricao, c.parcela, "2022", c.vencimento, c.valor.toDouble(), c.taxa.toDouble(),
                                       c.final.toDouble(), ReceitaTLF, CPFUsuario + " - " + NomeUsuario,
                                       d.NossoNumero, d.CodigoBarras, d.LinhaDigitavel, d.TextoBarras};
            for (int k = 0; k < valores.size(); ++k) q.bindValue(k, valores[k]);
            if (!q.exec()) qFatal("driver insert failed");
        }
    }
    // The commit is timed too, as the module's own is within applyUpdates.
    db.commit();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // These globals must be set before either run: peloDriver reads the receipt code and the user
    // for its rows, and both sides have to work under the same settings.
    CodigoBanco = "001";
    ConvenioArrecadacao = "1234";
    VencimentoAnoMesDia = true;
    ReceitaTLF = "1.1.2.1.01.1.1.0";
    CPFUsuario = "123.456.789-09";
    NomeUsuario = "BENCH";
    const std::vector<Cobranca> linhas = cobrancas();

    // Each run writes the same inscription, parcel and year keys, so each needs a database without
    // the others' charges.
    fw::testing::SystemDatabase baseDriver;
    inscricoes(baseDriver.open());
    const qint64 driver = peloDriver(baseDriver.open(), linhas, kTLF);

    qint64 modulo[2];
    // The flag doubles as the index: modulo[0] is the run without the open codes, modulo[1] the
    // one that reads them first. Base and connection are new in each turn, and dm, declared
    // second, is destroyed before its base.
    for (const bool carrega : {false, true}) {
        fw::testing::SystemDatabase base;
        TdmPrincipal dm;
        base.openWith(*dm.KDConnection);
        inscricoes(dm.KDConnection->database());
        modulo[carrega] = peloModulo(linhas, carrega);
    }
    std::printf("insert %d TLF charges in one transaction:\n", int(linhas.size()));
    // Each side has a single timing in milliseconds, the driver's first. With 4,000 ms for the
    // driver and 7,000 ms for the module the ratio is 1.75 and the goal holds. The exit code
    // depends on this comparison alone; the run with the open codes is just reported.
    const bool held = judge("  charge module / plain driver", Turns{{double(driver)}, {double(modulo[0])}}, 2.0);
    describe("  charge module, open codes read first (batch runs) / plain driver", Turns{{double(driver)}, {double(modulo[1])}});
    printLoad();
    return held ? 0 : 1;
}
