#include "imports/FonteTextoFixo.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/text/EncodingMeasure.h"
#include "framework/text/Win1252.h"
#include "imports/TextoFixo.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace imports {

FonteTextoFixo::FonteTextoFixo(SecaoEspecial secao, QString caminho, const NumerosIniciais& iniciais,
                               std::function<void(const QString&)> aoComecar)
    : secao_(secao), caminho_(std::move(caminho)), nomeDoArquivo_(QFileInfo(caminho_).fileName()),
      linhas_(secao, iniciais), aoComecar_(std::move(aoComecar))
{
}

FonteTextoFixo::~FonteTextoFixo() = default;

void FonteTextoFixo::abre()
{
    arquivo_ = std::make_unique<fw::files::LineReader>(caminho_, maiorLinha(secao_));
}

QStringList FonteTextoFixo::colunas() const
{
    return declaracao(secao_).colunas;
}

qint64 FonteTextoFixo::passos()
{
    return arquivo_ ? arquivo_->size() : 0;
}

qint64 FonteTextoFixo::passoAtual() const
{
    return arquivo_ ? arquivo_->position() : 0;
}

bool FonteTextoFixo::proxima(QVariantList& valores)
{
    motivo_.clear();
    if (erroAdiante_) {
        const fw::Error erro = *erroAdiante_;
        erroAdiante_.reset();
        throw erro;
    }
    while (pendentes_.isEmpty())
        if (!leLinha()) return false;
    const Pendente p = pendentes_.takeFirst();
    valores = p.valores;
    linhaEntregue_ = p.linha;
    motivo_ = p.pulo;
    ++entregues_;
    // read on past blank lines, so that the next row is named by its own line, or at the file's end by the last one;
    // what that reading refuses is told with the next row
    try {
        while (pendentes_.isEmpty() && !fimLido_)
            if (!leLinha()) fimLido_ = true;
    } catch (const fw::Error& erro) {
        erroAdiante_ = erro;
        linhaDoErro_ = fimLido_ && ultimaNaoBranca_ > 0 ? ultimaNaoBranca_ : arquivo_->number();
    }
    return true;
}

namespace {

// What a clerk is told of a character the database cannot hold (none of Windows-1252) at `onde`.
QString semLugar(const QString& caractere, const QString& onde)
{
    return QStringLiteral(" O caractere \"%1\" %2 não existe em Windows-1252 e não pode ser gravado no banco de dados: "
                          "troque-o antes.")
        .arg(caractere, onde);
}

// The first character of a UTF-8 line, its accents composed, that the database cannot hold; empty when none.
QString semLugarNoBanco(const QString& utf8)
{
    const fw::win1252::Missing falta = fw::win1252::firstMissing(utf8);
    if (falta.column == 0) return {};
    return semLugar(falta.character, QStringLiteral("da coluna %1").arg(falta.column));
}

// Where a line's two readings part, as a clerk finds it in the file: the column of the word they first differ in
// and that word in each (at most 40 characters).
struct Trecho {
    qsizetype coluna;
    QString comoWin1252, comoUtf8;
};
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
    return QStringLiteral("0x") + QString::number(static_cast<unsigned char>(bytes[coluna - 1]), 16).toUpper();
}

// The word of a UTF-8 line holding the byte at `coluna` (counted from 1) that Windows-1252 lacks, as written.
QString ondeEstaOByte(QByteArrayView bytes, qsizetype coluna, QStringView comoUtf8)
{
    if (bytes.isEmpty()) return {};
    qsizetype inicioDoCaractere = std::clamp<qsizetype>(coluna, 1, bytes.size()) - 1;
    while (inicioDoCaractere > 0 && (static_cast<unsigned char>(bytes[inicioDoCaractere]) & 0xC0) == 0x80) --inicioDoCaractere;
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
    case Reading::Utf16LE: return QStringLiteral("UTF-16");
    default: return QStringLiteral("Windows-1252 (ANSI)");
    }
}

// What the measure found in a reading, as a clerk's message says it.
QString sinalDe(fw::encoding::Kind sinal, QStringView leitura, qsizetype coluna)
{
    using K = fw::encoding::Kind;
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
    default: return QStringLiteral("como as outras linhas do arquivo, gravadas na codificação do DOS");
    }
}

