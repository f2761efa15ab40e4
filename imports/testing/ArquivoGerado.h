#pragma once
// Test support for the readers of the older system's fixed-width files: registers generated as real ones are, the
// bytes of a file that holds one as real writers leave it, and the invariant every reading of it must hold.
#include "framework/money/Decimal.h"
#include "framework/text/Win1252.h"
#include "imports/LinhasImportacaoEspecial.h"
#include "imports/testing/LinhaFixa.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <iconv.h>

namespace imports::testing {

// How a line's characters became bytes.
enum class Codificacao { Windows1252, Utf8, Cp850 };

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

inline QByteArray emCp850(const QString& texto)
{
    iconv_t conversor = iconv_open("CP850", "UTF-8");
    QByteArray entrada = texto.toUtf8(), saida(entrada.size() + 4, '\0');
    char* de = entrada.data();
    char* para = saida.data();
    size_t faltam = size_t(entrada.size()), cabem = size_t(saida.size());
    const size_t r = iconv(conversor, &de, &faltam, &para, &cabem);
    iconv_close(conversor);
    if (r == size_t(-1)) return {};
    saida.truncate(int(para - saida.data()));
    return saida;
}

inline bool cabeEmCp850(const QString& texto)
{
    return texto.isEmpty() || !emCp850(texto).isEmpty();
}

inline QByteArray codificada(const QString& texto, Codificacao c)
{
    switch (c) {
    case Codificacao::Windows1252: return fw::win1252::encode(texto);
    case Codificacao::Utf8: return texto.toUtf8();
    case Codificacao::Cp850: return emCp850(texto);
    }
    return {};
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

inline QByteArray bytes(const ArquivoGerado& a)
{
    QByteArray b = a.marca ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < a.linhas.size(); ++i) {
        const LinhaGerada& l = a.linhas[i];
        if (l.cortadaEm >= 0) return b + codificada(escrita(a, l), l.codificacao).left(l.cortadaEm);  // nothing after it
        b += codificada(escrita(a, l), l.codificacao);
        if (i + 1 < a.linhas.size() || a.quebraNoFim) b += a.quebra;
    }
    if (a.ctrlZ) b += '\x1A';
    return b;
}

// Whether the line's bytes hold anything past ASCII: of a line the copy cut short, those before the cut.
inline bool alemDoAscii(const ArquivoGerado& a, const LinhaGerada& l)
{
    if (l.cortadaEm < 0) return !ascii(escrita(a, l));
    const QByteArray b = codificada(escrita(a, l), l.codificacao).left(l.cortadaEm);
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
        if (l.tabsDoEditor || l.nul || l.torta || l.codificacao == Codificacao::Cp850 || tabSemSinal(l) || l.cortadaEm >= 0)
            return false;
        if (alemDoAscii(a, l) && !usadas.contains(l.codificacao)) usadas << l.codificacao;
    }
    if (usadas.size() > 1) return false;
    return !(a.marca && usadas == QList<Codificacao>{Codificacao::Windows1252});
}

// Texts a code page 850 writer leaves that are, byte for byte, a Windows-1252 register as well: the text, what
// Windows-1252 reads of the same bytes, and why no reader can tell the two apart. A register's text read so is no
// fault. (Kept apart from the readers on purpose: written from the two standards' tables, not asked of the code.)
struct DuasLeituras {
    const char16_t* dos;
    const char16_t* windows1252;
    const char* porque;
};
inline const QList<DuasLeituras>& duasLeituras()
{
    static const QList<DuasLeituras> lista{
        {u"JOÃO", u"JOÇO", "code page 850's Ã (C7) is Windows-1252's Ç, which follows a vowel and comes before an O, as in POÇO"},
        {u"1º", u"1§", "the ordinal (A7) is Windows-1252's section sign, which a text may hold after a number"},
        {u"2ª", u"2¦", "the ordinal (A6) is Windows-1252's broken bar, a sign a text may hold after a number"},
        {u"á", u"\u00a0", "a small á (A0) is Windows-1252's no-break space, which a name may hold between two words"},
        {u"Úrsula", u"érsula", "a capital Ú (E9) is Windows-1252's é, and a word of small letters may begin with one"},
    };
    return lista;
}

// The text with every text of the list in its Windows-1252 reading.
inline QString lidoComoWindows1252(QString texto)
{
    for (const DuasLeituras& d : duasLeituras())
        texto.replace(QString::fromUtf16(d.dos), QString::fromUtf16(d.windows1252));
    return texto;
}

