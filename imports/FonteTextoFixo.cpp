#include "imports/FonteTextoFixo.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/text/EncodingMeasure.h"
#include "framework/text/Win1252.h"
#include "imports/RecusasDeLeitura.h"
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
    const int numero = arquivo_->number();
    QByteArrayView bytes = arquivo_->bytes();
    const bool marcada = numero == 1 && arquivo_->opensWithMark();
    if (marcada) bytes = bytes.sliced(3);
    const bool alemDoAscii = std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    // a UTF-8 file whose copy stopped inside a character is told so, at its last line or before any line is refused
    // for its encoding
    const auto cortado = [&] {
        if (!arquivo_->isUtf8() && indicios().linhaDoCorte > 0) throw fw::Error(recusas::corteNoCaractere(caminho_, indicios()));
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
        if (marcada && alemDoAscii && !fw::files::isUtf8Text(bytes)) {
            cortado();
            throw fw::Error(recusas::marcaAntesDeWindows1252(caminho_));
        }
        if (!alemDoAscii) break;
        if (como.destoa || !lidasEmUtf8_.isEmpty()) cortado();
        if (!como.destoa && !emUtf8 && lidasEmUtf8_.isEmpty()) break;
        // an old register's bend, the UTF-8 reading of its letters disproved: the file is Windows-1252 after all, as
        // its lines say, unless a line before this one showed UTF-8 of its own
        if (!como.destoa && lidasEmUtf8_.isEmpty() && !utf8DoArquivo_) {
            utf8DoArquivo_ = false;
            break;
        }
        const bool outrasEmUtf8 = emUtf8 || como.leituraDoArquivo == fw::encoding::Reading::Utf8;
        throw fw::Error(recusas::windows1252EntreOutras(caminho_, numero, como, indicios(), lidasEmUtf8_, outrasEmUtf8));
    }
    case C::OutraPagina: cortado(); throw fw::Error(recusas::outraPagina(caminho_, numero, como));
    case C::Nenhuma: {
        cortado();
        const auto indefinido = arquivo_->undefinedByte();
        throw fw::Error(recusas::byteIndefinido(caminho_, numero, indefinido.column, indefinido.byte));
    }
    case C::Utf8:
        if (emUtf8) {
            if (lidasEmUtf8_.size() < 5) lidasEmUtf8_ << numero;
            if (fw::win1252::firstMissing(como.comoUtf8).column != 0)
                throw fw::Error(recusas::semLugarEmUtf8(caminho_, numero, como.comoUtf8));
            break;
        }
        cortado();
        throw fw::Error(recusas::utf8EntreOutras(caminho_, numero, bytes, como, indicios()));
    case C::Indecisa: cortado(); throw fw::Error(recusas::indecisa(caminho_, numero, como));
    case C::SemLeitura: cortado(); throw fw::Error(recusas::semLeitura(caminho_, numero, como));
    case C::Cortada:
        cortado();
        throw fw::Error(recusas::copiaCortada(caminho_, numero, linhas_.fimDoRegistro(como.comoLida)));
    }
    if (alemDoAscii && !utf8DoArquivo_) utf8DoArquivo_ = arquivo_->isUtf8();
    if (como.tabulacao == T::Desfeita)
        throw fw::Error(recusas::camposDeslocados(caminho_, numero, como, linhas_.fimDoRegistro(como.comoWin1252)));
    if (como.tabulacao == T::NoLugarDeBrancos || como.tabulacao == T::Indecisa)
        throw fw::Error(recusas::tabulacao(caminho_, numero, como));
    return como.comoLida;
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
                bool legivel = false;  // Windows-1252 or UTF-8 reads it clean
                for (const fw::encoding::Candidate& c : leituras) {
                    int& p = fw::encoding::family(c.reading) == Reading::Utf8 ? u : fw::encoding::dos(c.reading) ? dos : w;
                    p = std::min(p, c.mess.points);
                    legivel = legivel || (!fw::encoding::dos(c.reading) && c.mess.clean());
                }
                const bool ehUtf8 = u < ausente;
                naoUtf8 += !ehUtf8;
                if (!ehUtf8) corte = corteNoCaractere(bytes);
                // the reading a line is less messy in by the margin; else it is undecided
                // (a line neither Windows-1252 nor UTF-8 reads clean, a Mac's, is of another encoding whatever its mess)
                const bool utf8 = legivel && ehUtf8 && u + margem <= w,
                           dosPagina = !legivel || dos + margem <= std::min(w, u),
                           win1252 = legivel && w + margem <= std::min(u, dos);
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
                        if (!fw::encoding::dos(c.reading)) p = std::min(p, c.mess.points);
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