// A line of code page 850 (a DOS one): its Windows-1252 reading and what shows it is not that, and its DOS reading.
QString recusaOutraPagina(const QString& caminho, int linha, const ComoLer& como)
{
    // bytes Windows-1252 lacks leave no reading of it to show: a UTF-8 line is told by the character the database
    // cannot hold, any other by that byte's column
    if (como.comoWin1252.isEmpty()) {
        if (const QString falta = semLugarNoBanco(como.comoUtf8); !falta.isEmpty())
            return QStringLiteral("arquivo %1, linha %2 (gravada em UTF-8):%3").arg(caminho, QString::number(linha), falta);
        return QStringLiteral("arquivo %1, linha %2, coluna %3: o byte dessa coluna não é um caractere de Windows-1252; "
                              "lida na codificação do DOS (code page 850), a linha mostra \"%4\". A linha foi gravada em "
                              "outra codificação: grave o arquivo em Windows-1252 (ANSI).")
            .arg(caminho, QString::number(linha), QString::number(como.colunaIndefinida),
                 palavraEm(como.comoCp850, como.colunaIndefinida - 1));
    }
    const qsizetype coluna = como.colunaDoSimbolo;
    return QStringLiteral("arquivo %1, linha %2, coluna %3: lida em Windows-1252 (ANSI), a linha mostra \"%4\", %5; lida na "
                          "codificação do DOS (code page 850), \"%6\". A linha foi gravada em outra codificação: grave o "
                          "arquivo em Windows-1252 (ANSI).")
        .arg(caminho, QString::number(linha), QString::number(coluna), palavraEm(como.comoWin1252, coluna - 1),
             sinalDe(como.sinal, como.comoWin1252, coluna), palavraEm(como.comoCp850, coluna - 1));
}

