#include "imports/FonteTextoFixo.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"

namespace imports {

FonteTextoFixo::FonteTextoFixo(SecaoEspecial secao, QString caminho, const NumerosIniciais& iniciais,
                               std::function<void(const QString&)> aoComecar)
    : secao_(secao), caminho_(std::move(caminho)), linhas_(secao, iniciais), aoComecar_(std::move(aoComecar))
{
}

FonteTextoFixo::~FonteTextoFixo() = default;

void FonteTextoFixo::abre()
{
    arquivo_ = std::make_unique<fw::files::LineReader>(caminho_);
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
    if (pendentes_.isEmpty()) {
        if (arquivo_->number() == 0 && aoComecar_) aoComecar_(caminho_);
        if (!arquivo_->next()) return false;
        if (arquivo_->lineLooksUtf8())
            throw fw::Error(QStringLiteral("o arquivo %1 está gravado em UTF-8 (linha %2); grave-o em Windows-1252 (ANSI).")
                                .arg(caminho_).arg(arquivo_->number()));
        try {
            pendentes_ = linhas_.registros(arquivo_->line());
        } catch (const fw::Error& erro) {
            throw fw::Error(QStringLiteral("arquivo %1, linha %2: %3").arg(caminho_).arg(arquivo_->number()).arg(erro.message()));
        }
        if (pendentes_.isEmpty()) {
            valores.clear();
            ++entregues_;
            return true;
        }
    }
    valores = pendentes_.takeFirst();
    ++entregues_;
    return true;
}

QString FonteTextoFixo::nomeDoRegistro(qint64 numero) const
{
    // a row handed over is named by the line it came from; one not yet read by the line it will come from
    const int linha = arquivo_ ? arquivo_->number() : 0;
    return QStringLiteral("linha %1").arg(numero <= entregues_ || !pendentes_.isEmpty() ? linha : linha + 1);
}

namespace {

// A file that holds no line (a missing one is named when its source opens).
bool semLinhas(const QString& caminho)
{
    try {
        fw::files::LineReader arquivo(caminho);
        return !arquivo.next();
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
        if (semLinhas(caminho)) {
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
    secao.pula = [](const Linha& linha) { return linha.tamanho() == 0; };  // the empty row of a skipped line
    secao.fonte = [qual, caminho, iniciais, aoComecar] {
        return std::make_unique<FonteTextoFixo>(qual, caminho, iniciais, aoComecar);
    };
    return secao;
}

}  // namespace imports
