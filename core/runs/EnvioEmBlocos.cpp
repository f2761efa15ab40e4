#include "core/runs/EnvioEmBlocos.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/money/Decimal.h"
#include <QDate>

namespace core {
namespace {

// The packed rows of one block, in bytes: the text travels without a character set of its own (so the engine
// takes it at one byte per character and the message stays within its limit) and each value is read as UTF-8.
constexpr int kTamanhoBloco = 32000;

// Each value: "-" for NULL, else its length in three digits and its text.
QString valorEmpacotado(const QVariant& valor, CampoBloco::Tipo tipo)
{
    if (valor.isNull()) return QStringLiteral("-");
    QString texto;
    switch (tipo) {
    case CampoBloco::Tipo::Numero: texto = fw::Decimal::fromVariant(valor).toString(2); break;
    case CampoBloco::Tipo::Data: texto = valor.toDate().toString(Qt::ISODate); break;
    case CampoBloco::Tipo::Texto: texto = valor.toString(); break;
    }
    if (texto.size() > 999) throw fw::Error(QStringLiteral("Valor longo demais para o envio: %1").arg(texto.left(40)));
    // The length is counted in the bytes the text travels in (UTF-8), as the block cuts it.
    return QString::number(texto.toUtf8().size()).rightJustified(3, u'0') + texto;
}

QString tipoSql(const CampoBloco& campo)
{
    switch (campo.tipo) {
    case CampoBloco::Tipo::Numero: return QStringLiteral("NUMERIC(15,2)");
    case CampoBloco::Tipo::Data: return QStringLiteral("DATE");
    case CampoBloco::Tipo::Texto: break;
    }
    return QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8").arg(qMax(1, campo.tamanho));
}

}  // namespace

EnvioEmBlocos::EnvioEmBlocos(fw::data::Connection& conexao, BatchRun& execucao, QList<CampoBloco> campos,
                             QString comando, Conclusao aoConcluir)
    : conexao_(conexao), execucao_(execucao), campos_(std::move(campos)), comando_(std::move(comando)),
      aoConcluir_(std::move(aoConcluir))
{
}

QString EnvioEmBlocos::textoDoBloco() const
{
    // Column names are the program's own; every value arrives inside LINHAS.
    QString declaracoes, leitura;
    for (const CampoBloco& campo : campos_) {
        declaracoes += QStringLiteral("  DECLARE %1 %2;\n").arg(campo.nome, tipoSql(campo));
        leitura += QStringLiteral("    IF (SUBSTRING(LINHAS FROM P FOR 1) = '-') THEN BEGIN %1 = NULL; P = P + 1; END\n"
                                  "    ELSE BEGIN\n"
                                  "      T = CAST(SUBSTRING(LINHAS FROM P FOR 3) AS INTEGER);\n"
                                  "      %1 = SUBSTRING(LINHAS FROM P + 3 FOR T);\n"
                                  "      P = P + 3 + T;\n"
                                  "    END\n")
                       .arg(campo.nome);
    }
    return QStringLiteral("EXECUTE BLOCK (LINHAS VARCHAR(%1) CHARACTER SET NONE = ?, QUANTAS INTEGER = ?)\n"
                          "RETURNS (RESULTADO VARCHAR(%2))\nAS\n"
                          "  DECLARE I INTEGER = 0;\n  DECLARE P INTEGER = 1;\n  DECLARE T INTEGER;\n"
                          "  DECLARE R SMALLINT;\n")
               .arg(kTamanhoBloco)
               .arg(kMaxLinhas)
           + declaracoes
           + QStringLiteral("BEGIN\n  RESULTADO = '';\n  WHILE (I < QUANTAS) DO\n  BEGIN\n    R = 0;\n")
           + leitura + comando_
           + QStringLiteral("\n    RESULTADO = RESULTADO || R;\n    I = I + 1;\n  END\n  SUSPEND;\nEND");
}

QString EnvioEmBlocos::empacota(const QVariantList& valores) const
{
    if (valores.size() != campos_.size()) throw fw::Error(QStringLiteral("Linha com %1 valores para %2 colunas.")
                                                              .arg(valores.size()).arg(campos_.size()));
    QString texto;
    for (qsizetype i = 0; i < valores.size(); ++i) texto += valorEmpacotado(valores[i], campos_[i].tipo);
    return texto;
}

void EnvioEmBlocos::adiciona(int linha, const QString& nome, const QVariantList& valores)
{
    QString texto = empacota(valores);
    const qsizetype bytes = texto.toUtf8().size();
    if (bytes > kTamanhoBloco) throw fw::Error(QStringLiteral("Linha longa demais para o envio."));
    if (tamanhoPendente_ + bytes > kTamanhoBloco) enviaPendentes();
    tamanhoPendente_ += bytes;
    Pendente pendente{linha, nome, std::move(texto)};
    pendentes_ << std::move(pendente);
    if (pendentes_.size() == kMaxLinhas) enviaPendentes();
}

void EnvioEmBlocos::conclui()
{
    if (!pendentes_.isEmpty()) enviaPendentes();
}

QString EnvioEmBlocos::envia(const QString& linhas, int quantas)
{
    if (!preparado_) {
        bloco_ = conexao_.prepareStatement(textoDoBloco());
        preparado_ = true;
    }
    bloco_.bindValue(0, linhas);
    bloco_.bindValue(1, quantas);
    conexao_.run(bloco_);
    // The block does its work while its one row is fetched, so a refusal may surface here.
    if (!bloco_.next()) throw fw::data::detail::toError(bloco_.lastError());
    const QString resultado = bloco_.value(0).toString();
    bloco_.finish();
    if (resultado.size() != quantas)
        throw fw::Error(QStringLiteral("Resposta inesperada do banco de dados ao gravar %1 linha(s).").arg(quantas));
    return resultado;
}

void EnvioEmBlocos::enviaPendentes()
{
    const QList<Pendente> bloco = std::exchange(pendentes_, {});
    tamanhoPendente_ = 0;
    QString linhas;
    for (const Pendente& p : bloco) linhas += p.texto;
    QString resultado;
    try {
        resultado = envia(linhas, int(bloco.size()));
    } catch (const fw::data::DatabaseError& erro) {
        if (bloco.size() == 1 || erro.isConnectionLost()) {
            execucao_.row(bloco.front().nome);
            throw;
        }
        // The failed block left nothing behind: its rows go one by one until the refused one is met.
        bool recusada = false;
        for (const Pendente& p : bloco) {
            execucao_.row(p.nome);
            try {
                aoConcluir_(p.linha, envia(p.texto, 1).front().digitValue());
            } catch (const fw::data::DatabaseError& recusa) {
                if (!desfechoChaveDuplicada_ || !recusa.isDuplicateKey()) throw;
                aoConcluir_(p.linha, *desfechoChaveDuplicada_);
                recusada = true;
            }
        }
        if (!recusada) throw;  // the database took every row alone; the block's own error stands
        return;
    }
    for (qsizetype i = 0; i < bloco.size(); ++i) aoConcluir_(bloco[i].linha, resultado.at(i).digitValue());
}

}  // namespace core
