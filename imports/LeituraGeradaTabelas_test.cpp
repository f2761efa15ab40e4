// The readers of legacy tables (dBASE, Paradox) and of UTF-16 texts, tried on files generated as their real writers
// leave them: a DOS program's code page 850, a Windows program's Windows-1252, UTF-8, each under a header that names
// its own code page or another (a table re-stamped by a later program); UTF-16 in either byte order, with Notepad's
// mark or, as some exporters write it, without. Every column of every row is read as it was written, or the file is
// refused naming what was done to it.
//
// The texts are encoded by the system's iconv, from the code pages' standards, never by the code under test; what
// the check accepts besides the text as written is declared below, each with its reason.
//
// A CI run tries each property on the readers' fixed seed (the one LeituraGerada_test.cpp sets); RC_PARAMS in the
// environment replaces it.
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "framework/files/TableFile.h"
#include "framework/testing/LegacyFiles.h"
#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iconv.h>
#include <rapidcheck/gtest.h>

namespace {

const bool kParametros = [] {
    if (!qEnvironmentVariableIsSet("RC_PARAMS")) qputenv("RC_PARAMS", "seed=143 max_success=400");
    return true;
}();

// ---- the texts, as their writers encode them

// Words of owners' and streets' names, every accent Portuguese writes, and words whose only accent is one a code
// page shares with another ("JOÃO").
const QStringList kPalavras{
    "JOSÉ", "DA", "CONCEIÇÃO", "SÃO", "JOÃO", "PADARIA", "LTDA", "ANTÔNIO", "ARAÚJO", "RUA", "VITÓRIA", "ÁGUA",
    "BRANCA", "LUÍS", "CAMÕES", "MARIA", "GLÓRIA", "ÂNGELO", "INÊS", "ÀS", "FLORES", "GONÇALVES", "MÃE", "ÓRFÃOS",
    "CÔNEGO", "ESPERANÇA", "LINGÜIÇA", "FÁTIMA", "ÚRSULA", "IRMÃ", "SILVA", "DOS", "123", "1º", "2ª", "Nº"};

// `text` in the code page `codePage` ("CP850", "CP1252", "UTF-8"), as a program writing in it stores it.
QByteArray encoded(const QString& text, const char* codePage)
{
    iconv_t converter = iconv_open(codePage, "UTF-8");
    if (converter == iconv_t(-1)) throw std::runtime_error("iconv");
    QByteArray in = text.toUtf8(), out(in.size() * 4 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = size_t(in.size()), room = size_t(out.size());
    const size_t done = iconv(converter, &from, &left, &to, &room);
    iconv_close(converter);
    if (done == size_t(-1)) throw std::runtime_error("iconv: a character the code page lacks");
    out.truncate(out.size() - qsizetype(room));
    return out;
}

// The bytes as a program of `codePage` would show them.
QString decoded(const QByteArray& bytes, const char* codePage)
{
    iconv_t converter = iconv_open("UTF-8", codePage);
    QByteArray in = bytes, out(in.size() * 4 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t left = size_t(in.size()), room = size_t(out.size());
    const size_t done = iconv(converter, &from, &left, &to, &room);
    iconv_close(converter);
    if (done == size_t(-1)) return {};
    out.truncate(out.size() - qsizetype(room));
    return QString::fromUtf8(out);
}

QString nome()
{
    const int palavras = *rc::gen::inRange(1, 5);
    const bool titulo = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}}) == 1;  // "José da Conceição"
    QStringList l;
    for (int i = 0; i < palavras; ++i) {
        QString p = kPalavras[*rc::gen::inRange<qsizetype>(0, kPalavras.size())];
        if (titulo) p = p.left(1) + p.mid(1).toLower();
        l << p;
    }
    return l.join(u' ');
}

// ---- the tables

enum class Escritor { Dos, Windows, Utf8 };

const char* codigoDe(Escritor e)
{
    switch (e) {
    case Escritor::Dos: return "CP850";
    case Escritor::Windows: return "CP1252";
    case Escritor::Utf8: break;
    }
    return "UTF-8";
}

struct TabelaGerada {
    bool paradox = false;
    Escritor escritor = Escritor::Windows;
    int cabecalho = 1252;  // the code page its header names: 1252, 850, or 65001 (a dBASE table's .cpg "UTF-8")
    QStringList nomes;
    QList<qint64> centavos;
    QList<QDate> datas;

    std::string descreve() const
    {
        return QStringLiteral("%1 written %2, its header %3, %4 row(s)")
            .arg(paradox ? "Paradox" : "dBASE", codigoDe(escritor))
            .arg(cabecalho)
            .arg(nomes.size())
            .toStdString();
    }
};

