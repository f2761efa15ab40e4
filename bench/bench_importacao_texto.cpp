// The special import's property file (CADIMO) through its owner and property sections, N lines (100,000 unless
// given), reading and converting included, against the plain driver inserting the same rows with prepared statements
// in one transaction; each side on a fresh copy of one database, three turns each, the median ratio counts. Every
// property code is written once. Then the import's peak memory at 10,000 and at N lines, each in a process of its
// own. Then refusals on purpose: the same N lines with codes that repeat, nine properties in ten refused as
// duplicates, timed against the import without them, and its peak memory beside the import of N lines without.
// The owners and streets are real names written in Windows-1252, each line holding accented letters, as every
// register's lines do. "--leitura N" times the reading of N such lines alone, without a database, in Windows-1252 and
// in UTF-8.
#include "bench/BancoBench.h"
#include "bench/BestOf.h"
#include "bench/InsercaoDriver.h"
#include "bench/MemoriaProcesso.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/testing/MessageRecorder.h"
#include "imports/FonteTextoFixo.h"
#include "imports/Importacao.h"
#include "framework/text/Win1252.h"
#include "schema/SchemaBuilder.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// How the property codes of a file are written. The code is four digits, 10,000 codes at most. Unicos: every code
// once, one line in ten holding a property up to 100,000 lines and the lines holding one spread thinner beyond.
// Repetidos: one line in ten holds a property, its code repeating every 1,000 properties.
enum class Codigos { Unicos, Repetidos };

// The code of line `n` of a file of `linhas` lines; empty for an owner without a property.
QByteArray codigoDaLinha(int n, int linhas, Codigos codigos)
{
    if (codigos == Codigos::Repetidos) return n % 10 ? QByteArray() : QByteArray::number(n / 10 % 1000);
    const int passo = std::max(10, (linhas + 9999) / 10000);
    return n % passo ? QByteArray() : QByteArray::number(n / passo % 10000);
}

// Owners' names and streets of a register, as Windows-1252 writes them.
const QList<QByteArray>& nomesReais()
{
    static const QList<QByteArray> nomes = [] {
        QList<QByteArray> l;
        for (const char* nome : {"JOSÉ DA CONCEIÇÃO", "JOÃO D'ÁVILA", "ANTÔNIO", "MARIA DAS GRAÇAS", "SEBASTIÃO",
                                 "INÊS", "CÉLIA", "LÚCIA", "RAIMUNDO NONATO", "ÂNGELA"})
            l << fw::win1252::encode(QString::fromUtf8(nome));
        return l;
    }();
    return nomes;
}
const QList<QByteArray>& ruasReais()
{
    static const QList<QByteArray> ruas = [] {
        QList<QByteArray> l;
        for (const char* rua : {"RUA SÃO JOÃO", "AVENIDA JOSÉ BONIFÁCIO", "TRAVESSA DA CONCEIÇÃO", "RUA DO CORREIO"})
            l << fw::win1252::encode(QString::fromUtf8(rua));
        return l;
    }();
    return ruas;
}

// A property line of 520 columns, as the older system writes them (about 50 MB for 100,000 lines).
QByteArray linhaCadimo(int n, const QByteArray& codigo)
{
    QByteArray l(520, ' ');
    auto poe = [&](int coluna, const QByteArray& texto) { l.replace(coluna - 1, texto.size(), texto); };
    poe(13, nomesReais()[n % nomesReais().size()] + " " + QByteArray::number(n));
    poe(97, n % 3 ? "1" : "2");
    poe(130, "0" + QByteArray::number(n % 6));
    poe(142, QByteArray::number(n % 999).rightJustified(5, '0'));
    poe(180, QByteArray::number(n % 2000 + 1).rightJustified(8, '0'));
    poe(189, ruasReais()[n % ruasReais().size()] + " " + QByteArray::number(n % 500));
    poe(223, "00012");
    poe(240, "CENTRO");
    poe(261, "CIDADE");
    poe(282, "AL");
    poe(285, "57000" + QByteArray::number(n % 1000).rightJustified(3, '0'));
    poe(306, QByteArray::number(10000000000000LL + n));
    poe(321, QByteArray::number(10000000000LL + n));
    if (!codigo.isEmpty()) poe(362, codigo.rightJustified(4, '0'));
    poe(457, QByteArray::number(n % 900000).rightJustified(6, '0'));
    poe(463, QByteArray::number(n % 100).rightJustified(2, '0'));
    poe(512, "0" + QByteArray::number(n % 10));
    return l;
}

