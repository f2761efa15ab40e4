// The general import (streets, taxpayers, properties) from a side database of 2,000 streets, 50,000 taxpayers and
// 50,000 properties (or N of each register given as the argument), reading included, against the plain driver
// reading the same rows forward-only and inserting them with prepared statements in one transaction; each on a
// fresh copy of one database, three turns each, the median ratio counts. Then the statements per row written when
// the program's database is on a server on loopback (the side file stays local).
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "core/Globals.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/data/DatabaseFile.h"
#include "framework/testing/DatabaseFixtures.h"
#include "framework/testing/MessageRecorder.h"
#include "imports/Importa.h"
#include "schema/SchemaBuilder.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// importaDriver uses these lists for both the SELECT and the INSERT, so value i read belongs to
// placeholder i written. The names must exist in the side database and in the destination, which
// are both built from the program's schema.
const QStringList kLogradouros{"I_IDLOGRADOURO", "LOGRADOURO", "BAIRRO", "DIGITADO"};
// CNPJ, CELULAR and SITE are copied although criaLado does not fill them, so the driver also
// carries columns the side database was given no value for.
const QStringList kContribuintes{"I_IDCONTRIBUINTE", "CONTRIBUINTE", "CPF", "CNPJ", "TIPO", "ENDERECO", "COMPLEMENTO",
                                 "CEP", "BAIRRO", "CIDADE", "UF", "TELEFONE", "CELULAR", "EMAIL", "SITE",
                                 "INSCRICAO_ANTIGA", "D_CADASTRO", "DIGITADO"};
// Same columns, in the same order, as the IMOVEIS insert in criaLado.
const QStringList kImoveis{"IDIMOVEL", "I_IDCONTRIBUINTE", "I_IDLOGRADOURO", "N_AREATERRENO", "N_AREACONSTRUIDA",
                           "N_VVENAL", "N_ALIQUOTA", "N_IPTU", "N_PDESCONTO", "N_VDESCONTO", "N_IPTULIQUIDO",
                           "N_TEXPEDIENTE", "N_TLIMPEZA", "N_TMELHORIA", "N_TAXAS", "N_IPTUTOTAL", "N_VTERRENO",
                           "N_VEDIFICACAO", "NUMERO", "TIPO", "IDCONSERVACAO", "IDPEDOLOGIA", "IDTOPOGRAFIA",
                           "IDSITUACAO", "IDTIPOIMOVEL", "ISENTOIMUNE", "NULO"};

