/*
 * Turns a charge row into its bank document as a descriptor lays down. Rows are read through a
 * LeColuna, so a dataset's current row and a row built in memory take the same path: DadosDaLinha
 * checks the layouts and gathers the values, DocumentoDaLinha hands them to GeraDocumentoCobranca,
 * and EscreveColunas stores the resulting columns.
 */
#include "core/charges/DescritorCobranca.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"

namespace core {
namespace {

QString texto(const QVariant& valor) { return valor.isNull() ? QString() : valor.toString(); }

// mid() past the end yields nothing, so a short or null column shortens the result without an
// error. QuartoDigitoAno on "2022" adds "2".
QString junta(const QList<TrechoIdentificacao>& trechos, const LeColuna& linha)
{
    QString digitos;
    for (const auto& t : trechos) digitos += texto(linha(t.Coluna)).mid(t.Inicio, t.Tamanho);
    return digitos;
}

bool segue(const QString& texto, const QString& padrao)
{
    if (texto.size() != padrao.size()) return false;
    // isDigit() also accepts digits of other scripts, hence the limit at 127.
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (padrao[i] == u'#' ? !texto[i].isDigit() || texto[i].unicode() > 127 : texto[i] != padrao[i]) return false;
    return true;
}

}  // namespace

TrechoIdentificacao AnoDoisDigitos(const QString& coluna) { return {coluna, 2, 2}; }
TrechoIdentificacao QuartoDigitoAno(const QString& coluna) { return {coluna, 3, 1}; }

LeColuna LinhaAtual(const fw::data::ClientDataset& dataset)
{
    // Holds a reference: the dataset must outlive the reader, and each call reads the row that is
    // current then.
    return [&dataset](const QString& coluna) { return dataset.field(coluna).value(); };
}

DadosCobranca DadosDaLinha(const DescritorCobranca& descritor, const LeColuna& linha)
{
    for (const DescritorCobranca::Formato& f : descritor.Formatos)
        if (const QString valor = texto(linha(f.Coluna)); !segue(valor, f.Padrao))
            throw fw::Error(QString::fromUtf8("%1 \"%2\" não segue o formato %3.").arg(f.Nome, valor, f.Padrao));
    DadosCobranca dados;
    if (descritor.Dados) {
        dados = descritor.Dados(linha);
    } else {
        dados.Identificacao = junta(descritor.Identificacao, linha);
        dados.IdentificacaoBradesco = junta(descritor.IdentificacaoBradesco, linha);
    }
    if (dados.CodigoTributo.isEmpty()) dados.CodigoTributo = descritor.CodigoTributo;
    if (dados.Descricao.isEmpty()) dados.Descricao = descritor.DescricaoPix;
    // TresVias is the descriptor's default, so it leaves a policy set by Dados in place; another
    // value overrides it.
    if (descritor.Caixa != PoliticaCaixa::TresVias) dados.Caixa = descritor.Caixa;
    dados.Vencimento = linha(descritor.ColunaVencimento).toDate();
    const QVariant valor = linha(descritor.ColunaValor);
    dados.Valor = valor.isNull() ? fw::Money() : valor.value<fw::Money>();
    return dados;
}

DocumentoGerado DocumentoDaLinha(const DescritorCobranca& descritor, const LeColuna& linha)
{
    return GeraDocumentoCobranca(DadosDaLinha(descritor, linha));
}

void EscreveColunas(fw::data::ClientDataset& dataset, const DocumentoGerado& documento)
{
    for (const auto& [coluna, valor] : documento.colunas()) dataset.field(coluna).setValue(valor);
}

QString DescricaoChave(const DescritorCobranca& descritor, const LeColuna& linha)
{
    QStringList partes;
    for (const QString& coluna : descritor.ColunasChave) partes << texto(linha(coluna));
    return partes.join(QLatin1Char('/'));
}

}  // namespace core
