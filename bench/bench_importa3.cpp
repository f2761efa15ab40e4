// Importação III (the other vendor's sixteen sections) from a side database of 20,000 taxpayers, 30,000 properties,
// 150,000 IPTU rows and 30,000 TLF rows of 10,000 inscriptions (or that many times the argument), reading included,
// against the plain driver reading the same source queries forward-only and inserting the rows with prepared
// statements in one transaction (the same column rules applied); each on a fresh copy of one database, three turns
// each, the driver first in each turn, the median ratio counts (judged: at most 1.5x).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/MessageRecorder.h"
#include "imports/Importa3.h"
#include "imports/testing/EsquemaOutroFornecedor.h"
#include "schema/SchemaBuilder.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// The old property code of property I (0-based): "1.SS.QQQ.001.01", unique below 100,000.
const char* kCodigo = "'1.' || LPAD(MOD(:I, 100), 2, '0') || '.' || LPAD(:I / 100, 3, '0') || '.001.01'";

void laco(fw::data::Connection& c, int vezes, const QString& corpo)
{
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN %2; I = I + 1; END END")
                  .arg(vezes)
                  .arg(corpo));
}

// The values derive from the loop counter, so two runs with the same counts build the same data.
// The tables are filled with the referenced ones first: streets and taxpayers before properties,
// properties before IPTU, and inscriptions before TLF.
void criaLado(const QString& arquivo, int pessoas, int imoveis, int iptu, int inscricoes, int tlf)
{
    fw::data::createDatabaseFile(arquivo);
    fw::data::Connection c;
    abre(c, arquivo);
    // Several INSERTs below carry no column list, so their values must follow the column order of
    // these table definitions.
    for (const QString& sql : imports::testing::esquemaOutroFornecedor()) c.execute(sql);
    const QString codigo = QString::fromLatin1(kCodigo);
    const QString cobranca = QStringLiteral(
        "VALOR_BASE, VALOR_TAXAS, VALOR_MULTA, VALOR_JUROS, VALOR_DESCONTO, VALOR, VALOR_PAGO, DT_EMISSAO, DT_VENCIMENTO, "
        "DT_PAGAMENTO, DT_LIBERACAO, B_NOSSONUM, B_CBARRAS, B_CBARRASN, B_ASC");
    // One charge in three is paid: a CASE without ELSE yields NULL, so I = 3 gets an amount paid,
    // a payment date and a release date, while I = 4 leaves all three null. The list must keep the
    // order of the columns in `cobranca`, which the IPTU and TLF inserts share.
    const QString valores = QStringLiteral(
        "120.50, 5, 0, 0, 0, 125.50, CASE WHEN MOD(:I, 3) = 0 THEN 125.50 END, DATE '2020-01-10', DATE '2020-03-10', "
        "CASE WHEN MOD(:I, 3) = 0 THEN DATE '2020-03-09' END, CASE WHEN MOD(:I, 3) = 0 THEN DATE '2020-03-11' END, "
        "LPAD(:I, 17, '0'), '00191' || LPAD(:I, 39, '0'), '00190.00009 ' || LPAD(:I, 30, '0'), 'ASC' || :I");
    laco(c, qMax(1, pessoas / 25),
         "INSERT INTO LOGRADOUROS VALUES (:I, 'RUA PROFESSORA CONCEIÇÃO ' || :I, 'JARDIM SÃO JOSÉ', '57000-000')");
    // Every fourth taxpayer also has a CNPJ; the others leave it null, so both cases reach the
    // column rules.
    laco(c, pessoas,
         "INSERT INTO CONTRIBUINTES VALUES (:I, 'JOÃO DA SILVA ARAÚJO ' || :I, '123.456.789-09', DATE '2010-01-01', "
         "CASE WHEN MOD(:I, 4) = 0 THEN '12.345.678/0001-90' END, 'AVENIDA GETÚLIO VARGAS, ' || :I, 'APTO 101', 'CENTRO', "
         "'MACEIÓ', 'AL', '(82) 3333-4444', LPAD(:I, 6, '0'))");
    // MOD keeps the taxpayer and street numbers within the rows already made. With 30,000
    // properties and 20,000 taxpayers, the first 10,000 taxpayers own two properties and the rest
    // own one. The street divisor must equal the street count used above. In every seven
    // properties one is IMUNE, one is NULO and five are NÃO.
    laco(c, imoveis,
         QStringLiteral("INSERT INTO IMOVEIS VALUES (%1, MOD(:I, %2), MOD(:I, %3), 360.5, 120.25, 85000.10, 1.5, 1275, "
                        "40000, 45000.10, :I, CASE MOD(:I, 7) WHEN 0 THEN 'IMUNE' WHEN 1 THEN 'NULO' ELSE 'NÃO' END)")
             .arg(codigo)
             .arg(pessoas)
             .arg(qMax(1, pessoas / 25)));
    laco(c, iptu,
         QStringLiteral("INSERT INTO IPTU (COD_IMOVEL, PARCELA, ANO, %1) VALUES (%2, LPAD(:I / %3 + 1, 2, '0'), 2020, %4)")
             .arg(cobranca, QString(codigo).replace(QStringLiteral(":I"), QStringLiteral("MOD(:I, %1)").arg(imoveis)))
             .arg(imoveis)
             .arg(valores));
    // The inscription takes the code of the property with the same number, which exists because
    // main scales inscriptions from a smaller base than properties.
    laco(c, inscricoes,
         QStringLiteral("INSERT INTO MERCANTIL VALUES (:I, MOD(:I, %1), DATE '2015-01-01', NULL, %2, 'COMÉRCIO VAREJISTA')")
             .arg(pessoas)
             .arg(codigo));
    // The modulus spreads the charges evenly: 30,000 rows over 10,000 inscriptions give three
    // each, all for 2020.
    laco(c, tlf,
         QStringLiteral("INSERT INTO TLF (COD_MERCANTIL, ANO, DT_VALIDADE, %1) VALUES (MOD(:I, %2), 2020, DATE '2020-12-31', %3)")
             .arg(cobranca)
             .arg(inscricoes)
             .arg(valores));
}

