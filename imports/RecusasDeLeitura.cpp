/*
 * Words the refusals a clerk reads when a line or a whole file cannot be imported because of its
 * encoding, its tabs or its columns. The functions open nothing: they get the path as text and
 * what was already found out, a ComoLer about the line or an IndiciosDoArquivo about the file, and
 * return a finished message. Helpers in the unnamed namespace find the word to quote, name
 * encodings and list line numbers. Columns count from 1 in messages and from 0 inside a string, so
 * a 1 is added or taken off where one becomes the other.
 */
#include "imports/RecusasDeLeitura.h"
#include "framework/text/Win1252.h"
#include <QStringList>
#include <algorithm>

namespace imports::recusas {

namespace {

// What a clerk is told of a character the database cannot hold (none of Windows-1252) at `onde`.
QString semLugar(const QString& caractere, const QString& onde)
{
    // Begins with a space because callers put it straight after a colon or a full stop.
    return QStringLiteral(" O caractere \"%1\" %2 não existe em Windows-1252 e não pode ser gravado no banco de dados: "
                          "troque-o antes.")
        .arg(caractere, onde);
}

// The first character of a UTF-8 line, its accents composed, that the database cannot hold; empty when none.
QString semLugarNoBanco(const QString& utf8)
{
    const fw::win1252::Missing falta = fw::win1252::firstMissing(utf8);
    // Column 0 stands for nothing missing; the empty text then lets most callers append the result
    // without asking first.
    if (falta.column == 0) return {};
    return semLugar(falta.character, QStringLiteral("da coluna %1").arg(falta.column));
}

// Where a line's two readings part, as a clerk finds it in the file: the column of the word they first differ in
// and that word in each (at most 40 characters).
struct Trecho {
    qsizetype coluna;
    QString comoWin1252, comoUtf8;
};
// Finds the first differing character, backs up to the start of its word and cuts that word from
// both readings. "RUA JOÃO" in UTF-8 reads as "RUA JOÃƒO" in Windows-1252: they part at index 7,
// the word starts at index 4, so the result is column 5 with "JOÃƒO" and "JOÃO".
Trecho ondeDiferem(QStringView comoWin1252, QStringView comoUtf8)
{
    qsizetype i = 0;
    while (i < comoWin1252.size() && i < comoUtf8.size() && comoWin1252[i] == comoUtf8[i]) ++i;
    qsizetype inicio = i;
    while (inicio > 0 && comoWin1252[inicio - 1] != u' ') --inicio;
    const auto palavra = [&](QStringView linha) {
        qsizetype fim = i;
        while (fim < linha.size() && linha[fim] != u' ' && fim - inicio < 40) ++fim;
        return linha.mid(inicio, fim - inicio).toString();
    };
    return {inicio + 1, palavra(comoWin1252), palavra(comoUtf8)};
}

// The word of a reading holding the character at `i` (from 0), as a clerk finds it (at most 40 characters); a
// position outside the reading (another reading's, of another length) gives the word nearest to it.
QString palavraEm(QStringView leitura, qsizetype i)
{
    // The size itself is a valid position here: both walks check their bounds before looking, so a
    // position past the end lands in the last word.
    i = std::clamp<qsizetype>(i, 0, leitura.size());
    qsizetype inicio = i, fim = i;
    while (inicio > 0 && leitura[inicio - 1] != u' ') --inicio;
    while (fim < leitura.size() && leitura[fim] != u' ' && fim - inicio < 40) ++fim;
    return leitura.mid(inicio, fim - inicio).toString();
}

// The byte at `coluna` (counted from 1) as a message shows it ("0x9D"); empty for a column the line does not have.
QString byteNaColuna(QByteArrayView bytes, qsizetype coluna)
{
    if (coluna < 1 || coluna > bytes.size()) return {};
    // The cast keeps a byte from 0x80 up positive where char is signed; toUpper applies to the
    // digits alone, which leaves the "0x" in lower case.
    return QStringLiteral("0x") + QString::number(static_cast<unsigned char>(bytes[coluna - 1]), 16).toUpper();
}

// The word of a UTF-8 line holding the byte at `coluna` (counted from 1) that Windows-1252 lacks, as written.
QString ondeEstaOByte(QByteArrayView bytes, qsizetype coluna, QStringView comoUtf8)
{
    if (bytes.isEmpty()) return {};
    // Steps back over continuation bytes to the first byte of the character. In "RUA SÁ" the byte
    // 0x81 is at column 7; stepping back reaches the start of "Á" at index 5, the five characters
    // before it give position 5, and the word there is "SÁ".
    qsizetype inicioDoCaractere = std::clamp<qsizetype>(coluna, 1, bytes.size()) - 1;
    while (inicioDoCaractere > 0 && (static_cast<unsigned char>(bytes[inicioDoCaractere]) & 0xC0) == 0x80) --inicioDoCaractere;
    // The prefix is composed (form C) so that its length counts as in a reading whose accents are
    // composed; a letter with a separate accent would otherwise count as two.
    return palavraEm(comoUtf8, QString::fromUtf8(bytes.first(inicioDoCaractere)).normalized(QString::NormalizationForm_C).size());
}

// "a linha 3" or "as linhas 3, 5, …", as a summary of the file names them, `mais` lines more after them; `gravadas`
// adds the verb ("a linha 3 está gravada").
QString asLinhas(const QList<int>& linhas, int mais, bool gravadas = false)
{
    QStringList numeros;
    for (const int n : linhas) numeros << QString::number(n);
    if (mais > 0) numeros << QStringLiteral("…");
    if (numeros.size() == 1)
        return QStringLiteral("a linha %1%2").arg(numeros.first(), gravadas ? QStringLiteral(" está gravada") : QString());
    return QStringLiteral("as linhas %1%2").arg(numeros.join(QStringLiteral(", ")), gravadas ? QStringLiteral(" estão gravadas") : QString());
}

// The file's lines beyond ASCII that are no UTF-8, each kind with its lines ("a linha 3 em Windows-1252 (ANSI) e a
// linha 4 em outra codificação (a do DOS, talvez)"); empty when there are none.
QString linhasForaDoUtf8(const IndiciosDoArquivo& arquivo, bool gravadas = false)
{
    QStringList partes;
    if (!arquivo.linhasWindows1252.isEmpty())
        partes << asLinhas(arquivo.linhasWindows1252, arquivo.outrasWindows1252, gravadas) + QStringLiteral(" em Windows-1252 (ANSI)");
    // The verb is said once, by whichever part comes first: after "a linha 3 está gravada em
    // Windows-1252 (ANSI)" comes just "a linha 4 em outra codificação".
    if (!arquivo.linhasOutraPagina.isEmpty())
        partes << asLinhas(arquivo.linhasOutraPagina, arquivo.outrasOutraPagina, gravadas && partes.isEmpty()) +
                      QStringLiteral(" em outra codificação (a do DOS, talvez)");
    return partes.join(QStringLiteral(" e "));
}

// An encoding as a clerk's message names it.
QString nomeDa(fw::encoding::Reading leitura)
{
    using fw::encoding::Reading;
    switch (fw::encoding::family(leitura)) {
    case Reading::Utf8: return QStringLiteral("UTF-8");
    case Reading::Cp850: return QStringLiteral("outra codificação (a do DOS, code page 850)");
    case Reading::Cp860: return QStringLiteral("outra codificação (a do DOS em português, code page 860)");
    case Reading::Utf16LE: return QStringLiteral("UTF-16");
    default: return QStringLiteral("Windows-1252 (ANSI)");
    }
}

// What the measure found in a reading, as a clerk's message says it.
QString sinalDe(fw::encoding::Kind sinal, QStringView leitura, qsizetype coluna)
{
    using K = fw::encoding::Kind;
    // A column outside the reading gives a null character rather than an access out of range; only
    // the Cedilla, StrayAccent and OutOfPlace texts quote it.
    const QChar c = coluna >= 1 && coluna <= leitura.size() ? leitura[coluna - 1] : QChar();
    switch (sinal) {
    case K::Cedilla:
    case K::StrayAccent: return QStringLiteral("um \"%1\" onde nenhuma palavra em português o tem").arg(c);
    case K::SymbolByLetter: return QStringLiteral("um símbolo junto de uma letra, que nenhum texto em português tem");
    case K::OutOfPlace: return QStringLiteral("um \"%1\" onde nenhum texto em português o tem").arg(c);
    case K::ForeignLetter: return QStringLiteral("uma letra que o português não tem");
    case K::AgainstCase: return QStringLiteral("uma letra minúscula acentuada numa palavra de maiúsculas");
    case K::Unstorable: return QStringLiteral("um caractere que o banco de dados não pode gravar");
    case K::Control: return QStringLiteral("um caractere de controle");
    case K::Doubt: return QStringLiteral("um espaço inseparável onde o campo acaba");
    default: return QStringLiteral("como as outras linhas do arquivo, gravadas na codificação do DOS");
    }
}

// A DOS code page as a refusal names it after "lida na".
QString naPaginaDoDos(fw::encoding::Reading pagina)
{
    return pagina == fw::encoding::Reading::Cp860 ? QStringLiteral("codificação do DOS em português (code page 860)")
                                                   : QStringLiteral("codificação do DOS (code page 850)");
}

}  // namespace

// With a Windows-1252 reading at hand, both readings are quoted side by side at the column of the
// sign; without one, only the DOS reading can be quoted.
QString outraPagina(const QString& caminho, int linha, const ComoLer& como)
{
    // bytes Windows-1252 lacks leave no reading of it to show: a UTF-8 line is told by the character the database
    // cannot hold, any other by that byte's column
    if (como.comoWin1252.isEmpty()) {
        if (const QString falta = semLugarNoBanco(como.comoUtf8); !falta.isEmpty())
            return QStringLiteral("arquivo %1, linha %2 (gravada em UTF-8):%3").arg(caminho, QString::number(linha), falta);
        return QStringLiteral("arquivo %1, linha %2, coluna %3: o byte dessa coluna não é um caractere de Windows-1252; "
                              "lida na %4, a linha mostra \"%5\". A linha foi gravada em outra codificação: grave o "
                              "arquivo em Windows-1252 (ANSI).")
            .arg(caminho, QString::number(linha), QString::number(como.colunaIndefinida), naPaginaDoDos(como.paginaDoDos),
                 palavraEm(como.comoCp850, como.colunaIndefinida - 1));
    }
    // One column finds the word in both readings, as Windows-1252 and the DOS code pages each take
    // one byte per character.
    const qsizetype coluna = como.colunaDoSimbolo;
    return QStringLiteral("arquivo %1, linha %2, coluna %3: lida em Windows-1252 (ANSI), a linha mostra \"%4\", %5; lida na "
                          "%6, \"%7\". A linha foi gravada em outra codificação: grave o arquivo em Windows-1252 (ANSI).")
        .arg(caminho, QString::number(linha), QString::number(coluna), palavraEm(como.comoWin1252, coluna - 1),
             sinalDe(como.sinal, como.comoWin1252, coluna), naPaginaDoDos(como.paginaDoDos),
             palavraEm(como.comoCp850, coluna - 1));
}

// Puts the candidate that matches the rest of the file first, so the message can say "como as
// outras" of it. With the file in Windows-1252, `leitura` UTF-8 and `outra` Windows-1252, the two
// change places and `a` is Windows-1252. They stay as they are when `leitura` already matches or
// when neither does.
QString indecisa(const QString& caminho, int linha, const ComoLer& como)
{
    using fw::encoding::family;
    const bool trocadas = family(como.outra) == family(como.leituraDoArquivo) && family(como.leitura) != family(como.leituraDoArquivo);
    const fw::encoding::Reading a = trocadas ? como.outra : como.leitura, b = trocadas ? como.leitura : como.outra;
    const QString& comoA = trocadas ? como.comoOutra : como.comoLida;
    const QString& comoB = trocadas ? como.comoLida : como.comoOutra;
    // False when neither candidate matches the file; the message then names the first encoding
    // outright instead of likening the line to the others.
    const bool doArquivo = family(a) == family(como.leituraDoArquivo);
    // The fields of Trecho keep their names but here hold the words of `a` and of `b`, whatever
    // their encodings.
    const Trecho trecho = ondeDiferem(comoA, comoB);
    // read as UTF-8, a character the database cannot hold is named whatever the line turns out to be
    const bool umaEmUtf8 = family(a) == fw::encoding::Reading::Utf8 || family(b) == fw::encoding::Reading::Utf8;
    return QStringLiteral("arquivo %1, linha %2: não se pode saber se a linha está gravada em %3%4 ou em %5: lida %6, ela "
                          "mostra \"%7\" na coluna %8; lida em %5, \"%9\". Corrija essa linha num editor que abra o "
                          "arquivo em %10.%11")
        .arg(caminho, QString::number(linha), nomeDa(a), doArquivo ? QStringLiteral(", como as outras,") : QString(), nomeDa(b),
             doArquivo ? QStringLiteral("como as outras") : QStringLiteral("em ") + nomeDa(a), trecho.comoWin1252,
             QString::number(trecho.coluna), trecho.comoUtf8)
        .arg(nomeDa(como.leituraDoArquivo), umaEmUtf8 ? semLugarNoBanco(como.comoUtf8) : QString());
}

QString semLeitura(const QString& caminho, int linha, const ComoLer& como)
{
    const QStringView lida = como.comoLida;
    // Becomes an index inside the reading: column 12 of a reading of 10 characters becomes index 9
    // and is told as column 10, while column 0 or an empty reading becomes index 0.
    const qsizetype i = std::clamp<qsizetype>(como.colunaDoSimbolo - 1, 0, std::max<qsizetype>(lida.size() - 1, 0));
    QString outra;
    // A second reading too short to have this position is left out, as the word quoted would come
    // from elsewhere in the line.
    if (!como.comoOutra.isEmpty() && i < como.comoOutra.size())
        outra = QStringLiteral("; lida em %1, \"%2\"").arg(nomeDa(como.outra), palavraEm(como.comoOutra, i));
    return QStringLiteral("arquivo %1, linha %2, coluna %3: nenhuma codificação lê a linha como texto de um cadastro: lida "
                          "em %4, ela mostra \"%5\", %6%7. A linha foi gravada numa codificação que o programa não lê (a "
                          "de um Mac, talvez) ou está danificada: corrija-a num editor e grave o arquivo em Windows-1252 "
                          "(ANSI).")
        .arg(caminho, QString::number(linha), QString::number(i + 1), nomeDa(como.leitura),
             lida.isEmpty() ? QString() : palavraEm(lida, i), sinalDe(como.sinal, lida, i + 1), outra);
}

// Line and column both come from what was found for the whole file, so no line is passed. This cut
// is known by an unfinished character, that of copiaCortada by an unfinished record.
QString corteNoCaractere(const QString& caminho, const IndiciosDoArquivo& arquivo)
{
    return QStringLiteral("o arquivo %1 termina no meio de um caractere UTF-8, na linha %2, coluna %3: a cópia do arquivo "
                          "foi cortada ali. Copie o arquivo inteiro de novo.")
        .arg(caminho, QString::number(arquivo.linhaDoCorte), QString::number(arquivo.colunaDoCorte));
}

QString copiaCortada(const QString& caminho, int linha, int fimDoRegistro)
{
    return QStringLiteral("o arquivo %1 termina na linha %2 antes do fim do seu registro (coluna %3), sem quebra de linha "
                          "depois dela: a cópia do arquivo foi cortada ali. Copie o arquivo inteiro de novo.")
        .arg(caminho, QString::number(linha), QString::number(fimDoRegistro));
}


QString marcaAntesDeWindows1252(const QString& caminho)
{
    return QStringLiteral("o arquivo %1 começa pela marca de um texto UTF-8 (BOM), mas o seu texto está gravado em "
                          "Windows-1252 (linha 1): um editor o marcou ao salvá-lo. Grave-o novamente em Windows-1252 "
                          "(ANSI), sem a marca.")
        .arg(caminho);
}

QString windows1252EntreOutras(const QString& caminho, int linha, const ComoLer& como, const IndiciosDoArquivo& arquivo,
                               const QList<int>& lidasEmUtf8, bool outrasEmUtf8)
{
    // With no UTF-8 read before and none among the others, the contrast is with the file's own
    // reading.
    if (!outrasEmUtf8 && lidasEmUtf8.isEmpty())
        return QStringLiteral("o arquivo %1 mistura duas codificações: a linha %2 está gravada em Windows-1252 (ANSI), as "
                              "outras em %3. Grave o arquivo todo numa só codificação.")
            .arg(caminho, QString::number(linha), nomeDa(como.leituraDoArquivo));
    // True only if the file has a single Windows-1252 line, none in another page and none
    // undecided; otherwise "as outras" could be false of some line.
    const bool soEla = arquivo.linhasWindows1252.size() == 1 && arquivo.outrasWindows1252 == 0 &&
                       arquivo.linhasOutraPagina.isEmpty() && arquivo.indecisas == 0;
    // Tried in order: all the other lines, one UTF-8 line before this one, then the listed UTF-8
    // lines. With 12 such lines and 5 listed, 7 are left over and asLinhas ends the list with "…".
    const QString outras = soEla ? QStringLiteral("as outras em UTF-8")
                           : !lidasEmUtf8.isEmpty() ? QStringLiteral("a linha %1, antes dela, em UTF-8").arg(lidasEmUtf8.first())
                           : !arquivo.quaisUtf8.isEmpty()
                               ? asLinhas(arquivo.quaisUtf8, arquivo.linhasUtf8 - int(arquivo.quaisUtf8.size())) + QStringLiteral(" em UTF-8")
                               : QStringLiteral("as outras em UTF-8");
    return QStringLiteral("o arquivo %1 mistura duas codificações: a linha %2 está gravada em Windows-1252 (ANSI), %3. "
                          "Grave o arquivo todo numa só codificação.")
        .arg(caminho, QString::number(linha), outras);
}

QString byteIndefinido(const QString& caminho, int linha, qsizetype coluna, unsigned char byte)
{
    return QStringLiteral("arquivo %1, linha %2, coluna %3: o byte %4 não é um caractere de Windows-1252 nem faz parte de "
                          "um texto UTF-8; o arquivo foi gravado em outra codificação (a do DOS, talvez). Grave-o em "
                          "Windows-1252 (ANSI).")
        .arg(caminho, QString::number(linha), QString::number(coluna), QStringLiteral("0x") + QString::number(byte, 16).toUpper());
}

QString semLugarEmUtf8(const QString& caminho, int linha, const QString& comoUtf8)
{
    // Meant for a line that does hold such a character: for any other, semLugarNoBanco gives
    // nothing and the message would stop at the colon.
    return QStringLiteral("arquivo %1, linha %2 (gravado em UTF-8):%3").arg(caminho, QString::number(linha), semLugarNoBanco(comoUtf8));
}

// Fits the advice to the mixture: when UTF-8 clearly prevails the whole file is to be saved again,
// otherwise just the UTF-8 lines are to be corrected. Each text ends with the character the
// database cannot hold, if there is one.
QString utf8EntreOutras(const QString& caminho, int linha, QByteArrayView bytes, const ComoLer& como,
                        const IndiciosDoArquivo& arquivo)
{
    const QString numero = QString::number(linha);
    QString mostra;
    if (como.comoWin1252.isEmpty()) {
        const QString palavra = ondeEstaOByte(bytes, como.colunaIndefinida, como.comoUtf8);
        mostra = QStringLiteral("Lida como as outras, ela tem na coluna %1 o byte %2, que o Windows-1252 não tem, onde se "
                                "escreveu \"%3\".")
                     .arg(QString::number(como.colunaIndefinida), byteNaColuna(bytes, como.colunaIndefinida), palavra);
    } else {
        const Trecho trecho = ondeDiferem(como.comoWin1252, como.comoUtf8);
        mostra = QStringLiteral("Lida como as outras, ela mostra \"%1\" na coluna %2, onde se escreveu \"%3\".")
                     .arg(trecho.comoWin1252, QString::number(trecho.coluna), trecho.comoUtf8);
    }
    // the file's lines mostly UTF-8: the odd ones are those that are not
    const QString mistura = QStringLiteral("o arquivo %1 mistura %2 codificações: ")
                                .arg(caminho, arquivo.linhasWindows1252.isEmpty() || arquivo.linhasOutraPagina.isEmpty()
                                                  ? QStringLiteral("duas")
                                                  : QStringLiteral("três"));
    const int quantas = int(arquivo.linhasWindows1252.size() + arquivo.linhasOutraPagina.size()) +
                        arquivo.outrasWindows1252 + arquivo.outrasOutraPagina;
    // For 8 UTF-8 lines against 2 others, with none undecided, the 2 are named as the exceptions;
    // 2 against 2, or a single undecided line, goes on to the texts below.
    if (quantas > 0 && arquivo.linhasUtf8 > quantas && arquivo.indecisas == 0)
        return mistura + QStringLiteral("%1, as outras em UTF-8. Grave o arquivo todo em Windows-1252 (ANSI).%2")
                             .arg(linhasForaDoUtf8(arquivo, true), semLugarNoBanco(como.comoUtf8));
    const QString foraDoUtf8 = linhasForaDoUtf8(arquivo);
    if (arquivo.linhasUtf8 > 1 && !foraDoUtf8.isEmpty())
        return mistura + QStringLiteral("%1 em UTF-8, %2. Na linha %3: %4 Corrija essas linhas num editor que abra o "
                                        "arquivo em Windows-1252 (ANSI).%5")
                             .arg(asLinhas(arquivo.quaisUtf8, arquivo.linhasUtf8 - int(arquivo.quaisUtf8.size()), true),
                                  foraDoUtf8, numero, mostra, semLugarNoBanco(como.comoUtf8));
    // "as outras" only where every other line beyond ASCII is known to be so
    const QString outras = foraDoUtf8.isEmpty() ? QStringLiteral("mas o arquivo não está todo em UTF-8")
                           : arquivo.linhasUtf8 <= 1 && arquivo.indecisas == 0 && arquivo.linhasOutraPagina.isEmpty()
                               ? QStringLiteral("as outras em Windows-1252 (ANSI)")
                               : foraDoUtf8;
    // Left for a lone UTF-8 line or a file where no line of another kind was found. The arg call
    // binds to the literal alone, so the path already inside `mistura` is not searched for
    // markers.
    return mistura + QStringLiteral("a linha %1 está gravada em UTF-8, %2. %3 Corrija essa linha num editor que abra o "
                                    "arquivo em Windows-1252 (ANSI).%4")
                         .arg(numero, outras, mostra, semLugarNoBanco(como.comoUtf8));
}

QString camposDeslocados(const QString& caminho, int linha, const ComoLer& como, int fimDoRegistro)
{
    // Each single arg call fills the lowest marker left, so their order matters: the line's own
    // width, that of the other lines, then the end of the record. The width is the size of the
    // Windows-1252 reading, one character per byte.
    return QStringLiteral("arquivo %1, linha %2: os campos não estão nas suas colunas: a linha tem %3 colunas, as outras "
                          "linhas do arquivo, %4, e ela tem texto depois da coluna %5, onde o seu registro acaba (um "
                          "editor trocou tabulações por brancos, talvez). Corrija a linha para que cada campo fique nas "
                          "suas colunas.")
        .arg(caminho, QString::number(linha))
        .arg(como.comoWin1252.size())
        .arg(como.larguraDasOutras)
        .arg(fimDoRegistro);
}

QString tabulacao(const QString& caminho, int linha, const ComoLer& como)
{
    // The reason differs by case: for NoLugarDeBrancos the fields fall into place once the tab is
    // spread into blanks; for any other value their starts are unknown.
    const QString campos = como.tabulacao == ComoLer::Tabulacao::NoLugarDeBrancos
                               ? QStringLiteral("ela desloca os campos depois dela, que só ficam nas suas colunas com ela "
                                                "desfeita em brancos")
                               : QStringLiteral("não se pode saber onde começam os campos depois dela");
    return QStringLiteral("arquivo %1, linha %2, coluna %3: uma tabulação onde o arquivo de colunas fixas tem brancos (um "
                          "editor troca brancos por tabulações); %4. Grave o arquivo com brancos no lugar das tabulações.")
        .arg(caminho, QString::number(linha), QString::number(como.colunaDaTabulacao), campos);
}

}  // namespace imports::recusas