// What the section stored of a field differs from what the register holds; empty when it is the same. A line of
// code page 850 (`dos`) may have its texts of the declared list stored in their Windows-1252 reading.
inline QString diferenca(const Esperado& e, const QVariant& gravado, bool dos = false)
{
    const auto mostra = [](const QVariant& v) {
        QString t = v.typeId() == qMetaTypeId<fw::Decimal>() ? v.value<fw::Decimal>().toString(2) : v.toString();
        t.replace(QChar(0), QStringLiteral("\\0")).replace(u'\t', QStringLiteral("\\t"));
        return QStringLiteral("\"%1\"").arg(t);
    };
    bool igual = false;
    switch (e.tipo) {
    case Esperado::Tipo::Texto:
        igual = semBrancosNoFim(gravado.toString()) == semBrancosNoFim(e.valor.toString()) ||
                (dos && semBrancosNoFim(gravado.toString()) == semBrancosNoFim(lidoComoWindows1252(e.valor.toString())));
        break;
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
    const QByteArray b = codificada(escrita(a, l), l.codificacao).left(l.cortadaEm);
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
    const QByteArray b = codificada(escrita(a, l), l.codificacao).left(l.cortadaEm);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)utf8.decode(b);
    return !utf8.hasError();
}

// Why a refusal is untrue of the file; empty when what it says is so. It names the file and a line of it, and what
// it says of that line is what happened to it.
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
            if (&outra != &l && alemDoAscii(a, outra) && outra.codificacao != c) return false;
        return true;
    };
    const auto naLinha = [&](bool verdade, const QString& porque) { return verdade ? QString() : porque.arg(n); };
    if (mensagem.contains(QStringLiteral("não é um arquivo de texto")))
        return QStringLiteral("diz que o arquivo não é texto");
    if (mensagem.contains(QStringLiteral("está gravado em UTF-8")))
        return naLinha(((alem && l.codificacao == Codificacao::Utf8) || (n == 1 && a.marca)) && outrasEm(Codificacao::Utf8),
                       QStringLiteral("diz o arquivo em UTF-8 pela linha %1, que não está"));
    // (a line of code page 850 whose every accent is in the declared list is, byte for byte, Windows-1252 as well)
    const auto soDuasLeituras = [](QString texto) {
        for (const DuasLeituras& d : duasLeituras()) texto.remove(QString::fromUtf16(d.dos));
        return ascii(texto);
    };
    if (mensagem.contains(QStringLiteral("marca de um texto UTF-8 (BOM)")))
        return naLinha(a.marca && n == 1 && alem &&
                           (l.codificacao == Codificacao::Windows1252 ||
                            (l.codificacao == Codificacao::Cp850 && soDuasLeituras(escrita(a, l)))),
                       QStringLiteral("diz a linha %1 em Windows-1252 depois da marca"));
    if (mensagem.contains(QStringLiteral("não é um caractere de Windows-1252 nem faz parte de um texto UTF-8")) ||
        mensagem.contains(QStringLiteral("lida na codificação do DOS (code page 850)")))
        return naLinha(l.codificacao == Codificacao::Cp850, QStringLiteral("diz a linha %1 de outra codificação"));
    if (mensagem.contains(QRegularExpression(QStringLiteral("mistura (duas|três) codificações")))) {
        // "a linha 5 está gravada em Windows-1252 (ANSI), as outras em UTF-8", "as linhas 2, 3 estão gravadas em
        // UTF-8, a linha 1 em Windows-1252 (ANSI) e a linha 4 em outra codificação": each line named is in the
        // encoding said, and so is every other line beyond ASCII where "as outras" says one
        const auto codificacao = [](const QString& nome) {
            return nome == u"UTF-8" ? Codificacao::Utf8 : nome == u"Windows-1252" ? Codificacao::Windows1252 : Codificacao::Cp850;
        };
        QList<int> nomeadas;
        bool verdade = true;
        const QRegularExpression linhasEm(QStringLiteral(
            "(?:a linha|as linhas) ([0-9][0-9, …]*?)(?:, antes dela,| está gravada| estão gravadas)? em (UTF-8|Windows-1252|outra codificação)"));
        QList<std::pair<int, Codificacao>> reticencias;  // "3, 5, …": more lines after the last one named, of that encoding
        for (const QRegularExpressionMatch& m : linhasEm.globalMatch(mensagem)) {
            for (const QString& numero : m.captured(1).split(QStringLiteral(", "))) {
                if (numero == u"…") {
                    reticencias << std::pair{nomeadas.isEmpty() ? 0 : nomeadas.last(), codificacao(m.captured(2))};
                    continue;
                }
                const int k = numero.toInt();
                if (k < 1 || k > a.linhas.size()) return QStringLiteral("nomeia a linha %1 de %2").arg(k).arg(a.linhas.size());
                const LinhaGerada& nomeada = a.linhas[k - 1];
                // (the first line of a file opening with the UTF-8 mark holds UTF-8, the mark; an old register's bend
                // of a capitalized word, a word of small letters typed right after it, is byte for byte UTF-8 text of
                // a capitalized word and another: "MÃ£Erua" of "Mãe" reads "MãErua", and no case of its letters tells
                // the bend, which its word's capitals alone show)
                verdade = verdade && ((alemDoAscii(a, nomeada) && nomeada.codificacao == codificacao(m.captured(2))) ||
                                      (k == 1 && a.marca && codificacao(m.captured(2)) == Codificacao::Utf8) ||
                                      ((nomeada.tortaColada || tortaCortadaEmUtf8(a, nomeada)) &&
                                       codificacao(m.captured(2)) == Codificacao::Utf8) ||
                                      (nomeada.codificacao == Codificacao::Cp850 && codificacao(m.captured(2)) == Codificacao::Windows1252 &&
                                       soDuasLeituras(escrita(a, nomeada).left(nomeada.cortadaEm < 0 ? -1 : nomeada.cortadaEm))));
                nomeadas << k;
            }
        }
        const QRegularExpressionMatch outras = QRegularExpression(QStringLiteral("as outras em (UTF-8|Windows-1252)")).match(mensagem);
        for (qsizetype k = 0; outras.hasMatch() && k < a.linhas.size(); ++k)
            if (!nomeadas.contains(int(k + 1)) && alemDoAscii(a, a.linhas[k]))
                verdade = verdade && (a.linhas[k].codificacao == codificacao(outras.captured(1)) ||
                                      std::any_of(reticencias.begin(), reticencias.end(), [&](const auto& r) {
                                          return k + 1 > r.first && a.linhas[k].codificacao == r.second;
                                      }));
        return naLinha(verdade && (nomeadas.contains(n) || outras.hasMatch()),
                       QStringLiteral("diz as linhas em codificações que não têm (linha %1)"));
    }
    // a line no encoding reads as a register's text: true only of a line damaged on its way (bent, saved again, of a
    // DOS code page), whose reading the message shows
    if (mensagem.contains(QStringLiteral("nenhuma codificação lê a linha")))
        return naLinha(alem && (l.torta || l.regravada || l.codificacao == Codificacao::Cp850),
                       QStringLiteral("diz sem leitura a linha %1, que está como o registro o tem"));
    if (mensagem.contains(QStringLiteral("não se pode saber se a linha está gravada"))) {
        // the two readings named: the line's own among them, and the line bent or saved again, or of code page 850
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("não se pode saber se a linha está gravada em (.*?)(?:, como as outras,)? ou em (.*?):")).match(mensagem);
        const QString nomes = m.captured(1) + u'|' + m.captured(2);
        const bool nomeada = (l.codificacao == Codificacao::Utf8 && nomes.contains(QStringLiteral("UTF-8"))) ||
                             (l.codificacao == Codificacao::Windows1252 && nomes.contains(QStringLiteral("Windows-1252"))) ||
                             (l.codificacao == Codificacao::Cp850 && nomes.contains(QStringLiteral("code page 850")));
        return naLinha(alem && nomeada && (l.torta || l.regravada || l.codificacao == Codificacao::Cp850),
                       QStringLiteral("diz indecisa a codificação da linha %1, que só uma leitura tem"));
    }
    if (mensagem.contains(QStringLiteral("uma tabulação onde o arquivo de colunas fixas tem brancos"))) {
        const bool indecisa = mensagem.contains(QStringLiteral("não se pode saber onde começam"));
        return naLinha(l.tabsDoEditor || (indecisa && tabSemSinal(l)),
                       QStringLiteral("diz tabulações do editor na linha %1, cujas tabulações são do campo"));
    }
    // a field of the line: damaged on the way, or a value the layout did not foresee
    for (const QString& campo : l.duvidosos)
        if (mensagem.contains(campo)) return {};
    // (only what moved or cut its fields: a line bent, saved again or of code page 850 is told by its encoding)
    const bool movida = l.tabsDoEditor || l.nul || tabSemSinal(l) || l.cortadaEm >= 0;
    return naLinha(movida, QStringLiteral("recusa um campo da linha %1, que está como o registro o tem"));
}

}  // namespace gerado
}  // namespace imports::testing