// The side database: the three registers of the program's schema filled with realistic, accented rows. The
// property codes take the number's digits in three groups, so they stay distinct at any count an INTEGER holds.
void criaLado(const QString& arquivo, int ruas, int pessoas)
{
    schema::createDatabase(arquivo);
    fw::data::Connection c;
    abre(c, arquivo);
    // Street numbers run from 1 to `ruas`, the range the properties point into. The doubled quote
    // is SQL escaping for a single apostrophe in the stored name.
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO, DIGITADO) VALUES (:I, "
                             "'RUA PROFESSORA CONCEIÇÃO D''ÁVILA ' || :I, 'JARDIM SÃO JOSÉ', 'MARIA 01/02/2020 10:00'); "
                             "I = I + 1; END END").arg(ruas));
    // The registration date moves forward one day per taxpayer and starts again every 3,000 rows,
    // so the dates vary without depending on the current day.
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, TIPO, ENDERECO, COMPLEMENTO, "
                             "CEP, BAIRRO, CIDADE, UF, TELEFONE, EMAIL, INSCRICAO_ANTIGA, D_CADASTRO, DIGITADO) VALUES (:I, "
                             "'JOÃO DA SILVA ARAÚJO ' || :I, '123.456.789-09', 'F', 'AVENIDA GETÚLIO VARGAS, ' || :I, "
                             "'APTO 101', '57000-000', 'CENTRO', 'MACEIÓ', 'AL', '(82) 3333-4444', 'joao@exemplo.com.br', "
                             "LPAD(:I, 6, '0'), DATEADD(MOD(:I, 3000) DAY TO DATE '2010-01-01'), 'ANA'); "
                             "I = I + 1; END END").arg(pessoas));
    c.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, N_AREATERRENO, N_AREACONSTRUIDA, "
                             "N_VVENAL, N_ALIQUOTA, N_IPTU, N_PDESCONTO, N_VDESCONTO, N_IPTULIQUIDO, N_TEXPEDIENTE, N_TLIMPEZA, "
                             "N_TMELHORIA, N_TAXAS, N_IPTUTOTAL, N_VTERRENO, N_VEDIFICACAO, NUMERO, TIPO, IDCONSERVACAO, "
                             "IDPEDOLOGIA, IDTOPOGRAFIA, IDSITUACAO, IDTIPOIMOVEL, ISENTOIMUNE, NULO) VALUES ("
                             "'1.' || LPAD(MOD(:I, 1000), 3, '0') || '.' || LPAD(MOD(:I / 1000, 1000), 3, '0') || '.' || "
                             "LPAD(:I / 1000000, 4, '0') || '.0001', :I, "
                             "MOD(:I, %2) + 1, 360.5, 120.25, 85000.10, 1.5, 1275.00, 10, 127.50, 1147.50, 5, 12.30, 0, "
                             "17.30, 1164.80, 40000, 45000.10, :I, '01 RESIDENCIAL', '01', '02', '03', '04', '05', 'N', 'N'); "
                             "I = I + 1; END END").arg(pessoas).arg(ruas));
}

// The program's import as the administrator runs it (the question answered Yes).
qint64 importaNosso(core::TdmPrincipal& dm, const QString& destino, const QString& senha, qint64* comandos = nullptr)
{
    // The password is a parameter because the same function serves the local copies and the
    // database on the server.
    abre(*dm.KDConnection, destino, senha);
    fw::testing::MessageRecorder mensagens;
    mensagens.answer(true);
    TFrm_Importa form;
    // Must equal the SenhaManutencao that main sets.
    form.Senha->setText(QStringLiteral("bench"));
    // The counters are read just before and just after the click, so statements issued while
    // opening the connection are left out. They belong to KDConnection alone; work sent through
    // another connection is not in the difference.
    const auto antes = dm.KDConnection->statementCount();
    QElapsedTimer t;
    t.start();
    form.B_ImportarClick();
    const qint64 ms = t.elapsed();
    const auto depois = dm.KDConnection->statementCount();
    // Prepares are added to executions, so preparing a statement again for every row would show in
    // the figure. The timed turns pass no pointer and skip this.
    if (comandos) *comandos = depois.executed - antes.executed + depois.prepared - antes.prepared;
    // The wording of the final message is the success test, so it has to follow the form's text.
    // On failure the program stops, and neither the time nor the count is used.
    if (!mensagens.last().startsWith(QStringLiteral("Importação concluida!"))) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(mensagens.last()));
        std::exit(1);
    }
    // The same connection object is opened on another database by the next call, including the one
    // on the server.
    dm.KDConnection->close();
    return ms;
}

