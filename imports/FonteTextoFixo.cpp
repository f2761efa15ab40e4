#include "imports/FonteTextoFixo.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include "framework/text/Win1252.h"
#include "imports/TextoFixo.h"
#include <QFileInfo>
#include <algorithm>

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
    while (pendentes_.isEmpty())
        if (!leLinha()) return false;
    const Pendente p = pendentes_.takeFirst();
    valores = p.valores;
    linhaEntregue_ = p.linha;
    motivo_ = p.pulo;
    ++entregues_;
    return true;
}

namespace {

// The first character the database cannot hold (none of Windows-1252) from the current line of a UTF-8 text on,
// as far as the reading goes (a line past its bound ends the search); empty when there is none.
QString semLugarNoBanco(fw::files::LineReader& arquivo)
{
    const int primeira = arquivo.number();
    try {
        do {
            const fw::win1252::Missing falta = fw::win1252::firstMissing(arquivo.line());
            if (falta.column == 0) continue;
            const QString onde = arquivo.number() == primeira
                                     ? QStringLiteral("da coluna %1").arg(falta.column)
                                     : QStringLiteral("da linha %1, coluna %2").arg(arquivo.number()).arg(falta.column);
            return QStringLiteral(" O caractere \"%1\" %2 não existe em Windows-1252 e não pode ser gravado no banco "
                                  "de dados: troque-o antes.")
                .arg(falta.character, onde);
        } while (arquivo.next());
    } catch (const fw::Error&) {
    }
    return {};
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

}  // namespace

bool FonteTextoFixo::leLinha()
{
    if (arquivo_->number() == 0 && aoComecar_) aoComecar_(caminho_);
    if (!arquivo_->next()) {
        confereFim();
        return false;
    }
    const int numero = arquivo_->number();
    if (arquivo_->lineLooksBinary())
        throw fw::Error(QStringLiteral("o arquivo %1 não é um arquivo de texto (linha %2).").arg(caminho_, QString::number(numero)));
    confereCodificacao();
    confereTabulacao();
    const QString& linha = arquivo_->line();
    if (texto::emBranco(linha)) {
        emBranco_.append({numero, int(linha.size())});
        return true;
    }
    for (const auto& [branca, tamanho] : std::as_const(emBranco_)) le(QString(tamanho, u' '), branca);
    emBranco_.clear();
    le(linha, numero);
    return true;
}

void FonteTextoFixo::confereCodificacao()
{
    const auto numero = [this] { return QString::number(arquivo_->number()); };
    if (arquivo_->isUtf8()) {
        if (!arquivo_->lineLooksUtf8()) return;
        const QString linha = numero();  // before the search below reads on
        throw fw::Error(QStringLiteral("o arquivo %1 está gravado em UTF-8 (linha %2); grave-o em Windows-1252 (ANSI).%3")
                            .arg(caminho_, linha, semLugarNoBanco(*arquivo_)));
    }
    if (arquivo_->lineIsAscii()) return;
    if (arquivo_->number() == 1 && arquivo_->opensWithMark())
        throw fw::Error(QStringLiteral("o arquivo %1 começa pela marca de um texto UTF-8 (BOM), mas o seu texto está "
                                       "gravado em Windows-1252 (linha 1): um editor o marcou ao salvá-lo. Grave-o "
                                       "novamente em Windows-1252 (ANSI), sem a marca.")
                            .arg(caminho_));
    if (const auto indefinido = arquivo_->undefinedByte(); indefinido.column > 0)
        throw fw::Error(QStringLiteral("arquivo %1, linha %2, coluna %3: o byte %4 não é um caractere de Windows-1252; "
                                       "o arquivo foi gravado em outra codificação (a do DOS, talvez). Grave-o em "
                                       "Windows-1252 (ANSI).")
                            .arg(caminho_, numero(), QString::number(indefinido.column),
                                 QStringLiteral("0x") + QString::number(indefinido.byte, 16).toUpper()));
    const QByteArrayView bytes = arquivo_->bytes();
    // A line whose bytes are also UTF-8 is read as what it most probably is: a UTF-8 line among Windows-1252 ones
    // would be stored with its names bent and every field after a letter of two bytes moved. A line nothing
    // decides is read as the file's other lines, Windows-1252: the text holds bytes no UTF-8 text holds.
    if (!fw::files::isUtf8Text(bytes)) return;
    const QString comoUtf8 = QString::fromUtf8(bytes);
    if (linhas_.comoAlinha(arquivo_->line(), comoUtf8) != LinhasDaSecao::Leitura::Utf8) return;
    const Trecho trecho = ondeDiferem(arquivo_->line(), comoUtf8);
    throw fw::Error(QStringLiteral("o arquivo %1 mistura duas codificações: a linha %2 está gravada em UTF-8, as outras "
                                   "em Windows-1252 (ANSI). Lida como as outras, ela mostra \"%3\" na coluna %4, onde "
                                   "se escreveu \"%5\". Corrija as letras acentuadas dessa linha num editor que abra o "
                                   "arquivo em Windows-1252 (ANSI).")
                        .arg(caminho_, numero(), trecho.comoWin1252, QString::number(trecho.coluna), trecho.comoUtf8));
}

void FonteTextoFixo::confereTabulacao() const
{
    // A line that reaches its record's end holds its fields at their columns: a tab there is a character of its
    // field (a number or a date holding one is refused by its own check) or, past that end, pads the line. In a
    // shorter line it is what an editor leaves of a run of blanks, and it moves every column after it; in the free
    // text a layout ends with it moves no field.
    const QString& linha = arquivo_->line();
    const qsizetype tab = linha.indexOf(u'\t');
    if (tab < 0) return;
    if (const int fim = linhas_.fimDoRegistro(linha); fim > 0 && linha.size() >= fim) return;
    const int livre = linhas_.textoLivreFinal();
    if (livre > 0 && tab + 1 >= livre) return;
    throw fw::Error(QStringLiteral("arquivo %1, linha %2, coluna %3: uma tabulação onde o arquivo de colunas fixas tem "
                                   "brancos (um editor troca brancos por tabulações); ela desloca todos os campos depois "
                                   "dela. Grave o arquivo com brancos no lugar das tabulações.")
                        .arg(caminho_, QString::number(arquivo_->number()), QString::number(tab + 1)));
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
    // a row handed over is named by its file and line; the next one by the line it will come from
    int linha = (arquivo_ ? arquivo_->number() : 0) + 1;
    if (numero <= entregues_) linha = linhaEntregue_;
    else if (!pendentes_.isEmpty()) linha = pendentes_.first().linha;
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
