/*
 * Hands the records of a Paradox or dBASE table to an import one row at a time, and builds the
 * sections and rules such imports are put together from. abre() must run before proxima(), which
 * uses the opened table directly; the progress methods answer 0 until then. The count of rows
 * handed over lets nomeDoRegistro() tell the current record from the next.
 */
#include "imports/FonteTabela.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/files/Paths.h"
#include <algorithm>

namespace imports {

FonteTabela::FonteTabela(QString arquivo, Formato formato, QList<fw::files::TableField> campos)
    : arquivo_(std::move(arquivo)), formato_(formato), campos_(std::move(campos))
{
}

FonteTabela::~FonteTabela() = default;

void FonteTabela::abre()
{
    const QString caminho = fw::files::findPath(core::DiretorioSistema, arquivo_);
    tabela_ = formato_ == Formato::Paradox ? fw::files::openParadoxTable(caminho) : fw::files::openDbaseTable(caminho);
    // Checked before the column names are taken, so a refused table leaves colunas_ as it was.
    tabela_->requireFields(campos_);
    colunas_.clear();
    for (const fw::files::TableField& campo : tabela_->fields()) colunas_ << campo.name.toUpper();
}

// Positions count from 0, as proxima() passes its index into colunas_.
bool FonteTabela::declarado(int posicao) const
{
    return std::any_of(campos_.cbegin(), campos_.cend(), [posicao](const auto& c) { return c.position == posicao; });
}

qint64 FonteTabela::passos()
{
    return tabela_ ? tabela_->rowCount() : 0;
}

qint64 FonteTabela::passoAtual() const
{
    return tabela_ ? tabela_->recordNumber() : 0;
}

bool FonteTabela::proxima(QVariantList& valores)
{
    if (!tabela_->next()) return false;
    // Counted only once a record is there, so reaching the end leaves the count at the last row.
    ++entregues_;
    // A field the import does not declare is not read: one that holds no value it could mean is left empty.
    for (int i = 0; i < colunas_.size(); ++i)
        valores.append(declarado(i) || tabela_->readable(i) ? tabela_->value(i) : QVariant());
    return true;
}

QString FonteTabela::nomeDoRegistro(qint64 numero) const
{
    // the record number of the file, not the count of rows handed over (deleted dBASE records are skipped); a row
    // not yet read is the record after the current one
    const int atual = tabela_ ? tabela_->recordNumber() : 0;
    // With record 2 deleted, the second row handed over is record 3: asking for row 2 gives
    // "registro 3", for row 3 "registro 4".
    return QStringLiteral("registro %1").arg(numero <= entregues_ ? atual : atual + 1);
}

fw::Money centavos(const QVariant& valor)
{
    if (valor.isNull()) return {};
    // 2.345 becomes 2.35 and -2.345 becomes -2.35.
    return fw::Decimal::fromVariant(valor).rounded(2, fw::Decimal::Rounding::HalfAwayFromZero);
}

namespace legado {

Secao secao(const QString& tabela, const QStringList& colunas, std::function<std::unique_ptr<FonteLinhas>()> fonte,
            const QString& legenda)
{
    Secao s;
    s.legenda = legenda.isEmpty() ? legendaDe(tabela) : legenda;
    s.tabela = tabela;
    s.colunas = colunas;
    s.fonte = std::move(fonte);
    return s;
}

std::function<std::unique_ptr<FonteLinhas>()> tabela(const QString& arquivo, FonteTabela::Formato formato,
                                                     const QList<fw::files::TableField>& campos)
{
    // The arguments are captured by copy, as the source is created later, and each call makes a
    // new one.
    return [arquivo, formato, campos] { return std::make_unique<FonteTabela>(arquivo, formato, campos); };
}

Regra inteiroObrigatorio(int posicao, const QString& campo)
{
    return [posicao, campo](const Linha& linha) {
        const QString texto = linha.valor(posicao).toString().trimmed();
        bool ok = false;
        // A number too large for 64 bits also fails here. Leading zeros are dropped: " 0123 "
        // gives 123.
        const qlonglong n = texto.toLongLong(&ok);
        if (!ok) throw fw::Error(QStringLiteral("Campo %1: \"%2\" não é um número inteiro").arg(campo, texto));
        return QVariant(n);
    };
}

Regra numeroDaLinha()
{
    return [](const Linha& linha) { return QVariant(linha.numero()); };
}

Regra tipoPorCNPJ(int posicaoCNPJ)
{
    return [posicaoCNPJ](const Linha& linha) {
        // Trimmed first, so a field of blanks alone gives "F"; the digits themselves are not
        // checked.
        return QVariant(linha.valor(posicaoCNPJ).toString().trimmed().isEmpty() ? QStringLiteral("F") : QStringLiteral("J"));
    };
}

// Values are matched to these names by place, so a name added or moved here needs the same change
// where the rows are filled.
QStringList colunasImovel()
{
    return {"IDIMOVEL",      "I_IDCONTRIBUINTE", "I_IDLOGRADOURO", "N_AREATERRENO", "N_AREACONSTRUIDA", "N_VVENAL",
            "N_ALIQUOTA",    "N_IPTU",           "N_PDESCONTO",    "N_VDESCONTO",   "N_IPTULIQUIDO",    "N_TEXPEDIENTE",
            "N_TLIMPEZA",    "N_TMELHORIA",      "N_TAXAS",        "N_IPTUTOTAL",   "N_VTERRENO",       "N_VEDIFICACAO",
            "NUMERO",        "ISENTOIMUNE",      "NULO"};
}

}  // namespace legado

}  // namespace imports
