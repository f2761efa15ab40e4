// The readers of legacy tables (dBASE, Paradox) and of UTF-16 texts, tried on files generated as their real writers
// leave them: a DOS program's code page (850, the Portuguese 860, the first PCs' 437), a Windows program's
// Windows-1252, a Mac's own, UTF-8, each under a header that names its own code page or another (a table re-stamped
// by a later program); UTF-16 in either byte order, with Notepad's mark or, as some exporters write it, without.
// Every column of every row is read as it was written, or the file is refused naming what was done to it.
//
// The texts are encoded by the system's iconv, from the code pages' standards, never by the code under test; what
// the check accepts besides the text as written is told below, with its reason.
//
// A CI run tries each property on the readers' fixed seed (the one LeituraGerada_test.cpp sets); RC_PARAMS in the
// environment replaces it.
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "framework/files/TableFile.h"
#include "framework/testing/LegacyFiles.h"
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include "imports/testing/TextoDeCadastro.h"
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

namespace {

using imports::testing::deCodigo;
using imports::testing::emCodigo;
using imports::testing::limpo;

const bool kParametros = [] {
    if (!qEnvironmentVariableIsSet("RC_PARAMS")) qputenv("RC_PARAMS", "seed=143 max_success=400");
    return true;
}();

// ---- the texts, as their writers encode them

// Words of owners' and streets' names, every accent Portuguese writes, words whose only accent is one a code page
// shares with another ("JOÃO"), the ordinals, a lone "À", immigrants' names, and a DOS form's box line.
const QStringList kPalavras{
    "JOSÉ", "DA", "CONCEIÇÃO", "SÃO", "JOÃO", "PADARIA", "LTDA", "ANTÔNIO", "ARAÚJO", "RUA", "VITÓRIA", "ÁGUA",
    "BRANCA", "LUÍS", "CAMÕES", "MARIA", "GLÓRIA", "ÂNGELO", "INÊS", "ÀS", "FLORES", "GONÇALVES", "MÃE", "ÓRFÃOS",
    "CÔNEGO", "ESPERANÇA", "LINGÜIÇA", "FÁTIMA", "ÚRSULA", "IRMÃ", "SILVA", "DOS", "123", "1º", "2ª", "Nº",
    "1º ANDAR", "Sª", "À", "PORTARIA", "GOIÁS", "MUÑOZ", "MÜLLER", "SØRENSEN"};

// `text` in the code page `codePage` ("CP850", "CP1252", "UTF-8", …), as a program writing in it stores it.
QByteArray encoded(const QString& text, const char* codePage)
{
    const std::optional<QByteArray> bytes = emCodigo(text, codePage);
    if (!bytes) throw std::runtime_error("iconv: a character the code page lacks");
    return *bytes;
}

// A name of the words, each only where the writer's code page holds it: in capitals or capitalized, a word at times
// in a word processor's quotes, a dash between two, or (of a DOS program) a box line of its form.
QString nome(const char* codePage, bool dos)
{
    const auto cabe = [&](const QString& t) { return emCodigo(t, codePage).has_value(); };
    const int palavras = *rc::gen::inRange(1, 5);
    const bool titulo = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}}) == 1;  // "José da Conceição"
    QStringList l;
    for (int i = 0; i < palavras; ++i) {
        QString p = kPalavras[*rc::gen::inRange<qsizetype>(0, kPalavras.size())];
        if (!cabe(p)) continue;
        if (titulo) p = p.left(1) + p.mid(1).toLower();
        if (*rc::gen::weightedElement<int>({{9, 0}, {1, 1}}) == 1 && cabe(QStringLiteral("“%1”").arg(p))) p = QStringLiteral("“%1”").arg(p);
        if (i > 0 && *rc::gen::weightedElement<int>({{9, 0}, {1, 1}}) == 1 && cabe(QStringLiteral("–"))) p = QStringLiteral("– ") + p;
        l << p;
    }
    if (dos && *rc::gen::weightedElement<int>({{9, 0}, {1, 1}}) == 1) l << QStringLiteral("QD 3─LT 4");
    return l.join(u' ');
}

