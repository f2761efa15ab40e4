#pragma once
// Test support for the readers of the older system's fixed-width files: registers generated as real ones are, the
// bytes of a file that holds one as real writers leave it, and the invariant every reading of it must hold.
#include "framework/money/Decimal.h"
#include "framework/text/Win1252.h"  // for the tables of files that include this, not for what it generates
#include "imports/LinhasImportacaoEspecial.h"
#include "imports/testing/LinhaFixa.h"
#include "imports/testing/TextoDeCadastro.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace imports::testing {

// How a line's characters became bytes: as Windows programs, UTF-8 ones, DOS ones (code page 850, the Portuguese 860,
// the first PCs' 437) and the Mac's own wrote them.
enum class Codificacao { Windows1252, Utf8, Cp850, Cp860, Cp437, MacRoman };

// How a line ends before its break: at its record's last column, padded with blanks past it as the file's other
// lines are, or without its trailing blanks (an editor trimmed them).
enum class Forma { Inteira, Preenchida, Aparada };

// What a section must store of a field of a line.
struct Esperado {
    enum class Tipo {
        Texto,     // the characters, its blanks on the right left out (the database pads the column)
        Inteiro,   // a whole number
        Digitos,   // the digits of a masked number (CPF, CNPJ, CEP)
        Dinheiro,  // an amount in cents
        Data,      // a date; a null date for none
    };
    QString coluna;
    Tipo tipo;
    QVariant valor;
};

// A row a section must write from a line: the columns it must hold as the register holds them.
struct LinhaEsperada {
    SecaoEspecial secao;
    int linha;  // of the register, from 1
    QList<Esperado> campos;
};

// One line of a generated register and what happened to it on its way into the file.
struct LinhaGerada {
    QString registro;   // as the register holds it, every field at its columns, blanks to its record's end
    int fim = 0;        // its record's last column
    QList<std::pair<int, int>> textos;  // the text fields: first column and width
    QStringList duvidosos;  // fields a refusal may name: a value real files write that no layout foresaw
    bool tabNoCampo = false;  // the register holds a tab as a character of a text
    bool torta = false;       // the register holds an old register's bend ("JOSÃ©") as written
    bool tortaColada = false; // ... with a word of small letters typed right after it ("MÃ£Erua")
    // the writing
    Codificacao codificacao = Codificacao::Windows1252;
    bool decomposta = false;    // of UTF-8, each accent a character apart after its letter, as a Mac writes it
    bool regravada = false;     // saved again in another encoding than the file's
    Forma forma = Forma::Inteira;
    bool tabsDoEditor = false;  // an editor put tabs for its blanks, at stops of 8
    bool nul = false;           // NUL bytes pad a text or the line in place of blanks
    bool branca = false;        // a blank line between records: no record, only blanks (or nothing)
    int cortadaEm = -1;         // the copy of the file stopped after this many of the line's bytes (the last line)
    bool corteNoCaractere = false;  // ... inside a character of several bytes
};

// A file of one of the older system's kinds, as generated and written.
struct ArquivoGerado {
    QString nome;                 // "TABLOG_QZ.TXT"
    QList<SecaoEspecial> secoes;  // the sections that read it, in the order they run
    int largura = 0;              // the width an exporter pads its lines to (Forma::Preenchida)
    QList<LinhaGerada> linhas;
    QList<LinhaEsperada> esperadas;
    bool marca = false;            // the UTF-8 byte-order mark before the text
    QByteArray quebra = "\r\n";   // the line break
    bool quebraNoFim = true;      // after the last line
    bool ctrlZ = false;           // the end-of-file mark after the text
};