// These are process-wide globals, set once before the turns start, so both sides work with the
// same revenue codes.
void configura()
{
    core::ReceitaHabitese = QStringLiteral("1121.01.00.00.01");
    core::ReceitaITBI = QStringLiteral("1113.02.00.00.02");
    core::ReceitaOutrasTaxas = QStringLiteral("1121.99.00.00.03");
    core::ReceitaISSQN = QStringLiteral("1113.05.01.00.04");
    core::ReceitaTLF = QStringLiteral("1121.01.01.00.05");
    core::ReceitaFeira = QStringLiteral("1121.03.00.00.06");
    core::ReceitaAlvaras = QStringLiteral("1121.02.00.00.07");
}

// The sections as the form declares them (the side database open on ConectaAntigo).
class Importa3Aberta : public TFrm_Importa3 {
public:
    using TFrm_Importa3::secoes;
};

// The clock covers the click handler alone; opening the database and building the form stay
// outside it. The recorder answers Yes to the form's question, and the password typed here must
// equal the SenhaManutencao set in main.
qint64 importaNosso(core::TdmPrincipal& dm, const QString& destino)
{
    abre(*dm.KDConnection, destino);
    fw::testing::MessageRecorder mensagens;
    mensagens.answer(true);
    TFrm_Importa3 form;
    form.Senha->setText(QStringLiteral("bench"));
    QElapsedTimer t;
    t.start();
    form.B_ImportarClick();
    const qint64 ms = t.elapsed();
    // Success is recognised by the text of the last message, so a change to that wording in the
    // form must be made here too. A failed import ends the program instead of adding a short time
    // to the median.
    if (!mensagens.last().startsWith(QStringLiteral("Importação concluida!"))) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(mensagens.last()));
        std::exit(1);
    }
    // Closing lets the next turn open the same connection object on another copy.
    dm.KDConnection->close();
    return ms;
}