// ---- the tables

enum class Escritor { Dos, Dos860, Dos437, Mac, Windows, Utf8 };

const char* codigoDe(Escritor e)
{
    switch (e) {
    case Escritor::Dos: return "CP850";
    case Escritor::Dos860: return "IBM860";
    case Escritor::Dos437: return "IBM437";
    case Escritor::Mac: return "MACINTOSH";
    case Escritor::Windows: return "CP1252";
    case Escritor::Utf8: break;
    }
    return "UTF-8";
}

// The code pages a reader of these tables weighs, its readings of a text.
const char* const kLidas[] = {"CP1252", "CP850", "UTF-8"};

struct TabelaGerada {
    bool paradox = false;
    Escritor escritor = Escritor::Windows;
    int cabecalho = 1252;  // the code page its header names: 1252, 850, 860, 437, or 65001 (a dBASE table's .cpg "UTF-8")
    QStringList nomes;
    QList<qint64> centavos;
    QList<QDate> datas;

    std::string descreve() const
    {
        return QStringLiteral("%1 written %2, its header %3, %4 row(s): \"%5\"")
            .arg(paradox ? "Paradox" : "dBASE", codigoDe(escritor))
            .arg(cabecalho)
            .arg(nomes.size())
            .arg(nomes.join(QStringLiteral("\", \"")))
            .toStdString();
    }
};

TabelaGerada geraTabela()
{
    TabelaGerada t;
    t.paradox = *rc::gen::arbitrary<bool>();
    t.escritor = *rc::gen::element(Escritor::Dos, Escritor::Windows, Escritor::Utf8, Escritor::Dos860, Escritor::Dos437, Escritor::Mac);
    switch (t.escritor) {
    case Escritor::Dos: t.cabecalho = *rc::gen::element(850, 1252); break;
    case Escritor::Dos860: t.cabecalho = *rc::gen::element(860, 850, 1252); break;
    case Escritor::Dos437: t.cabecalho = *rc::gen::element(437, 850, 1252); break;
    case Escritor::Mac: t.cabecalho = *rc::gen::element(1252, 850); break;  // no header byte names a Mac's
    case Escritor::Windows: t.cabecalho = *rc::gen::element(1252, 850); break;
    case Escritor::Utf8: t.cabecalho = t.paradox ? 1252 : *rc::gen::element(1252, 65001); break;
    }
    const bool dos = t.escritor == Escritor::Dos || t.escritor == Escritor::Dos860 || t.escritor == Escritor::Dos437;
    const int linhas = *rc::gen::inRange(1, 31);
    for (int i = 0; i < linhas; ++i) {
        t.nomes << nome(codigoDe(t.escritor), dos);
        t.centavos << *rc::gen::inRange<qint64>(0, 100'000'000);
        t.datas << QDate(*rc::gen::inRange(1990, 2030), *rc::gen::inRange(1, 13), *rc::gen::inRange(1, 29));
    }
    return t;
}

