#pragma once
// Test support for the readers of legacy files: texts in the code pages real programs wrote, encoded and decoded by the
// system's iconv from the standards' tables (never by the program's own), and the rule of what a register's text
// holds, by which a check tells a clean reading of some bytes from a bent one without asking the code it checks.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace imports::testing {

// `texto` in the code page iconv names `codigo` ("CP1252", "CP850", "IBM860", "IBM437", "MACINTOSH", "UTF-8"), as a
// program writing in it stores it; nothing when a character is none of it.
inline std::optional<QByteArray> emCodigo(const QString& texto, const char* codigo)
{
    iconv_t conversor = iconv_open(codigo, "UTF-8");
    if (conversor == iconv_t(-1)) return std::nullopt;
    QByteArray entrada = texto.toUtf8(), saida(entrada.size() * 4 + 4, '\0');
    char* de = entrada.data();
    char* para = saida.data();
    size_t faltam = size_t(entrada.size()), cabem = size_t(saida.size());
    const size_t r = iconv(conversor, &de, &faltam, &para, &cabem);
    iconv_close(conversor);
    if (r == size_t(-1)) return std::nullopt;
    saida.truncate(saida.size() - qsizetype(cabem));
    return saida;
}

// The text the bytes show in `codigo`, its accents composed as the database holds them; nothing when a byte is none of
// it. Of bytes a copy cut inside their last character, what comes before it.
inline std::optional<QString> deCodigo(QByteArray bytes, const char* codigo)
{
    iconv_t conversor = iconv_open("UTF-8", codigo);
    if (conversor == iconv_t(-1)) return std::nullopt;
    QByteArray saida(bytes.size() * 4 + 4, '\0');
    char* de = bytes.data();
    char* para = saida.data();
    size_t faltam = size_t(bytes.size()), cabem = size_t(saida.size());
    const size_t r = iconv(conversor, &de, &faltam, &para, &cabem);
    const int erro = errno;
    iconv_close(conversor);
    if (r == size_t(-1) && erro != EINVAL) return std::nullopt;
    saida.truncate(saida.size() - qsizetype(cabem));
    return QString::fromUtf8(saida).normalized(QString::NormalizationForm_C);
}

// Whether a text is what a Portuguese register holds. ASCII is; beyond it, only these, where a register puts them:
// - a letter of Portuguese (á à â ã é ê í ó ô õ ú ü ç) or of immigrants' names (ñ ø), in its word's case: the word (a
//   run of letters, broken before an ASCII capital that follows a small letter, or follows a capital and comes before
//   an ASCII small letter: "Rua|JOSÉ", "JOSÉ|Rua" typed without their blank) is of capitals, of small letters, or a
//   capital and small ones; a word of one such letter is "à" or "é";
// - "º" or "ª" after a letter or a digit ("Nº", "1º", "Sª"), "°" after a digit;
// - an opening quote (“ ‘) before a word and not after one, its closing one (” ’) after it; a closing one after a word
//   and not before one, its opening one before it;
// - a dash (– —) between blanks, or between two digits; an ellipsis after a word;
// - a no-break space between two words, neither of them a letter alone but "a", "e", "o", "à", "é";
// - a line of a DOS form: "─" after a digit ("QD 3─LT 4"), "│" between blanks.
inline bool limpo(QStringView t)
{
    static const QString kLetras = QStringLiteral("áàâãéêíóôõúüçñøÁÀÂÃÉÊÍÓÔÕÚÜÇÑØ");
    static const QString kSozinhas = QStringLiteral("àéÀÉ");
    static const QString kPalavrasDeUmaLetra = QStringLiteral("aeoàéAEOÀÉ");
    const qsizetype n = t.size();
    const auto em = [&](qsizetype i) { return i >= 0 && i < n ? t[i] : QChar(u' '); };
    const auto letra = [](QChar c) { return c.isLetter() && c != u'º' && c != u'ª'; };
    const auto daPalavra = [](QChar c) { return c.isLetterOrNumber(); };
    const auto branco = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); };
    const auto asciiMaiuscula = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const auto asciiMinuscula = [](QChar c) { return c >= u'a' && c <= u'z'; };
    // the word breaks before `i`
    const auto quebra = [&](qsizetype i) {
        return !letra(em(i - 1)) || !letra(em(i)) ||
               (asciiMaiuscula(em(i)) && (em(i - 1).isLower() || (em(i - 1).isUpper() && asciiMinuscula(em(i + 1)))));
    };
    // a letter alone between blanks, not one of the words of one letter
    const auto soltaNaoPalavra = [&](qsizetype i, int passo) {
        return letra(em(i)) && branco(em(i + passo)) && !kPalavrasDeUmaLetra.contains(em(i));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c.unicode() < 0x80) continue;
        if (letra(c)) {
            if (!kLetras.contains(c)) return false;
            qsizetype inicio = i, fim = i + 1;
            while (!quebra(inicio)) --inicio;
            while (fim < n && !quebra(fim)) ++fim;
            const QStringView palavra = t.sliced(inicio, fim - inicio);
            if (palavra.size() == 1) {
                if (!kSozinhas.contains(c)) return false;
                continue;
            }
            const bool maiusculas = std::all_of(palavra.begin(), palavra.end(), [](QChar k) { return k.isUpper(); });
            const bool minusculas = std::all_of(palavra.begin() + 1, palavra.end(), [](QChar k) { return k.isLower(); });
            if (!maiusculas && !minusculas) return false;
            continue;
        }
        bool noLugar = false;
        switch (c.unicode()) {
        case 0x00BA:
        case 0x00AA: noLugar = daPalavra(em(i - 1)); break;
        case 0x00B0: noLugar = em(i - 1).isDigit(); break;
        case 0x201C:
        case 0x2018:
            noLugar = daPalavra(em(i + 1)) && !daPalavra(em(i - 1)) && t.sliced(i + 1).contains(QChar(c.unicode() + 1));
            break;
        case 0x201D:
        case 0x2019:
            noLugar = daPalavra(em(i - 1)) && !daPalavra(em(i + 1)) && t.first(i).contains(QChar(c.unicode() - 1));
            break;
        case 0x2013:
        case 0x2014: noLugar = (branco(em(i - 1)) && branco(em(i + 1))) || (em(i - 1).isDigit() && em(i + 1).isDigit()); break;
        case 0x2026: noLugar = daPalavra(em(i - 1)); break;
        case 0x00A0:
            noLugar = i > 0 && i + 1 < n && !branco(em(i - 1)) && !branco(em(i + 1)) && !soltaNaoPalavra(i - 1, -1) &&
                      !soltaNaoPalavra(i + 1, 1);
            break;
        case 0x2500: noLugar = em(i - 1).isDigit(); break;
        case 0x2502: noLugar = branco(em(i - 1)) && branco(em(i + 1)); break;
        default: break;
        }
        if (!noLugar) return false;
    }
    return true;
}

}  // namespace imports::testing