// The plain driver: each section's source query read forward-only, its column rules applied to the raw values and
// the row inserted with a prepared statement, one transaction.
qint64 importaDriver(core::TdmPrincipal& dm, const QString& lado, const QString& destino)
{
    // Reading and writing use separate connections, so the forward-only cursor lives outside the
    // transaction that writes the rows.
    fw::data::Connection origem, alvo;
    abre(origem, lado);
    abre(alvo, destino);
    dm.ConectaAntigo->close();
    abre(*dm.ConectaAntigo, lado);
    // Queries, columns and rules come from the form's own declaration, so a changed section
    // changes both sides of the comparison. The side database is opened on ConectaAntigo for this
    // declaration; the rows themselves are read through `origem`.
    Importa3Aberta declaracao;
    const QList<imports::Secao> secoes = declaracao.secoes();
    QElapsedTimer t;
    t.start();
    QSqlDatabase d = alvo.database();
    d.transaction();
    for (const imports::Secao& secao : secoes) {
        const auto fonte = secao.fonte();
        // Just the SQL text is taken from the source. The cast is to a reference, so a section
        // whose source is not a ConsultaLateral throws std::bad_cast.
        const QString sql = dynamic_cast<imports::ConsultaLateral&>(*fonte).sql();
        QSqlQuery apaga(d);
        apaga.exec(QStringLiteral("DELETE FROM ") + secao.tabela);
        QSqlQuery le(origem.database());
        le.setForwardOnly(true);
        if (!le.exec(sql)) std::exit(2);
        QStringList colunas;
        QHash<QString, int> posicoes;
        for (int i = 0; i < le.record().count(); ++i) {
            colunas << le.record().fieldName(i).toUpper();
            posicoes.insert(colunas.last(), i);
        }
        // Rules and placeholders are gathered in the order of secao.colunas, so index i means the
        // same column in the rule list, the INSERT and the bind below.
        QList<imports::Regra> regras;
        QStringList marcas;
        for (const QString& coluna : secao.colunas) {
            regras << secao.regras.value(coluna);
            marcas << QStringLiteral("?");
        }
        QSqlQuery insere(d);
        insere.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(secao.tabela, secao.colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
        QVariantList valores;
        for (qint64 n = 1; le.next(); ++n) {
            valores.clear();
            // Raw values go in by query position, the same numbering that `posicoes` holds for the
            // column names.
            for (int i = 0; i < colunas.size(); ++i) valores << le.value(i);
            const imports::Linha linha(n, colunas, posicoes, valores);
            for (int i = 0; i < regras.size(); ++i) insere.bindValue(i, regras[i](linha));
            if (!insere.exec()) {
                std::fprintf(stderr, "driver insert failed in %s: %s\n", qPrintable(secao.tabela),
                             qPrintable(insere.lastError().text()));
                std::exit(3);
            }
        }
    }
    // The commit falls inside the measured time, so the driver's figure includes making its rows
    // permanent.
    d.commit();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform name when QApplication is constructed, so this must come first; it
    // lets the forms be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    // The floor of one keeps the divisors in criaLado above zero, even when the argument is not a
    // number and atof returns 0. A scale of 0.5 gives 10,000 taxpayers, 15,000 properties and
    // 75,000 IPTU rows.
    const auto n = [escala](int base) { return qMax(1, int(base * escala)); };
    const int pessoas = n(20000), imoveis = n(30000), iptu = n(150000), inscricoes = n(10000), tlf = n(30000);
    QTemporaryDir pasta;
    core::DiretorioSistema = pasta.path();
    core::SenhaManutencao = QStringLiteral("bench");
    configura();
    const QString lado = pasta.filePath(QStringLiteral("ANTIGO.FDB"));
    criaLado(lado, pessoas, imoveis, iptu, inscricoes, tlf);
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    schema::createDatabase(modelo);
    CopiasDoModelo copias(modelo);
    core::TdmPrincipal dm;
    dm.ConectaAntigo->setUserName(QStringLiteral("SYSDBA"));
    dm.ConectaAntigo->setPassword(QStringLiteral("masterkey"));
    std::printf("Importação III: %d taxpayers, %d properties, %d IPTU rows, %d inscriptions, %d TLF rows\n", pessoas,
                imoveis, iptu, inscricoes, tlf);
    // The copy is made while the arguments are evaluated, before either function starts its clock,
    // so copying the file is not measured.
    const Turns turnos = alternating(3, [&] { return importaDriver(dm, lado, copias.nova()); },
                                     [&] { return importaNosso(dm, copias.nova()); });
    const bool held = judge("  import", turnos, 1.5);
    printLoad();
    return held ? 0 : 1;
}