void escreve(const TabelaGerada& t, const QString& caminho)
{
    QList<fw::testing::LegacyRow> linhas;
    for (qsizetype i = 0; i < t.nomes.size(); ++i)
        linhas.append({qlonglong(i + 1), encoded(t.nomes[i], codigoDe(t.escritor)), double(t.centavos[i]) / 100, t.datas[i]});
    if (t.paradox) {
        fw::testing::writeParadoxTable(caminho, {{"Codigo", 'N'}, {"Nome", 'A', 80}, {"Valor", 'N'}, {"Data", 'D'}}, linhas,
                                       t.cabecalho);
        return;
    }
    // language drivers: 0x57 Windows ANSI, 0x02 code page 850, 0x24 860, 0x01 437; none, and a code page file, for UTF-8
    const int ldid = t.cabecalho == 850 ? 0x02 : t.cabecalho == 860 ? 0x24 : t.cabecalho == 437 ? 0x01 : t.cabecalho == 1252 ? 0x57 : 0;
    fw::testing::writeDbaseTable(caminho, {{"CODIGO", 'N', 6}, {"NOME", 'C', 80}, {"VALOR", 'N', 12, 2}, {"DATA", 'D'}}, linhas, ldid);
    if (ldid == 0) {
        QFile cpg(caminho.left(caminho.size() - 3) + QStringLiteral("cpg"));
        if (cpg.open(QIODevice::WriteOnly)) cpg.write("UTF-8");
    }
}

// What the check accepts besides the texts as written. A table whose every text's bytes read, in another code page the
// readers weigh, as clean register text (by the rule of TextoDeCadastro.h), as each text is too, holds nothing that
// tells which of the two wrote it ("JOÃO" of code page 850 is byte for byte "JOÇO" of Windows-1252, "Úrsula" is
// "érsula"): it may be read in that code page, or refused as undecided naming a text in both.
struct Ambigua {
    const char* codigo;  // the other code page
    QStringList outra;   // every name in it
};
QList<Ambigua> ambiguas(const TabelaGerada& t)
{
    QList<Ambigua> lista;
    for (const char* codigo : kLidas) {
        if (qstrcmp(codigo, codigoDe(t.escritor)) == 0) continue;
        Ambigua a{codigo, {}};
        bool todas = true, diferem = false;
        for (const QString& n : t.nomes) {
            const std::optional<QString> lido = deCodigo(encoded(n, codigoDe(t.escritor)), codigo);
            todas = todas && lido && (*lido == n || (limpo(*lido) && limpo(n)));
            if (!todas) break;
            diferem = diferem || *lido != n;
            a.outra << *lido;
        }
        if (todas && diferem) lista << a;
    }
    return lista;
}