// The plain driver: each table read forward-only from the side and inserted with a prepared statement, one
// transaction.
qint64 importaDriver(const QString& lado, const QString& destino)
{
    // Source and destination have their own connections, and both are open before the clock
    // starts.
    fw::data::Connection origem, alvo;
    abre(origem, lado);
    abre(alvo, destino);
    QElapsedTimer t;
    t.start();
    QSqlDatabase d = alvo.database();
    d.transaction();
    // Streets and taxpayers are written before the properties that carry their numbers.
    for (const auto& [tabela, colunas] : {std::pair{QStringLiteral("LOGRADOUROS"), kLogradouros},
                                          std::pair{QStringLiteral("CONTRIBUINTES"), kContribuintes},
                                          std::pair{QStringLiteral("IMOVEIS"), kImoveis}}) {
        // Emptying the table runs on the same connection as the inserts, so it belongs to the same
        // transaction and to the measured time.
        QSqlQuery apaga(d);
        apaga.exec(QStringLiteral("DELETE FROM ") + tabela);
        QSqlQuery le(origem.database());
        le.setForwardOnly(true);
        if (!le.exec(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(','), tabela))) std::exit(2);
        QSqlQuery insere(d);
        QStringList marcas;
        for (qsizetype i = 0; i < colunas.size(); ++i) marcas << QStringLiteral("?");
        // Prepared once per table; the loop below only binds and executes, which keeps the
        // driver's cost per row low.
        insere.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(','), marcas.join(',')));
        while (le.next()) {
            for (int i = 0; i < colunas.size(); ++i) insere.bindValue(i, le.value(i));
            if (!insere.exec()) std::exit(3);
        }
    }
    // The commit is measured too, so the driver's time covers the whole transaction.
    d.commit();
    return t.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin on construction; the import
    // form then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pessoas = argc > 1 ? std::atoi(argv[1]) : 50000;
    // One street for every 25 taxpayers, so 50,000 give 2,000. The floor of one keeps the modulus
    // in criaLado from dividing by zero when there are fewer than 25.
    const int ruas = qMax(1, pessoas / 25);
    QTemporaryDir pasta;
    core::DiretorioSistema = pasta.path();
    core::SenhaManutencao = QStringLiteral("bench");
    criaLado(pasta.filePath(QStringLiteral("ANTIGO.FDB")), ruas, pessoas);
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    schema::createDatabase(modelo);
    // The turns write to copies of this database, which leaves the model itself unfilled for the
    // network run below.
    CopiasDoModelo copias(modelo);
    core::TdmPrincipal dm;
    dm.ConectaAntigo->setUserName(QStringLiteral("SYSDBA"));
    std::printf("general import: %d streets, %d taxpayers, %d properties\n", ruas, pessoas, pessoas);
    // copias.nova() is evaluated before the called function starts its clock, so the time spent
    // copying is not counted on either side.
    const Turns turnos = alternating(3, [&] { return importaDriver(pasta.filePath(QStringLiteral("ANTIGO.FDB")), copias.nova()); },
                                     [&] { return importaNosso(dm, copias.nova(), QStringLiteral("masterkey")); });
    const bool held = judge("  import", turnos, 1.5);
    printLoad();

    // Without a server the exit status rests on the timing comparison alone.
    if (!fw::testing::FirebirdServer::available()) {
        std::printf("network mode: firebird server not installed, skipped\n");
        return held ? 0 : 1;
    }
    fw::testing::FirebirdServer servidor;
    // The server object has to exist first, because the copy goes into its data folder and is then
    // opened under the name REDE.FDB.
    if (!QFile::copy(modelo, QDir(servidor.dataFolder()).filePath(QStringLiteral("REDE.FDB")))) {
        std::fprintf(stderr, "copy to the server's folder failed\n");
        return 1;
    }
    qint64 comandos = 0;
    const qint64 ms = importaNosso(dm, servidor.databaseName(QStringLiteral("REDE.FDB")), servidor.password(), &comandos);
    // The rows written are the streets plus one taxpayer and one property per person: 2,000 + 2 ×
    // 50,000 = 102,000. At the goal of 0.02 that allows 2,040 statements, so an import sending one
    // statement per row would miss it by far.
    const int linhas = ruas + 2 * pessoas;
    const double porLinha = double(comandos) / linhas;
    std::printf("network mode (loopback server, side file local, %d rows written): %lld ms, statements per row %.4f "
                "(goal <= 0.02) %s\n",
                linhas, (long long)ms, porLinha, verdict(porLinha, 0.02));
    // Both the time ratio and the statement count must meet their goals for a zero exit status;
    // the network run's time is printed but not judged.
    return held && porLinha <= 0.02 ? 0 : 1;
}