namespace gerado {

// The code page's name in the standards' tables, as iconv knows it.
inline const char* nomeIconv(Codificacao c)
{
    switch (c) {
    case Codificacao::Windows1252: return "CP1252";
    case Codificacao::Utf8: break;
    case Codificacao::Cp850: return "CP850";
    case Codificacao::Cp860: return "IBM860";
    case Codificacao::Cp437: return "IBM437";
    case Codificacao::MacRoman: return "MACINTOSH";
    }
    return "UTF-8";
}

// The readings the readers store a line in.
inline bool lidaPelosLeitores(Codificacao c)
{
    return c == Codificacao::Windows1252 || c == Codificacao::Utf8;
}

inline bool cabeEm(const QString& texto, Codificacao c)
{
    return emCodigo(texto, nomeIconv(c)).has_value();
}

inline QByteArray codificada(const QString& texto, Codificacao c, bool decomposta = false)
{
    if (c == Codificacao::Utf8) return (decomposta ? texto.normalized(QString::NormalizationForm_D) : texto).toUtf8();
    return emCodigo(texto, nomeIconv(c)).value_or(QByteArray());
}

inline QByteArray emCp850(const QString& texto)
{
    return codificada(texto, Codificacao::Cp850);
}

inline bool ascii(QStringView texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An editor's tabs for blanks: each run of two blanks or more that ends at a stop of 8 columns becomes a tab.
inline QString comTabsDoEditor(const QString& linha)
{
    QString saida;
    qsizetype i = 0;
    for (; i + 8 <= linha.size(); i += 8) {
        const QStringView trecho = QStringView(linha).mid(i, 8);
        qsizetype brancos = 0;
        while (brancos < 8 && trecho[7 - brancos] == u' ') ++brancos;
        if (brancos >= 2) saida += trecho.first(8 - brancos).toString() + QLatin1Char('\t');
        else saida += trecho;
    }
    return saida + linha.mid(i);
}

inline QString semBrancosNoFim(QString linha)
{
    while (linha.endsWith(u' ')) linha.chop(1);
    return linha;
}

// The line's characters as they go into the file, before their encoding.
inline QString escrita(const ArquivoGerado& a, const LinhaGerada& l)
{
    QString linha = l.registro;
    switch (l.forma) {
    case Forma::Inteira: break;
    case Forma::Preenchida: linha = LinhaFixa().em(1, linha).ate(qMax(a.largura, l.fim)); break;
    case Forma::Aparada: linha = semBrancosNoFim(linha); break;
    }
    if (l.nul) {
        // the blanks after the first text, or else those past the record, are NULs
        qsizetype de = l.fim, ate = linha.size();
        if (!l.textos.isEmpty()) {
            const auto [coluna, largura] = l.textos.first();
            ate = qMin<qsizetype>(linha.size(), coluna - 1 + largura);
            de = ate;
            while (de > coluna - 1 && linha[de - 1] == u' ') --de;
        }
        for (qsizetype i = de; i < ate; ++i)
            if (linha[i] == u' ') linha[i] = QChar(0);
    }
    if (l.tabsDoEditor) linha = comTabsDoEditor(linha);
    return linha;
}

// The line's bytes as its writer wrote them, whole.
inline QByteArray bytesEscritos(const ArquivoGerado& a, const LinhaGerada& l)
{
    return codificada(escrita(a, l), l.codificacao, l.decomposta);
}

// The line's bytes in the file: of a line the copy cut short, those before the cut.
inline QByteArray bytesDaLinha(const ArquivoGerado& a, const LinhaGerada& l)
{
    return l.cortadaEm >= 0 ? bytesEscritos(a, l).left(l.cortadaEm) : bytesEscritos(a, l);
}

inline QByteArray bytes(const ArquivoGerado& a)
{
    QByteArray b = a.marca ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < a.linhas.size(); ++i) {
        const LinhaGerada& l = a.linhas[i];
        b += bytesDaLinha(a, l);
        if (l.cortadaEm >= 0) return b;  // nothing after it
        if (i + 1 < a.linhas.size() || a.quebraNoFim) b += a.quebra;
    }
    if (a.ctrlZ) b += '\x1A';
    return b;
}

// Whether the line's bytes hold anything past ASCII: of a line the copy cut short, those before the cut.
inline bool alemDoAscii(const ArquivoGerado& a, const LinhaGerada& l)
{
    const QByteArray b = bytesDaLinha(a, l);
    return std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Where a tab a text holds shows itself: its line exactly its record's width, which the tab taken for blanks would
// widen. On a line trimmed, padded past its record or cut short by the copy nothing may show where the fields after
// it begin.
inline bool tabSemSinal(const LinhaGerada& l)
{
    return l.tabNoCampo && (l.forma != Forma::Inteira || l.cortadaEm >= 0);
}

// A register written whole in one encoding, Windows-1252 or UTF-8, as its writer left it (line breaks, blanks
// trimmed or padded, the end-of-file mark, a tab a text holds where its line shows it): no reading may refuse it.
inline bool sempreLido(const ArquivoGerado& a)
{
    QList<Codificacao> usadas;
    for (const LinhaGerada& l : a.linhas) {
        if (l.tabsDoEditor || l.nul || l.torta || !lidaPelosLeitores(l.codificacao) || tabSemSinal(l) || l.cortadaEm >= 0)
            return false;
        if (alemDoAscii(a, l) && !usadas.contains(l.codificacao)) usadas << l.codificacao;
    }
    if (usadas.size() > 1) return false;
    return !(a.marca && usadas == QList<Codificacao>{Codificacao::Windows1252});
}

// What the line's bytes show in the code page iconv names `codigo` (its first line's mark left out); nothing when a
// byte is none of it.
inline std::optional<QString> lidaEm(const ArquivoGerado& a, const LinhaGerada& l, const char* codigo)
{
    return deCodigo(bytesDaLinha(a, l), codigo);
}

// What the line is, as its writer wrote it: its bytes read in their own code page.
inline QString propria(const ArquivoGerado& a, const LinhaGerada& l)
{
    return lidaEm(a, l, nomeIconv(l.codificacao)).value_or(QString());
}

// Whether the line's bytes read in `codigo` are what the line is, or a register's clean text as the line is too: the
// bytes of two clean texts, no reader can know which was written.
inline bool lidaComoE(const ArquivoGerado& a, const LinhaGerada& l, const char* codigo)
{
    const std::optional<QString> lida = lidaEm(a, l, codigo);
    if (!lida) return false;
    const QString verdade = propria(a, l);
    return *lida == verdade || (limpo(*lida) && limpo(verdade));
}

// What a reader may store of a text of the line besides the text: its reading in Windows-1252 or UTF-8 where the
// line's bytes are, in that reading, a register's clean text, as the line is too.
inline QStringList outrasLeituras(const ArquivoGerado& a, const LinhaGerada& l, const QString& texto)
{
    QStringList outras;
    const QString verdade = propria(a, l);
    if (texto.isEmpty() || ascii(texto) || !limpo(verdade)) return outras;
    for (const Codificacao c : {Codificacao::Windows1252, Codificacao::Utf8}) {
        if (c == l.codificacao) continue;
        const std::optional<QString> linha = lidaEm(a, l, nomeIconv(c));
        if (!linha || *linha == verdade || !limpo(*linha)) continue;
        if (const std::optional<QString> lido = deCodigo(codificada(texto, l.codificacao), nomeIconv(c)); lido && *lido != texto)
            outras << *lido;
    }
    return outras;
}

// What the section stored of a field differs from what the register holds; empty when it is the same or one of the
// `outras` readings of its line's bytes.
inline QString diferenca(const Esperado& e, const QVariant& gravado, const QStringList& outras = {})
{
    const auto mostra = [](const QVariant& v) {
        QString t = v.typeId() == qMetaTypeId<fw::Decimal>() ? v.value<fw::Decimal>().toString(2) : v.toString();
        t.replace(QChar(0), QStringLiteral("\\0")).replace(u'\t', QStringLiteral("\\t"));
        return QStringLiteral("\"%1\"").arg(t);
    };
    bool igual = false;
    switch (e.tipo) {
    case Esperado::Tipo::Texto: {
        const QString texto = semBrancosNoFim(gravado.toString());
        igual = texto == semBrancosNoFim(e.valor.toString()) ||
                std::any_of(outras.begin(), outras.end(), [&](const QString& o) { return texto == semBrancosNoFim(o); });
        break;
    }
    case Esperado::Tipo::Inteiro: igual = gravado.toString() == e.valor.toString(); break;
    case Esperado::Tipo::Digitos: {
        QString digitos;
        for (const QChar c : gravado.toString())
            if (c.isDigit()) digitos += c;
        igual = digitos == e.valor.toString();
        break;
    }
    case Esperado::Tipo::Dinheiro:  // as the reader hands it over, or as the database gives it back in text
        igual = gravado.typeId() == qMetaTypeId<fw::Decimal>() ? gravado.value<fw::Decimal>() == e.valor.value<fw::Decimal>()
                                                               : gravado.toString() == e.valor.value<fw::Decimal>().toString(2);
        break;
    case Esperado::Tipo::Data: igual = gravado.toDate() == e.valor.toDate(); break;
    }
    if (igual) return {};
    return QStringLiteral("%1 gravado %2, o registro tem %3").arg(e.coluna, mostra(gravado), mostra(e.valor));
}

// Whether the copy stopped the line, the file's others UTF-8 or ASCII, just after what UTF-8 takes for the first
// bytes of a character (a lead byte, 0xC2 to 0xF4, and fewer continuations, 0x80 to 0xBF, than it announces): byte for
// byte a UTF-8 file cut inside a character, whatever wrote that byte ("JOÃ" of code page 850 ends in 0xC7).
inline bool terminaComoUtf8Cortado(const ArquivoGerado& a, const LinhaGerada& l)
{
    if (l.cortadaEm < 0) return false;
    for (const LinhaGerada& outra : a.linhas)
        if (&outra != &l && alemDoAscii(a, outra) && outra.codificacao != Codificacao::Utf8) return false;
    const QByteArray b = bytesDaLinha(a, l);
    int continuacoes = 0;
    qsizetype i = b.size();
    while (i > 0 && continuacoes < 3 && (static_cast<unsigned char>(b[i - 1]) & 0xC0) == 0x80) --i, ++continuacoes;
    if (i == 0) return false;
    const auto lider = static_cast<unsigned char>(b[i - 1]);
    const int pede = lider >= 0xF0 && lider <= 0xF4 ? 3 : lider >= 0xE0 && lider <= 0xEF ? 2 : lider >= 0xC2 && lider <= 0xDF ? 1 : 0;
    return continuacoes < pede;
}

// Whether the copy cut a line holding an old register's bend where the bytes it kept are UTF-8 text: the capitals
// after the bend's accent that show it ("SÃ£O") cut off, what is left ("SÃ£") is, byte for byte, a UTF-8 "Sã".
inline bool tortaCortadaEmUtf8(const ArquivoGerado& a, const LinhaGerada& l)
{
    if (!l.torta || l.cortadaEm < 0) return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)utf8.decode(bytesDaLinha(a, l));
    return !utf8.hasError();
}

// The code page a clerk's message names, as iconv knows it ("code page 850 (a do DOS)" is "CP850"); null for none.
inline const char* codigoNomeado(QStringView nome)
{
    if (nome.contains(u"UTF-8")) return "UTF-8";
    if (nome.contains(u"Windows-1252")) return "CP1252";
    if (nome.contains(u"850")) return "CP850";
    if (nome.contains(u"860")) return "IBM860";
    if (nome.contains(u"437")) return "IBM437";
    if (nome.contains(u"Mac")) return "MACINTOSH";
    return nullptr;
}

// Why a refusal is untrue of the file; empty when what it says is so. It names the file and a line of it, and what
// it says of that line is what happened to it: an encoding it names for the line reads the line's bytes as the
// register's text (or as clean text, as that is: two such readings no reader can tell apart).
inline QString falsidade(const ArquivoGerado& a, const QString& mensagem)
{
    if (!mensagem.contains(a.nome)) return QStringLiteral("não nomeia o arquivo");
    // the line the reason names: the last one the message names (the window names the row it was reading first)
    int n = 0;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("linha (\\d+)")).globalMatch(mensagem)) {
        n = m.captured(1).toInt();
        if (n < 1 || n > a.linhas.size()) return QStringLiteral("nomeia a linha %1 de %2").arg(n).arg(a.linhas.size());
    }
    if (n == 0) return QStringLiteral("não nomeia a linha");
    const LinhaGerada& l = a.linhas[n - 1];
    const bool alem = alemDoAscii(a, l);
    // a copy cut inside a character is told so, naming the last line, and nothing else is true of the file
    const bool cortadaNoCaractere = std::any_of(a.linhas.begin(), a.linhas.end(), [](const LinhaGerada& k) { return k.corteNoCaractere; });
    if (mensagem.contains(QStringLiteral("termina no meio de um caractere")))
        return l.corteNoCaractere || terminaComoUtf8Cortado(a, l)
                   ? QString()
                   : QStringLiteral("diz cortada no meio de um caractere a linha %1, que não está").arg(n);
    // (what the file's encoding is, told of a file cut inside a character, is untrue: it is cut)
    const bool daCodificacao = mensagem.contains(QStringLiteral("codificaç")) || mensagem.contains(QStringLiteral("não se pode saber se a linha")) ||
                               mensagem.contains(QStringLiteral("não é um caractere de Windows-1252"));
    const bool tudoUtf8 = std::all_of(a.linhas.begin(), a.linhas.end(), [&](const LinhaGerada& k) {
        return !alemDoAscii(a, k) || k.codificacao == Codificacao::Utf8;
    });
    if (cortadaNoCaractere && tudoUtf8 && daCodificacao)
        return QStringLiteral("não diz que a cópia do arquivo parou no meio de um caractere");
    const auto outrasEm = [&](Codificacao c) {
        for (const LinhaGerada& outra : a.linhas)
            if (&outra != &l && alemDoAscii(a, outra) && !lidaComoE(a, outra, nomeIconv(c))) return false;
        return true;
    };
    const auto naLinha = [&](bool verdade, const QString& porque) { return verdade ? QString() : porque.arg(n); };
    // a line of an encoding neither Windows-1252 nor UTF-8 reads clean: damaged, or of one the readers do not store
    const auto limpaEm = [&](const LinhaGerada& k, const char* codigo) {
        const std::optional<QString> lida = lidaEm(a, k, codigo);
        return lida && limpo(*lida);
    };
    const auto deOutra = [&](const LinhaGerada& k) {
        return !lidaPelosLeitores(k.codificacao) || (!limpaEm(k, "CP1252") && !limpaEm(k, "UTF-8"));
    };
    if (mensagem.contains(QStringLiteral("não é um arquivo de texto")))
        return QStringLiteral("diz que o arquivo não é texto");
    if (mensagem.contains(QStringLiteral("está gravado em UTF-8")))
        return naLinha(((alem && lidaComoE(a, l, "UTF-8")) || (n == 1 && a.marca)) && outrasEm(Codificacao::Utf8),
                       QStringLiteral("diz o arquivo em UTF-8 pela linha %1, que não está"));
    if (mensagem.contains(QStringLiteral("marca de um texto UTF-8 (BOM)")))
        return naLinha(a.marca && n == 1 && alem && lidaComoE(a, l, "CP1252"),
                       QStringLiteral("diz a linha %1 em Windows-1252 depois da marca"));
    if (mensagem.contains(QStringLiteral("não é um caractere de Windows-1252 nem faz parte de um texto UTF-8")))
        return naLinha(!lidaPelosLeitores(l.codificacao), QStringLiteral("diz a linha %1 de outra codificação"));
    // "lida na codificação do DOS (code page 850), …", "… do DOS em português (code page 860)": the line is of that
    // code page
    if (const QRegularExpressionMatch dos = QRegularExpression(QStringLiteral("lida na codificação do DOS(?: em português)? \\((code page \\d+)\\)")).match(mensagem);
        dos.hasMatch())
        return naLinha(lidaComoE(a, l, codigoNomeado(dos.captured(1))), QStringLiteral("diz a linha %1 de uma codificação do DOS que não é a sua"));
    if (mensagem.contains(QRegularExpression(QStringLiteral("mistura (duas|três) codificações")))) {
        // "a linha 5 está gravada em Windows-1252 (ANSI), as outras em UTF-8", "as linhas 2, 3 estão gravadas em
        // UTF-8, a linha 1 em Windows-1252 (ANSI) e a linha 4 em outra codificação": each line named is in the
        // encoding said, and so is every other line beyond ASCII where "as outras" says one
        QList<int> nomeadas;
        bool verdade = true;
        const QRegularExpression linhasEm(QStringLiteral(
            "(?:a linha|as linhas) ([0-9][0-9, …]*?)(?:, antes dela,| está gravada| estão gravadas)? em (UTF-8|Windows-1252|outra codificação)"));
        const auto em = [&](const LinhaGerada& k, const QString& nome) {
            return nome == u"outra codificação" ? deOutra(k) : lidaComoE(a, k, codigoNomeado(nome));
        };
        QList<std::pair<int, QString>> reticencias;  // "3, 5, …": more lines after the last one named, of that encoding
        for (const QRegularExpressionMatch& m : linhasEm.globalMatch(mensagem)) {
            for (const QString& numero : m.captured(1).split(QStringLiteral(", "))) {
                if (numero == u"…") {
                    reticencias << std::pair{nomeadas.isEmpty() ? 0 : nomeadas.last(), m.captured(2)};
                    continue;
                }
                const int k = numero.toInt();
                if (k < 1 || k > a.linhas.size()) return QStringLiteral("nomeia a linha %1 de %2").arg(k).arg(a.linhas.size());
                const LinhaGerada& nomeada = a.linhas[k - 1];
                // (the first line of a file opening with the UTF-8 mark holds UTF-8, the mark; an old register's bend
                // of a capitalized word, a word of small letters typed right after it, is byte for byte UTF-8 text of
                // a capitalized word and another: "MÃ£Erua" of "Mãe" reads "MãErua", and no case of its letters tells
                // the bend, which its word's capitals alone show)
                const bool utf8 = m.captured(2) == u"UTF-8";
                verdade = verdade && ((alemDoAscii(a, nomeada) && em(nomeada, m.captured(2))) || (k == 1 && a.marca && utf8) ||
                                      ((nomeada.tortaColada || tortaCortadaEmUtf8(a, nomeada)) && utf8));
                nomeadas << k;
            }
        }
        const QRegularExpressionMatch outras = QRegularExpression(QStringLiteral("as outras em (UTF-8|Windows-1252)")).match(mensagem);
        for (qsizetype k = 0; outras.hasMatch() && k < a.linhas.size(); ++k)
            if (!nomeadas.contains(int(k + 1)) && alemDoAscii(a, a.linhas[k]))
                verdade = verdade && (em(a.linhas[k], outras.captured(1)) ||
                                      std::any_of(reticencias.begin(), reticencias.end(), [&](const auto& r) {
                                          return k + 1 > r.first && em(a.linhas[k], r.second);
                                      }));
        return naLinha(verdade && (nomeadas.contains(n) || outras.hasMatch()),
                       QStringLiteral("diz as linhas em codificações que não têm (linha %1)"));
    }
    // a line no encoding reads as a register's text: true only of a line bent, of an encoding the readers do not read
    // (a Mac's, code page 860 or 437), or that no reading of Windows-1252, UTF-8 or code page 850 makes clean
    if (mensagem.contains(QStringLiteral("nenhuma codificação lê a linha"))) {
        const bool semLeituraLimpa = !limpaEm(l, "CP1252") && !limpaEm(l, "UTF-8") && !limpaEm(l, "CP850");
        const bool naoLida = l.codificacao == Codificacao::Cp860 || l.codificacao == Codificacao::Cp437 || l.codificacao == Codificacao::MacRoman;
        return naLinha(alem && (l.torta || naoLida || semLeituraLimpa), QStringLiteral("diz sem leitura a linha %1, que uma codificação lê limpa"));
    }
    if (mensagem.contains(QStringLiteral("não se pode saber se a linha está gravada"))) {
        // the two readings named: of an old register's bend, its own among them; else both clean, and not the same
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("não se pode saber se a linha está gravada em (.*?)(?:, como as outras,)? ou em (.*?):")).match(mensagem);
        const char* um = codigoNomeado(m.captured(1));
        const char* outro = codigoNomeado(m.captured(2));
        if (l.torta)
            return naLinha(alem && (qstrcmp(um, nomeIconv(l.codificacao)) == 0 || qstrcmp(outro, nomeIconv(l.codificacao)) == 0),
                           QStringLiteral("diz indecisa a codificação da linha %1 sem nomear a sua"));
        const std::optional<QString> lidaUm = um ? lidaEm(a, l, um) : std::nullopt, lidaOutro = outro ? lidaEm(a, l, outro) : std::nullopt;
        return naLinha(alem && lidaUm && lidaOutro && *lidaUm != *lidaOutro && limpo(*lidaUm) && limpo(*lidaOutro),
                       QStringLiteral("diz indecisa a codificação da linha %1, que só uma leitura limpa tem"));
    }
    if (mensagem.contains(QStringLiteral("uma tabulação onde o arquivo de colunas fixas tem brancos"))) {
        const bool indecisa = mensagem.contains(QStringLiteral("não se pode saber onde começam"));
        return naLinha(l.tabsDoEditor || (indecisa && tabSemSinal(l)),
                       QStringLiteral("diz tabulações do editor na linha %1, cujas tabulações são do campo"));
    }
    // a field of the line: damaged on the way, or a value the layout did not foresee
    for (const QString& campo : l.duvidosos)
        if (mensagem.contains(campo)) return {};
    // (only what moved or cut its fields: a line bent, or of another encoding, is told by its encoding)
    const bool movida = l.tabsDoEditor || l.nul || tabSemSinal(l) || l.cortadaEm >= 0;
    return naLinha(movida, QStringLiteral("recusa um campo da linha %1, que está como o registro o tem"));
}

}  // namespace gerado
}  // namespace imports::testing