// Whether a refusal says what is so of a text of the table: the code page it names reads a text's bytes as what it
// quotes ("não se pode saber … em X ("…") ou em Y ("…")": both clean and not the same). A table written in a code
// page the readers weigh (Windows-1252, 850, UTF-8) is read whatever its header says, unless it is undecidable; of
// one written in another, a refusal may also say "o texto está gravado em X ("…")", X reading it as written, or
// "nenhuma codificação lê o texto", quoting a reading of it.
bool verdadeira(const QString& recusa, const TabelaGerada& t)
{
    const bool pesada = t.escritor == Escritor::Dos || t.escritor == Escritor::Windows || t.escritor == Escritor::Utf8;
    const auto codigoNomeado = [](const QString& nome) -> const char* {
        return nome.contains(u"UTF-8")          ? "UTF-8"
               : nome.contains(u"850")          ? "CP850"
               : nome.contains(u"860")          ? "IBM860"
               : nome.contains(u"Windows-1252") ? "CP1252"
                                                : nullptr;
    };
    const auto lidoEm = [&](qsizetype i, const char* codigo) {
        return codigo ? deCodigo(encoded(t.nomes[i], codigoDe(t.escritor)), codigo) : std::nullopt;
    };
    const QRegularExpression citado(QStringLiteral(R"re(em ([^"]*?) \("([^"]*)"\))re"));
    QList<std::pair<const char*, QString>> citados;
    for (const QRegularExpressionMatch& m : citado.globalMatch(recusa)) citados << std::pair{codigoNomeado(m.captured(1)), m.captured(2)};
    // "o texto "…", lido em X, tem "─", que o banco de dados (Windows-1252) não pode gravar": read as written, it holds
    // a character Windows-1252 lacks (a DOS form's line)
    const QRegularExpressionMatch semLugar =
        QRegularExpression(QStringLiteral(R"re(o texto "([^"]*)", lido em (.*?), tem "(.)", que o banco de dados)re")).match(recusa);
    for (qsizetype i = 0; semLugar.hasMatch() && i < t.nomes.size(); ++i)
        if (semLugar.captured(1) == t.nomes[i] && lidoEm(i, codigoNomeado(semLugar.captured(2))) == t.nomes[i] &&
            t.nomes[i].contains(semLugar.captured(3)) && !emCodigo(semLugar.captured(3), "CP1252"))
            return true;
    for (qsizetype i = 0; i < t.nomes.size(); ++i) {
        if (recusa.contains(QStringLiteral("não se pode saber")) && citados.size() >= 2) {
            const std::optional<QString> um = lidoEm(i, citados[0].first), outro = lidoEm(i, citados[1].first);
            if (um && outro && *um == citados[0].second && *outro == citados[1].second && *um != *outro && limpo(*um) && limpo(*outro))
                return true;
        } else if (pesada) {
            continue;
        } else if (recusa.contains(QStringLiteral("o texto está gravado em")) && !citados.isEmpty()) {
            const QString& lido = citados[0].second;
            if (lidoEm(i, citados[0].first) == lido && (lido == t.nomes[i] || (limpo(lido) && limpo(t.nomes[i])))) return true;
        } else if (recusa.contains(QStringLiteral("nenhuma codificação lê o texto"))) {
            const bool cita = std::any_of(std::begin(kLidas), std::end(kLidas), [&](const char* c) {
                const std::optional<QString> lido = lidoEm(i, c);
                return lido && recusa.contains(u'"' + *lido + u'"');
            });
            if (cita) return true;
        }
    }
    return false;
}

// Every column of every row as written (or in the other reading of an undecidable table), and no row more.
QStringList violacoes(const TabelaGerada& t, const QString& caminho)
{
    QStringList erros;
    QStringList lidos;
    QList<std::optional<fw::Decimal>> valores;
    QList<QDate> datas;
    QList<std::optional<fw::Decimal>> codigos;
    try {
        auto tabela = t.paradox ? fw::files::openParadoxTable(caminho) : fw::files::openDbaseTable(caminho);
        while (tabela->next()) {
            codigos << tabela->number(0);
            lidos << tabela->text(1);
            valores << tabela->number(2);
            datas << tabela->date(3);
        }
    } catch (const fw::Error& e) {
        if (verdadeira(e.message(), t)) return {};
        return {QStringLiteral("refused: ") + e.message()};
    }
    if (lidos.size() != t.nomes.size())
        erros << QStringLiteral("%1 row(s) read of %2").arg(lidos.size()).arg(t.nomes.size());
    for (qsizetype i = 0; i < qMin(lidos.size(), t.nomes.size()); ++i) {
        if (codigos[i] != fw::Decimal(i + 1)) erros << QStringLiteral("row %1: code %2").arg(i + 1).arg(codigos[i] ? codigos[i]->toString(0) : "none");
        if (valores[i] != fw::Decimal::fromCents(t.centavos[i]))
            erros << QStringLiteral("row %1: value %2, written %3").arg(i + 1).arg(valores[i] ? valores[i]->toString(2) : "none",
                                                                             fw::Decimal::fromCents(t.centavos[i]).toString(2));
        if (datas[i] != t.datas[i]) erros << QStringLiteral("row %1: date %2").arg(i + 1).arg(datas[i].toString(Qt::ISODate));
    }
    // the names: all as written, or all in the other reading of an undecidable table
    const QList<Ambigua> outras = ambiguas(t);
    const bool outraLeitura = std::any_of(outras.begin(), outras.end(), [&](const Ambigua& a) { return lidos == a.outra.mid(0, lidos.size()); });
    if (lidos != t.nomes.mid(0, lidos.size()) && !outraLeitura)
        for (qsizetype i = 0; i < qMin(lidos.size(), t.nomes.size()); ++i)
            if (lidos[i] != t.nomes[i]) {
                erros << QStringLiteral("row %1: name \"%2\", written \"%3\"").arg(i + 1).arg(lidos[i], t.nomes[i]);
                break;
            }
    return erros;
}

// ---- UTF-16 texts

struct TextoUtf16 {
    QStringList linhas;
    bool little = true, marca = true, crlf = true;
};

QByteArray bytesDe(const TextoUtf16& t)
{
    QStringEncoder encoder(t.little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           t.marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(t.linhas.join(t.crlf ? "\r\n" : "\n") + (t.crlf ? "\r\n" : "\n"));
}

class LeituraGeradaTabelas : public ::testing::Test {
protected:
    QTemporaryDir pasta;
};

TEST_F(LeituraGeradaTabelas, ATableWhoseHeaderNamesAnyCodePageIsReadAsItsTextsWereWritten)
{
    rc::detail::checkGTest([this] {
        const TabelaGerada t = geraTabela();
        const QString caminho = pasta.filePath(t.paradox ? QStringLiteral("Gerada.DB") : QStringLiteral("GERADA.dbf"));
        QFile::remove(pasta.filePath(QStringLiteral("GERADA.cpg")));
        escreve(t, caminho);
        const QStringList erros = violacoes(t, caminho);
        if (!erros.isEmpty()) RC_FAIL(t.descreve() + ": " + erros.join("; ").toStdString());
    });
}

// A UTF-16 text, marked or not, in either byte order: read line by line as its characters by a reader that takes
// UTF-16; refused as UTF-16 (never as a text with NULs) by one that does not.
TEST_F(LeituraGeradaTabelas, AUtf16TextMarkedOrNotIsReadAsItsCharactersOrRefusedAsUtf16)
{
    rc::detail::checkGTest([this] {
        TextoUtf16 t;
        const int n = *rc::gen::inRange(1, 200);
        for (int i = 0; i < n; ++i) {
            QString linha = QString::number(*rc::gen::inRange(0, 1'000'000)).rightJustified(8, u'0') + nome("UTF-8", false);
            if (*rc::gen::weightedElement<int>({{9, 0}, {1, 1}}) == 1) linha += QStringLiteral(" – ") + nome("UTF-8", false);  // a dash
            t.linhas << linha;
        }
        t.little = *rc::gen::arbitrary<bool>();
        t.marca = *rc::gen::arbitrary<bool>();
        t.crlf = *rc::gen::arbitrary<bool>();
        const QString caminho = pasta.filePath(QStringLiteral("DEBITOS.TXT"));
        {
            QFile f(caminho);
            RC_ASSERT(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytesDe(t));
        }
        const std::string qual = std::string(t.little ? "little" : "big") + (t.marca ? ", marked" : ", unmarked");
        QStringList lidas;
        try {
            fw::files::LineReader leitor(caminho, fw::files::LineReader::defaultMaxLineBytes, -1, fw::files::LineReader::Utf16::Read);
            while (leitor.next()) lidas << leitor.line();
        } catch (const fw::Error& e) {
            RC_FAIL(qual + ": refused: " + e.message().toStdString());
        }
        if (lidas != t.linhas) RC_FAIL(qual + ": read \"" + lidas.value(0).toStdString() + "\", written \"" + t.linhas.value(0).toStdString() + "\"");
        try {
            fw::files::LineReader leitor(caminho);
            while (leitor.next()) {}
            RC_FAIL(qual + ": read as another encoding");
        } catch (const fw::files::Utf16Text& e) {
            if (!e.message().contains(QStringLiteral("UTF-16")) || e.message().contains(QStringLiteral("NUL")))
                RC_FAIL(qual + ": " + e.message().toStdString());
        } catch (const fw::Error& e) {
            RC_FAIL(qual + ": refused, not as UTF-16: " + e.message().toStdString());
        }
    });
}

}  // namespace