TabelaGerada geraTabela()
{
    TabelaGerada t;
    t.paradox = *rc::gen::arbitrary<bool>();
    t.escritor = *rc::gen::element(Escritor::Dos, Escritor::Windows, Escritor::Utf8);
    switch (t.escritor) {
    case Escritor::Dos: t.cabecalho = *rc::gen::element(850, 1252); break;
    case Escritor::Windows: t.cabecalho = *rc::gen::element(1252, 850); break;
    case Escritor::Utf8: t.cabecalho = t.paradox ? 1252 : *rc::gen::element(1252, 65001); break;
    }
    const int linhas = *rc::gen::inRange(1, 31);
    for (int i = 0; i < linhas; ++i) {
        t.nomes << nome();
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
    // language drivers: 0x57 Windows ANSI, 0x02 code page 850; none, and a code page file, for UTF-8
    const int ldid = t.cabecalho == 850 ? 0x02 : t.cabecalho == 1252 ? 0x57 : 0;
    fw::testing::writeDbaseTable(caminho, {{"CODIGO", 'N', 6}, {"NOME", 'C', 80}, {"VALOR", 'N', 12, 2}, {"DATA", 'D'}}, linhas, ldid);
    if (ldid == 0) {
        QFile cpg(caminho.left(caminho.size() - 3) + QStringLiteral("cpg"));
        if (cpg.open(QIODevice::WriteOnly)) cpg.write("UTF-8");
    }
}

// What the check accepts besides the texts as written, each with its reason. A table written in code page 850 or
// Windows-1252 whose every byte past ASCII is one of these reads as Portuguese in both code pages, so nothing in it
// tells which one wrote it (its header's byte may lie: that is what is tried here):
// - 0xC7 anywhere: "Ã" in code page 850, "Ç" in Windows-1252 ("JOÃO" of a DOS program is "JOÇO" of a Windows one, as
//   "POÇO" is a word). The table may be read in either, or refused as undecided;
// - 0xE9, 0xE0 or 0xE2 beginning a word before small letters: "Ú", "Ó", "Ô" in code page 850, "é", "à", "â" in
//   Windows-1252, with which words begin too ("Úrsula" and "érsula", as "é", "à", "âmbito"). The table may be refused
//   as undecided.
// Undecided: refused naming a text both as written and in the other code page.
struct Ambigua {
    QStringList outra;        // every name in the other code page
    bool outraAceita = false; // read in it is accepted too
};
std::optional<Ambigua> ambigua(const TabelaGerada& t)
{
    if (t.escritor == Escritor::Utf8) return std::nullopt;
    bool algum = false, soC7 = true;
    for (const QString& n : t.nomes) {
        const QByteArray b = encoded(n, codigoDe(t.escritor));
        for (qsizetype i = 0; i < b.size(); ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            if (c < 0x80) continue;
            algum = true;
            if (c == 0xC7) continue;
            const bool iniciaPalavra = (i == 0 || b[i - 1] == ' ') && i + 1 < b.size() && b[i + 1] >= 'a' && b[i + 1] <= 'z';
            if (!iniciaPalavra || (c != 0xE9 && c != 0xE0 && c != 0xE2)) return std::nullopt;
            soC7 = false;
        }
    }
    if (!algum) return std::nullopt;
    Ambigua a;
    const char* outro = t.escritor == Escritor::Dos ? "CP1252" : "CP850";
    for (const QString& n : t.nomes) a.outra << decoded(encoded(n, codigoDe(t.escritor)), outro);
    a.outraAceita = soC7;
    return a;
}

// Whether a refusal says that a text cannot be told apart, naming it as written and in the other code page.
bool indecisa(const QString& recusa, const TabelaGerada& t, const Ambigua& a)
{
    if (!recusa.contains(QStringLiteral("não se pode saber"))) return false;
    for (qsizetype i = 0; i < t.nomes.size(); ++i)
        if (t.nomes[i] != a.outra[i] && recusa.contains(u'"' + t.nomes[i] + u'"') && recusa.contains(u'"' + a.outra[i] + u'"'))
            return true;
    return false;
}

// Every column of every row as written (or in the declared other reading), and no row more.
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
        const std::optional<Ambigua> a = ambigua(t);
        if (a && indecisa(e.message(), t, *a)) return {};
        return {QStringLiteral("refused: ") + e.message()};
    }
    if (lidos.size() != t.nomes.size())
        erros << QStringLiteral("%1 row(s) read of %2").arg(lidos.size()).arg(t.nomes.size());
    const std::optional<Ambigua> a = ambigua(t);
    const QStringList outra = a && a->outraAceita ? a->outra : QStringList();
    for (qsizetype i = 0; i < qMin(lidos.size(), t.nomes.size()); ++i) {
        if (codigos[i] != fw::Decimal(i + 1)) erros << QStringLiteral("row %1: code %2").arg(i + 1).arg(codigos[i] ? codigos[i]->toString(0) : "none");
        if (valores[i] != fw::Decimal::fromCents(t.centavos[i]))
            erros << QStringLiteral("row %1: value %2, written %3").arg(i + 1).arg(valores[i] ? valores[i]->toString(2) : "none",
                                                                             fw::Decimal::fromCents(t.centavos[i]).toString(2));
        if (datas[i] != t.datas[i]) erros << QStringLiteral("row %1: date %2").arg(i + 1).arg(datas[i].toString(Qt::ISODate));
    }
    // the names: all as written, or all in the declared other reading
    const QStringList escritos = t.nomes.mid(0, lidos.size());
    if (lidos != escritos && (outra.isEmpty() || lidos != outra.mid(0, lidos.size())))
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
            QString linha = QString::number(*rc::gen::inRange(0, 1'000'000)).rightJustified(8, u'0') + nome();
            if (*rc::gen::weightedElement<int>({{9, 0}, {1, 1}}) == 1) linha += QStringLiteral(" – ") + nome();  // a dash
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