// A line two readings store differently, neither less messy by the margin: both named, the file's first.
QString recusaIndecisa(const QString& caminho, int linha, const ComoLer& como)
{
    using fw::encoding::family;
    const bool trocadas = family(como.outra) == family(como.leituraDoArquivo) && family(como.leitura) != family(como.leituraDoArquivo);
    const fw::encoding::Reading a = trocadas ? como.outra : como.leitura, b = trocadas ? como.leitura : como.outra;
    const QString& comoA = trocadas ? como.comoOutra : como.comoLida;
    const QString& comoB = trocadas ? como.comoLida : como.comoOutra;
    const bool doArquivo = family(a) == family(como.leituraDoArquivo);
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

// A line no reading makes a register's text: what its least messy reading shows, and the next one.
QString recusaSemLeitura(const QString& caminho, int linha, const ComoLer& como)
{
    const QStringView lida = como.comoLida;
    const qsizetype i = std::clamp<qsizetype>(como.colunaDoSimbolo - 1, 0, std::max<qsizetype>(lida.size() - 1, 0));
    QString outra;
    if (!como.comoOutra.isEmpty() && i < como.comoOutra.size())
        outra = QStringLiteral("; lida em %1, \"%2\"").arg(nomeDa(como.outra), palavraEm(como.comoOutra, i));
    return QStringLiteral("arquivo %1, linha %2, coluna %3: nenhuma codificação lê a linha como texto de um cadastro: lida "
                          "em %4, ela mostra \"%5\", %6%7. A linha foi gravada numa codificação que o programa não lê (a "
                          "de um Mac, talvez) ou está danificada: corrija-a num editor e grave o arquivo em Windows-1252 "
                          "(ANSI).")
        .arg(caminho, QString::number(linha), QString::number(i + 1), nomeDa(como.leitura),
             lida.isEmpty() ? QString() : palavraEm(lida, i), sinalDe(como.sinal, lida, i + 1), outra);
}

// A UTF-8 file whose copy stopped inside a character of its last line.
QString recusaCorte(const QString& caminho, const IndiciosDoArquivo& arquivo)
{
    return QStringLiteral("o arquivo %1 termina no meio de um caractere UTF-8, na linha %2, coluna %3: a cópia do arquivo "
                          "foi cortada ali. Copie o arquivo inteiro de novo.")
        .arg(caminho, QString::number(arquivo.linhaDoCorte), QString::number(arquivo.colunaDoCorte));
}

// A file whose copy stopped in its last line, short of its record: nothing after it ends that line.
QString recusaCopiaCortada(const QString& caminho, int linha, int fimDoRegistro)
{
    return QStringLiteral("o arquivo %1 termina na linha %2 antes do fim do seu registro (coluna %3), sem quebra de linha "
                          "depois dela: a cópia do arquivo foi cortada ali. Copie o arquivo inteiro de novo.")
        .arg(caminho, QString::number(linha), QString::number(fimDoRegistro));
}

// Whether the file's last byte ends no line (no line break, no end-of-file mark): a copy may have stopped there.
bool terminaSemQuebra(const QString& caminho)
{
    QFile f(caminho);
    const QByteArray fim = f.open(QIODevice::ReadOnly) && f.size() > 0 && f.seek(f.size() - 1) ? f.read(1) : QByteArray();
    return fim.size() == 1 && !QByteArrayView("\r\n\x1A").contains(fim[0]);
}

// How many continuation bytes of UTF-8 end the bytes.
qsizetype continuacoesNoFim(QByteArrayView bytes)
{
    qsizetype n = 0;
    while (n < bytes.size() && n < 3 && (static_cast<unsigned char>(bytes[bytes.size() - 1 - n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Whether the bytes end inside a UTF-8 character whose first bytes stand: a lead byte and fewer continuations than
// it asks for, the bytes before them UTF-8 (`alemDoAscii` says whether they hold a character of several bytes). The
// column of the cut character, from 0; -1 when the bytes do not end so.
qsizetype corteNoCaractere(QByteArrayView bytes, bool* alemDoAscii = nullptr)
{
    qsizetype i = bytes.size();
    int continuacoes = 0;
    while (i > 0 && continuacoes < 3 && (static_cast<unsigned char>(bytes[i - 1]) & 0xC0) == 0x80) --i, ++continuacoes;
    if (i == 0) return -1;
    const auto lider = static_cast<unsigned char>(bytes[i - 1]);
    const int pede = lider >= 0xF0 && lider <= 0xF4 ? 3 : lider >= 0xE0 && lider <= 0xEF ? 2 : lider >= 0xC2 && lider <= 0xDF ? 1 : 0;
    if (pede == 0 || continuacoes >= pede) return -1;
    const QByteArrayView antes = bytes.first(i - 1);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString lidos = decoder.decode(antes);
    if (decoder.hasError()) return -1;
    if (alemDoAscii) *alemDoAscii = lidos.size() < antes.size();
    return lidos.size();  // the column before the cut character, from 0
}

}  // namespace

FonteTextoFixo::Estado FonteTextoFixo::estadoDoArquivo() const
{
    const QFileInfo arquivo(caminho_);
    return {arquivo.size(), arquivo.lastModified()};
}

void FonteTextoFixo::confereInalterado() const
{
    const Estado agora = estadoDoArquivo();
    if (!comecou_ || agora == *comecou_) return;
    throw fw::Error(QStringLiteral("o arquivo %1 mudou enquanto era lido (tinha %2 bytes quando a leitura começou e tem "
                                   "%3): ainda está sendo copiado ou gravado. Espere a cópia terminar e importe de novo.")
                        .arg(caminho_)
                        .arg(comecou_->tamanho)
                        .arg(agora.tamanho));
}

bool FonteTextoFixo::leLinha()
{
    // The file is read as it stood when its reading began: a file still being copied changes under the reading (and
    // under a second reading of it), and is refused whole, never read up to a half-written line.
    if (arquivo_->number() == 0 && !comecou_) {
        comecou_ = estadoDoArquivo();
        if (aoComecar_) aoComecar_(caminho_);
    }
    try {
        return leLinhaDoArquivo();
    } catch (const fw::Error&) {
        confereInalterado();  // a change explains what its reading met
        throw;
    }
}

bool FonteTextoFixo::leLinhaDoArquivo()
{
    if (!arquivo_->next()) {
        fimLido_ = true;
        confereInalterado();
        confereFim();
        return false;
    }
    const int numero = arquivo_->number();
    if (arquivo_->lineLooksBinary()) confereNulos();
    // the text stored is the one the reading decided gives (a UTF-8 one with its accents composed, as the database
    // holds them); a UTF-16 text's characters are its own
    QString linha = confereLeitura();
    if (arquivo_->isUtf16()) linha = arquivo_->line().normalized(QString::NormalizationForm_C);
    if (texto::emBranco(linha)) {
        emBranco_.append({numero, int(linha.size())});
        return true;
    }
    for (const auto& [branca, tamanho] : std::as_const(emBranco_)) le(QString(tamanho, u' '), branca);
    emBranco_.clear();
    ultimaNaoBranca_ = numero;
    le(linha, numero);
    return true;
}

void FonteTextoFixo::confereNulos() const
{
    const QString& linha = arquivo_->line();
    const qsizetype nulo = linha.indexOf(QChar(0));
    const bool soNulos = nulo >= 0 && !fw::files::looksLikeBinary(arquivo_->bytes().toByteArray().replace('\0', ' '));
    const bool texto = std::any_of(linha.begin(), linha.end(), [](QChar c) { return c.unicode() > u' '; });
    // a text of two bytes a character, one of them NUL, is UTF-16 without its mark: told so, never as NULs for blanks
    if (arquivo_->number() == 1 && fw::encoding::utf16Shown(arquivo_->bytes()))
        throw fw::Error(QStringLiteral("o arquivo %1 está gravado em UTF-16 (o \"Unicode\" do Bloco de Notas), sem a marca que o "
                                       "diz: cada caractere tem um byte NUL (zero). Grave-o de novo em Windows-1252 (\"ANSI\").")
                            .arg(caminho_));
    // (a line of blanks and NULs alone is padded so too: a copy cut it after them)
    if (!soNulos || (!texto && arquivo_->number() > 1 && !arquivo_->atEnd()))
        throw fw::Error(QStringLiteral("o arquivo %1 não é um arquivo de texto (linha %2).").arg(caminho_).arg(arquivo_->number()));
    const QString campo = linhas_.campoNaColuna(int(nulo + 1));
    throw fw::Error(QStringLiteral("arquivo %1, linha %2, coluna %3: bytes NUL (zero) no lugar de brancos%4; um arquivo de "
                                   "colunas fixas tem brancos onde um campo acaba. Grave o arquivo com brancos no lugar "
                                   "deles.")
                        .arg(caminho_)
                        .arg(arquivo_->number())
                        .arg(nulo + 1)
                        .arg(campo.isEmpty() ? QString() : QStringLiteral(" em ") + campo));
}

QString FonteTextoFixo::confereLeitura()
{
    const auto numero = [this] { return QString::number(arquivo_->number()); };
    QByteArrayView bytes = arquivo_->bytes();
    const bool marcada = arquivo_->number() == 1 && arquivo_->opensWithMark();
    if (marcada) bytes = bytes.sliced(3);
    // a file whose bytes are UTF-8 throughout is read as UTF-8, each line as the table of signs decides
    const bool alemDoAscii = std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    // a UTF-8 file whose copy stopped inside a character is told so, at its last line or before any line is refused
    // for its encoding
    const auto cortado = [&] {
        if (!arquivo_->isUtf8() && indicios().linhaDoCorte > 0) throw fw::Error(recusaCorte(caminho_, indicios()));
    };
    if (alemDoAscii && arquivo_->atEnd() && corteNoCaractere(bytes) >= 0) cortado();
    // A file whose bytes are UTF-8 throughout is read as UTF-8 unless its lines measure as Windows-1252 beyond the
    // margin; where they do not tell, unless its first line beyond ASCII reads as Windows-1252 as they measure (an old
    // register's bend). Decided once, there, before any line beyond ASCII is stored. (Its first line is, when it opens
    // with the mark, whatever the lines after it are.)
    if ((marcada || alemDoAscii) && !utf8DoArquivo_ && arquivo_->isUtf8())
        if (const IndiciosDoArquivo& arquivo = indicios(); !arquivo.rival)
            utf8DoArquivo_ = arquivo.leitura == fw::encoding::Reading::Utf8;
    const bool emUtf8 = (marcada && fw::files::isUtf8Text(bytes)) ||
                        ((marcada || alemDoAscii) && utf8DoArquivo_.value_or(arquivo_->isUtf8()));
    const bool ultimaSemFim = alemDoAscii && arquivo_->atEnd() && terminaSemQuebra(caminho_);
    const ComoLer como = linhas_.comoLerNoArquivo(
        bytes, [this]() -> const IndiciosDoArquivo& { return indicios(); }, emUtf8, ultimaSemFim);
    using C = ComoLer::Codificacao;
    using T = ComoLer::Tabulacao;
    switch (como.codificacao) {
    case C::Windows1252: {
        // the mark before text of another code page is told as that code page is, below
        if (marcada && alemDoAscii && !fw::files::isUtf8Text(bytes)) cortado();
        if (marcada && alemDoAscii && !fw::files::isUtf8Text(bytes))
            throw fw::Error(QStringLiteral("o arquivo %1 começa pela marca de um texto UTF-8 (BOM), mas o seu texto está "
                                           "gravado em Windows-1252 (linha 1): um editor o marcou ao salvá-lo. Grave-o "
                                           "novamente em Windows-1252 (ANSI), sem a marca.")
                                .arg(caminho_));
        if (!alemDoAscii) break;
        if (como.destoa || !lidasEmUtf8_.isEmpty()) cortado();
        const bool outrasEmUtf8 = emUtf8 || como.leituraDoArquivo == fw::encoding::Reading::Utf8;
        if (!como.destoa && !emUtf8 && lidasEmUtf8_.isEmpty()) break;
        // an old register's bend, the UTF-8 reading of its letters disproved: the file is Windows-1252 after all, as
        // its lines say, unless a line before this one showed UTF-8 of its own
        if (!como.destoa && lidasEmUtf8_.isEmpty() && !utf8DoArquivo_) {
            utf8DoArquivo_ = false;
            break;
        }
        const IndiciosDoArquivo& arquivo = indicios();
        if (!outrasEmUtf8 && lidasEmUtf8_.isEmpty())
            throw fw::Error(QStringLiteral("o arquivo %1 mistura duas codificações: a linha %2 está gravada em Windows-1252 "
                                           "(ANSI), as outras em %3. Grave o arquivo todo numa só codificação.")
                                .arg(caminho_, numero(), nomeDa(como.leituraDoArquivo)));
        const bool soEla = arquivo.linhasWindows1252.size() == 1 && arquivo.outrasWindows1252 == 0 &&
                           arquivo.linhasOutraPagina.isEmpty() && arquivo.indecisas == 0;
        const QString outras = soEla ? QStringLiteral("as outras em UTF-8")
                               : !lidasEmUtf8_.isEmpty() ? QStringLiteral("a linha %1, antes dela, em UTF-8").arg(lidasEmUtf8_.first())
                               : !arquivo.quaisUtf8.isEmpty()
                                   ? asLinhas(arquivo.quaisUtf8, arquivo.linhasUtf8 - int(arquivo.quaisUtf8.size())) + QStringLiteral(" em UTF-8")
                                   : QStringLiteral("as outras em UTF-8");
        throw fw::Error(QStringLiteral("o arquivo %1 mistura duas codificações: a linha %2 está gravada em Windows-1252 "
                                       "(ANSI), %3. Grave o arquivo todo numa só codificação.")
                            .arg(caminho_, numero(), outras));
    }
    case C::OutraPagina: cortado(); throw fw::Error(recusaOutraPagina(caminho_, arquivo_->number(), como));
    case C::Nenhuma: {
        cortado();
        const auto indefinido = arquivo_->undefinedByte();
        throw fw::Error(QStringLiteral("arquivo %1, linha %2, coluna %3: o byte %4 não é um caractere de Windows-1252 nem "
                                       "faz parte de um texto UTF-8; o arquivo foi gravado em outra codificação (a do "
                                       "DOS, talvez). Grave-o em Windows-1252 (ANSI).")
                            .arg(caminho_, numero(), QString::number(indefinido.column),
                                 QStringLiteral("0x") + QString::number(indefinido.byte, 16).toUpper()));
    }
    case C::Utf8: {
        if (emUtf8) {
            if (lidasEmUtf8_.size() < 5) lidasEmUtf8_ << arquivo_->number();
            if (const QString falta = semLugarNoBanco(como.comoUtf8); !falta.isEmpty())
                throw fw::Error(QStringLiteral("arquivo %1, linha %2 (gravado em UTF-8):%3").arg(caminho_, numero(), falta));
            break;
        }
        cortado();
        QString mostra;
        if (como.comoWin1252.isEmpty()) {
            const QString palavra = ondeEstaOByte(bytes, como.colunaIndefinida, como.comoUtf8);
            mostra = QStringLiteral("Lida como as outras, ela tem na coluna %1 o byte %2, que o Windows-1252 não tem, "
                                    "onde se escreveu \"%3\".")
                         .arg(QString::number(como.colunaIndefinida), byteNaColuna(bytes, como.colunaIndefinida), palavra);
        } else {
            const Trecho trecho = ondeDiferem(como.comoWin1252, como.comoUtf8);
            mostra = QStringLiteral("Lida como as outras, ela mostra \"%1\" na coluna %2, onde se escreveu \"%3\".")
                         .arg(trecho.comoWin1252, QString::number(trecho.coluna), trecho.comoUtf8);
        }
        // the file's lines mostly UTF-8: the odd ones are those that are not
        const IndiciosDoArquivo& arquivo = indicios();
        const QString mistura = QStringLiteral("o arquivo %1 mistura %2 codificações: ")
                                    .arg(caminho_, arquivo.linhasWindows1252.isEmpty() || arquivo.linhasOutraPagina.isEmpty()
                                                       ? QStringLiteral("duas")
                                                       : QStringLiteral("três"));
        const int quantas = int(arquivo.linhasWindows1252.size() + arquivo.linhasOutraPagina.size()) +
                            arquivo.outrasWindows1252 + arquivo.outrasOutraPagina;
        if (quantas > 0 && arquivo.linhasUtf8 > quantas && arquivo.indecisas == 0)
            throw fw::Error(mistura + QStringLiteral("%1, as outras em UTF-8. Grave o arquivo todo em Windows-1252 (ANSI).%2")
                                          .arg(linhasForaDoUtf8(arquivo, true), semLugarNoBanco(como.comoUtf8)));
        const QString foraDoUtf8 = linhasForaDoUtf8(arquivo);
        if (arquivo.linhasUtf8 > 1 && !foraDoUtf8.isEmpty())
            throw fw::Error(mistura + QStringLiteral("%1 em UTF-8, %2. Na linha %3: %4 Corrija essas linhas num editor que "
                                                     "abra o arquivo em Windows-1252 (ANSI).%5")
                                          .arg(asLinhas(arquivo.quaisUtf8, arquivo.linhasUtf8 - int(arquivo.quaisUtf8.size()), true),
                                     foraDoUtf8, numero(), mostra, semLugarNoBanco(como.comoUtf8)));
        // "as outras" only where every other line beyond ASCII is known to be so
        const QString outras = foraDoUtf8.isEmpty() ? QStringLiteral("mas o arquivo não está todo em UTF-8")
                               : arquivo.linhasUtf8 <= 1 && arquivo.indecisas == 0 && arquivo.linhasOutraPagina.isEmpty()
                                   ? QStringLiteral("as outras em Windows-1252 (ANSI)")
                                   : foraDoUtf8;
        throw fw::Error(mistura + QStringLiteral("a linha %1 está gravada em UTF-8, %2. %3 Corrija essa linha num editor "
                                                 "que abra o arquivo em Windows-1252 (ANSI).%4")
                                      .arg(numero(), outras, mostra, semLugarNoBanco(como.comoUtf8)));
    }
    case C::Indecisa: cortado(); throw fw::Error(recusaIndecisa(caminho_, arquivo_->number(), como));
    case C::SemLeitura: cortado(); throw fw::Error(recusaSemLeitura(caminho_, arquivo_->number(), como));
    case C::Cortada:
        cortado();
        throw fw::Error(recusaCopiaCortada(caminho_, arquivo_->number(), linhas_.fimDoRegistro(como.comoLida)));
    }
    if (alemDoAscii && !utf8DoArquivo_) utf8DoArquivo_ = arquivo_->isUtf8();
    if (como.tabulacao == T::Desfeita)
        throw fw::Error(QStringLiteral("arquivo %1, linha %2: os campos não estão nas suas colunas: a linha tem %3 colunas, "
                                       "as outras linhas do arquivo, %4, e ela tem texto depois da coluna %5, onde o seu "
                                       "registro acaba (um editor trocou tabulações por brancos, talvez). Corrija a linha "
                                       "para que cada campo fique nas suas colunas.")
                            .arg(caminho_, numero())
                            .arg(como.comoWin1252.size())
                            .arg(como.larguraDasOutras)
                            .arg(linhas_.fimDoRegistro(como.comoWin1252)));
    if (como.tabulacao != T::NoLugarDeBrancos && como.tabulacao != T::Indecisa) return como.comoLida;
    const QString campos = como.tabulacao == T::NoLugarDeBrancos
                               ? QStringLiteral("ela desloca os campos depois dela, que só ficam nas suas colunas com ela "
                                                "desfeita em brancos")
                               : QStringLiteral("não se pode saber onde começam os campos depois dela");
    throw fw::Error(QStringLiteral("arquivo %1, linha %2, coluna %3: uma tabulação onde o arquivo de colunas fixas tem "
                                   "brancos (um editor troca brancos por tabulações); %4. Grave o arquivo com brancos no "
                                   "lugar das tabulações.")
                        .arg(caminho_, numero(), QString::number(como.colunaDaTabulacao), campos));
}

const IndiciosDoArquivo& FonteTextoFixo::indicios()
{
    if (indicios_) return *indicios_;
    // A second reading of the file, line by line: the width past its record's end that every line both encodings
    // read alike, without a tab, shares; the widths of its lines; every reading of each line beyond ASCII measured
    // (fw::encoding), the file's reading decided from all of them, and each line named by the one it is less messy in
    // by the margin; a copy that stopped inside a UTF-8 character.
    using fw::encoding::Reading;
    constexpr int kLarguras = 64, kLinhasNomeadas = 5;
    const int margem = fw::encoding::defaultWeights().margin, ausente = fw::encoding::defaultWeights().absent;
    IndiciosDoArquivo lidos;
    fw::encoding::FileTally contas;
    std::optional<int> alem;
    bool concordam = true, largurasContadas = true;
    int ultima = 0, naoUtf8 = 0;
    qsizetype corte = -1;
    bool corteEmUtf8 = false;  // the cut line holds UTF-8 characters before the cut
    bool corteClaro = false;   // ... or is cut so whatever the other lines are
    try {
        fw::files::LineReader outra(caminho_, maiorLinha(secao_));
        while (outra.next()) {
            QByteArrayView bytes = outra.bytes();
            if (outra.number() == 1 && outra.opensWithMark()) bytes = bytes.sliced(3);
            if (texto::emBranco(outra.line())) continue;
            ultima = outra.number();
            corte = -1;
            corteClaro = false;
            if (largurasContadas && ++lidos.larguras[int(outra.line().size())] && lidos.larguras.size() > kLarguras) {
                lidos.larguras.clear();
                largurasContadas = false;
            }
            if (!outra.lineIsAscii()) {
                const QList<fw::encoding::Candidate> leituras = linhas_.candidatas(bytes);
                contas.add(leituras);
                int w = ausente, u = ausente, dos = ausente;
                for (const fw::encoding::Candidate& c : leituras) {
                    int& p = fw::encoding::family(c.reading) == Reading::Utf8 ? u : fw::encoding::family(c.reading) == Reading::Cp850 ? dos : w;
                    p = std::min(p, c.mess.points);
                }
                const bool ehUtf8 = u < ausente;
                naoUtf8 += !ehUtf8;
                if (!ehUtf8) corte = corteNoCaractere(bytes);
                // the reading a line is less messy in by the margin; else it is undecided
                const bool utf8 = ehUtf8 && u + margem <= w, dosPagina = dos + margem <= std::min(w, u),
                           win1252 = w + margem <= std::min(u, dos);
                if (!ehUtf8 && corteNoCaractere(bytes) >= 0) {
                    ++lidos.indecisas;  // a line that ends inside a UTF-8 character: of no encoding for sure
                } else if (utf8) {
                    if (lidos.quaisUtf8.size() < kLinhasNomeadas) lidos.quaisUtf8 << outra.number();
                    ++lidos.linhasUtf8;
                } else if (win1252 || dosPagina) {
                    QList<int>& nomeadas = dosPagina ? lidos.linhasOutraPagina : lidos.linhasWindows1252;
                    if (nomeadas.size() < kLinhasNomeadas) nomeadas << outra.number();
                    else ++(dosPagina ? lidos.outrasOutraPagina : lidos.outrasWindows1252);
                } else {
                    ++lidos.indecisas;
                }
                // of a line that ends inside a UTF-8 character, whether what stands before it is UTF-8 by the measure
                if (corte >= 0) {
                    int pw = ausente, pu = ausente;
                    for (const fw::encoding::Candidate& c : linhas_.candidatas(bytes.first(bytes.size() - 1 - continuacoesNoFim(bytes)))) {
                        int& p = fw::encoding::family(c.reading) == Reading::Utf8 ? pu : pw;
                        if (fw::encoding::family(c.reading) != Reading::Cp850) p = std::min(p, c.mess.points);
                    }
                    const QByteArrayView antes = bytes.first(bytes.size() - 1 - continuacoesNoFim(bytes));
                    const bool soAscii = std::all_of(antes.begin(), antes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
                    // before the cut UTF-8, or ASCII alone and the cut character read as Windows-1252 no text's end;
                    // whatever the file's other lines are when code page 850 ends no text so either (a UTF-8 line
                    // saved among others and cut inside a character)
                    const bool antesEmUtf8 = pu < ausente && pu + margem <= pw,
                               naoWin1252 = soAscii && fw::encoding::measure(fw::win1252::decode(bytes.toByteArray())).points > 0;
                    corteEmUtf8 = antesEmUtf8 || naoWin1252;
                    corteClaro = antesEmUtf8 || (naoWin1252 && fw::encoding::measure(fw::encoding::decodeCp850(bytes)).points > 0);
                }
            }
            if (!concordam || bytes.contains('\t') || fw::files::isUtf8Text(bytes)) continue;
            const int fim = linhas_.fimDoRegistro(outra.line());
            if (fim <= 0) continue;
            const qsizetype alemDeste = outra.line().size() - fim;
            concordam = alemDeste >= 0 && (!alem || *alem == alemDeste);
            alem = int(alemDeste);
        }
        if (outra.opensWithMark()) contas.lean(Reading::Utf8);
        // a copy cut inside a character: every line but the last UTF-8, the last one UTF-8 up to a character cut
        // short, and no line break after it
        if (corte >= 0 && outra.number() == ultima &&
            (((lidos.linhasUtf8 > 0 || corteEmUtf8 || outra.opensWithMark()) && naoUtf8 == 1) || corteClaro)) {
            if (terminaSemQuebra(caminho_)) {
                lidos.linhaDoCorte = ultima;
                lidos.colunaDoCorte = int(corte + 1);
            }
        }
    } catch (const fw::Error&) {
        // what the reading itself refuses is told when the import reaches it
    }
    lidos.alemDoRegistro = concordam ? alem : std::nullopt;
    lidos.leitura = contas.decide();
    lidos.rival = contas.rival();
    indicios_ = std::move(lidos);
    return *indicios_;
}

void FonteTextoFixo::le(QStringView linha, int numero)
{
    QList<QVariantList> registros;
    try {
        registros = linhas_.registros(linha);
    } catch (const fw::Error& erro) {
        throw fw::Error(QStringLiteral("arquivo %1, linha %2: %3").arg(caminho_, QString::number(numero), erro.message()));
    }
    ++lidas_;
    if (registros.isEmpty()) {
        pendentes_.append({{}, numero, linhas_.pulo()});
        const auto conta = std::find_if(pulos_.begin(), pulos_.end(), [&](const auto& p) { return p.first == linhas_.pulo(); });
        if (conta != pulos_.end()) ++conta->second;
        else pulos_.append({linhas_.pulo(), 1});
        return;
    }
    registros_ += registros.size();
    for (QVariantList& valores : registros) pendentes_.append({std::move(valores), numero, {}});
}

void FonteTextoFixo::confereFim() const
{
    const DeclaracaoSecao& d = declaracao(secao_);
    if (d.escrita != Escrita::Substitui || lidas_ == 0 || registros_ > 0) return;
    QStringList porque;
    for (const auto& [motivo, quantas] : pulos_) porque << QStringLiteral("%1, %2").arg(QString::number(quantas), motivo);
    throw fw::Error(QStringLiteral("o arquivo %1 tem %2 linha(s) e nenhuma dá um registro de %3, que seria apenas "
                                   "esvaziada. Pulada(s): %4.")
                        .arg(caminho_, QString::number(lidas_), d.tabela, porque.join(QStringLiteral("; "))));
}

QString FonteTextoFixo::nomeDoRegistro(qint64 numero) const
{
    // a row handed over is named by its file and line; the next one by the line it will come from, or at the file's
    // end (where only the file's own refusal can come) by its last line
    int linha = arquivo_ ? arquivo_->number() + (arquivo_->atEnd() && arquivo_->number() > 0 ? 0 : 1) : 1;
    // (blank lines after the last one are no lines)
    if (arquivo_ && (arquivo_->atEnd() || fimLido_) && !emBranco_.isEmpty() && ultimaNaoBranca_ > 0) linha = ultimaNaoBranca_;
    if (numero <= entregues_) linha = linhaEntregue_;
    else if (!pendentes_.isEmpty()) linha = pendentes_.first().linha;
    else if (erroAdiante_) linha = linhaDoErro_;
    return QStringLiteral("%1, linha %2").arg(nomeDoArquivo_).arg(linha);
}

namespace {

// A file that holds no line but blank ones (a missing or damaged one is named when its source opens).
bool semLinhas(const QString& caminho, SecaoEspecial secao)
{
    try {
        fw::files::LineReader arquivo(caminho, maiorLinha(secao));
        while (arquivo.next())
            if (!texto::emBranco(arquivo.line())) return false;
        return true;
    } catch (const fw::Error&) {
        return false;
    }
}

QString condicao(const QStringList& chave)
{
    QStringList partes;
    for (const QString& coluna : chave) partes << QStringLiteral("%1 = :%1").arg(coluna);
    return partes.join(QStringLiteral(" AND "));
}

// Sections 12 and 13: an open debt of the payment's key is settled (its paid amount, and its payment date unless the
// line has none), a paid one is already there, and without one the payment arrives as a paid row.
QString baixaOuInclusao(const DeclaracaoSecao& d)
{
    const QString chave = condicao(d.colunas.mid(0, d.chaves));
    QStringList variaveis;
    for (const QString& coluna : d.colunas) variaveis << QLatin1Char(':') + coluna;
    return QStringLiteral("    IF (EXISTS (SELECT 1 FROM %1 WHERE %2 AND D_PAGAMENTO IS NULL)) THEN BEGIN\n"
                          "      UPDATE %1 SET N_PAGAMENTO = :N_PAGAMENTO, D_PAGAMENTO = COALESCE(:D_PAGAMENTO, D_PAGAMENTO) "
                          "WHERE %2;\n      R = 1;\n    END\n"
                          "    ELSE IF (EXISTS (SELECT 1 FROM %1 WHERE %2)) THEN R = 2;\n"
                          "    ELSE BEGIN INSERT INTO %1 (%3) VALUES (%4); R = 1; END")
        .arg(d.tabela, chave, d.colunas.join(QStringLiteral(", ")), variaveis.join(QStringLiteral(", ")));
}

}  // namespace

Secao secaoTextoFixo(SecaoEspecial qual, const QString& pasta, const NumerosIniciais& iniciais, QStringList& avisos,
                     std::function<void(const QString&)> aoComecar)
{
    const DeclaracaoSecao& d = declaracao(qual);
    const QString caminho = fw::files::findPath(pasta, QStringLiteral("a/") + d.arquivo);
    Secao secao;
    secao.legenda = d.legenda;
    // The owners' section has always ended with this caption of its own.
    if (qual == SecaoEspecial::ContribuintesImoveis) secao.legendaFim = QStringLiteral("F I M  -  CONTRIBUINTES ÍMÓVEIS");
    secao.tabela = d.tabela;
    secao.colunas = d.colunas;
    switch (d.escrita) {
    case Escrita::Substitui:
        secao.modo = Secao::Modo::Substitui;
        if (semLinhas(caminho, qual)) {
            secao.modo = Secao::Modo::Acrescenta;
            avisos << QStringLiteral("%1 não tem linhas: a tabela %2 fica como está.").arg(caminho, d.tabela);
        }
        break;
    case Escrita::Acrescenta: secao.modo = Secao::Modo::Acrescenta; break;
    case Escrita::Baixa:
        secao.modo = Secao::Modo::Acrescenta;
        secao.comando = baixaOuInclusao(d);
        break;
    case Escrita::Atualiza:
        secao.modo = Secao::Modo::Atualiza;
        secao.nuloMantem = true;  // a line without a payment date keeps the row's
        break;
    }
    if (d.escrita != Escrita::Substitui) secao.chave = d.colunas.mid(0, d.chaves);
    secao.fonte = [qual, caminho, iniciais, aoComecar] {
        return std::make_unique<FonteTextoFixo>(qual, caminho, iniciais, aoComecar);
    };
    return secao;
}

}  // namespace imports