// The working folder's "a/CADIMO_QZ.TXT" with `linhas` lines, in Windows-1252 or, saved again by an editor, in UTF-8.
enum class Codificacao { Windows1252, Utf8 };
void escreveArquivo(const QString& pasta, int linhas, Codigos codigos, Codificacao codificacao = Codificacao::Windows1252)
{
    QDir(pasta).mkpath(QStringLiteral("a"));
    QFile f(pasta + QStringLiteral("/a/CADIMO_QZ.TXT"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) falha("file", f.fileName());
    for (int n = 1; n <= linhas; ++n) {
        const QByteArray linha = linhaCadimo(n, codigoDaLinha(n, linhas, codigos));
        f.write((codificacao == Codificacao::Utf8 ? fw::win1252::decode(linha).toUtf8() : linha) + "\r\n");
    }
}

struct Rodada {
    qint64 ms = 0;
    qint64 linhas = 0;    // rows written
    qint64 recusadas = 0;
};

Rodada importa(fw::data::Connection& c, const QString& pasta)
{
    QStringList avisos;
    const imports::NumerosIniciais iniciais;
    imports::Importacao importacao(c, {imports::secaoTextoFixo(imports::SecaoEspecial::ContribuintesImoveis, pasta, iniciais, avisos),
                                       imports::secaoTextoFixo(imports::SecaoEspecial::Imoveis, pasta, iniciais, avisos)});
    QElapsedTimer t;
    t.start();
    importacao.verifica();
    core::BatchRun run(nullptr, nullptr, c);
    if (!run.execute(int(importacao.passos()), [&](core::BatchRun& r) { importacao.executa(r); }))
        falha("import", run.failure() ? run.failure()->reason : QString());
    Rodada r{t.elapsed(), 0, 0};
    for (const auto& contagem : importacao.contagens()) {
        r.linhas += contagem.importadas;
        r.recusadas += contagem.recusadas;
    }
    if (r.recusadas != run.counts().refused)
        falha("refusals", QStringLiteral("counted %1, the run %2").arg(r.recusadas).arg(run.counts().refused));
    return r;
}

// The milliseconds reading the file takes alone: every row of the property section made, none written.
qint64 soLeitura(const QString& pasta)
{
    QStringList avisos;
    const imports::Secao secao = imports::secaoTextoFixo(imports::SecaoEspecial::Imoveis, pasta, {}, avisos);
    QElapsedTimer t;
    t.start();
    const auto fonte = secao.fonte();
    fonte->abre();
    QVariantList valores;
    while (fonte->proxima(valores)) {}
    return t.elapsed();
}

QList<TabelaLida> linhasImportadas(fw::data::Connection& c)
{
    QList<TabelaLida> tabelas;
    for (auto secao : {imports::SecaoEspecial::ContribuintesImoveis, imports::SecaoEspecial::Imoveis}) {
        const imports::DeclaracaoSecao& d = imports::declaracao(secao);
        tabelas << leTabela(c, d.tabela, d.colunas);
    }
    return tabelas;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fw::testing::MessageRecorder mensagens;
    // --memoria <model database> <lines> [recusas]
    if (argc >= 4 && QByteArray(argv[1]) == "--memoria") {
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("COPIA.FDB"));
        if (!QFile::copy(QString::fromLocal8Bit(argv[2]), banco)) falha("copy", banco);
        escreveArquivo(pasta.path(), std::atoi(argv[3]), argc > 4 ? Codigos::Repetidos : Codigos::Unicos);
        fw::data::Connection c;
        abre(c, banco);
        importa(c, pasta.path());
        std::printf("%ld\n", memoriaKb("VmHWM"));
        return 0;
    }
    // --leitura <lines>
    if (argc >= 3 && QByteArray(argv[1]) == "--leitura") {
        QTemporaryDir pasta;
        const int linhas = std::atoi(argv[2]);
        for (const Codificacao codificacao : {Codificacao::Windows1252, Codificacao::Utf8}) {
            escreveArquivo(pasta.path(), linhas, Codigos::Unicos, codificacao);
            const Figure f = Figure::of(timings(5, [&] { return soLeitura(pasta.path()); }));
            std::printf("reading %d accented property lines alone, in %s: %.0f ms (%.0f-%.0f)\n", linhas,
                        codificacao == Codificacao::Utf8 ? "UTF-8" : "Windows-1252", f.median, f.min, f.max);
        }
        return 0;
    }
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir pasta;
    const QString modelo = pasta.filePath(QStringLiteral("MODELO.FDB"));
    schema::createDatabase(modelo);
    escreveArquivo(pasta.path(), linhas, Codigos::Unicos);
    CopiasDoModelo copias(modelo);
    std::printf("CADIMO lines: %d (%.0f MB)\n", linhas, QFileInfo(pasta.filePath("a/CADIMO_QZ.TXT")).size() / 1048576.0);
    std::fflush(stdout);

    // the rows the driver inserts: the import's own, from an untimed run of it
    QList<TabelaLida> tabelas;
    {
        fw::data::Connection c;
        abre(c, copias.nova());
        importa(c, pasta.path());
        tabelas = linhasImportadas(c);
    }
    // One import of the files in `arquivos` on a fresh copy of the database, the copies made so far removed after.
    const auto importaNumaCopia = [&](const QString& arquivos) {
        Rodada r;
        {
            fw::data::Connection c;
            abre(c, copias.nova());
            r = importa(c, arquivos);
        }
        copias.removeFeitas();
        return r;
    };
    qint64 escritas = 0;
    const Turns turnos = alternating(
        3,
        [&] {
            fw::data::Connection c;
            abre(c, copias.nova());
            return insereComODriver(c, tabelas);
        },
        [&] {
            const Rodada r = importaNumaCopia(pasta.path());
            escritas = r.linhas;
            return r.ms;
        });
    std::printf("rows written: %lld\n", static_cast<long long>(escritas));
    const bool held = judge("owners and properties import", turnos, 1.5);
    printLoad();

    // Each import in a process of its own (this program with "--memoria").
    const double pequeno = picoDoFilho({QStringLiteral("--memoria"), modelo, QStringLiteral("10000")});
    const double grande = picoDoFilho({QStringLiteral("--memoria"), modelo, QString::number(linhas)});
    std::printf("import peak memory of the process: %.0f MB at 10000 lines, %.0f MB at %d lines, %.0f MB above "
                "(goal <= 32) %s\n",
                pequeno, grande, linhas, grande - pequeno, verdict(grande - pequeno, 32));
    std::fflush(stdout);

    // Refusals on purpose: the same number of lines, codes repeating.
    QTemporaryDir comRecusas;
    escreveArquivo(comRecusas.path(), linhas, Codigos::Repetidos);
    Rodada recusas;
    const Turns turnosRecusas = alternating(
        3, [&] { return importaNumaCopia(pasta.path()).ms; },
        [&] {
            recusas = importaNumaCopia(comRecusas.path());
            return recusas.ms;
        });
    std::printf("refused as duplicates: %lld of %d property lines\n", static_cast<long long>(recusas.recusadas), linhas / 10);
    const Figure r = describe("import with refusals", turnosRecusas, 1, "the same lines without");
    const double mais = Figure::of(turnosRecusas.program).median - Figure::of(turnosRecusas.driver).median;
    const double msPorRecusa = recusas.recusadas ? mais / double(recusas.recusadas) : 0;
    std::printf("  %.3f ms more per refused row (ratio %.2f, not judged)\n", msPorRecusa, r.median);
    printLoad();
    const double recusando = picoDoFilho({QStringLiteral("--memoria"), modelo, QString::number(linhas), QStringLiteral("recusas")});
    std::printf("import peak memory with refusals: %.0f MB at %d lines, %.0f MB above the import without (goal <= 8) %s\n",
                recusando, linhas, recusando - grande, verdict(recusando - grande, 8));
    return held && grande - pequeno <= 32 && recusando - grande <= 8 ? 0 : 1;
}
