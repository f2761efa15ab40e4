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

// The digits of a value rounded to two places, as Decimal::toString(2) writes them.
void acrescentaNumero(QByteArray& destino, const fw::Decimal& valor)
{
    const __int128 centesimos = valor.rounded(2).raw() / (fw::Decimal::fromCents(1).raw());
    unsigned __int128 resto = centesimos < 0 ? -centesimos : centesimos;
    char digitos[48];
    int n = 0;
    do {
        digitos[n++] = char('0' + int(resto % 10));
        resto /= 10;
    } while (resto > 0 || n < 3);
    if (centesimos < 0) destino += '-';
    for (int i = n - 1; i >= 2; --i) destino += digitos[i];
    destino += '.';
    destino += digitos[1];
    destino += digitos[0];
}

void acrescentaData(QByteArray& destino, const QDate& data)
{
    // Four-digit years only reach the block; any other takes the long way.
    if (data.year() < 1000 || data.year() > 9999) {
        destino += data.toString(Qt::ISODate).toUtf8();
        return;
    }
    char texto[11];
    const int ano = data.year(), mes = data.month(), dia = data.day();
    texto[0] = char('0' + ano / 1000), texto[1] = char('0' + ano / 100 % 10), texto[2] = char('0' + ano / 10 % 10);
    texto[3] = char('0' + ano % 10), texto[4] = '-', texto[5] = char('0' + mes / 10), texto[6] = char('0' + mes % 10);
    texto[7] = '-', texto[8] = char('0' + dia / 10), texto[9] = char('0' + dia % 10);
    destino.append(texto, 10);
}

// Each value: "-" for NULL, else its length in UTF-8 bytes in three digits and its text in UTF-8.
void acrescentaValor(QByteArray& destino, const QVariant& valor, CampoBloco::Tipo tipo)
{
    if (valor.isNull()) {
        destino += '-';
        return;
    }
    const qsizetype marca = destino.size();
    destino += "000";
    switch (tipo) {
    case CampoBloco::Tipo::Numero:
        acrescentaNumero(destino, valor.metaType() == QMetaType::fromType<fw::Decimal>() ? valor.value<fw::Decimal>()
                                                                                          : fw::Decimal::fromVariant(valor));
        break;
    case CampoBloco::Tipo::Data: acrescentaData(destino, valor.toDate()); break;
    case CampoBloco::Tipo::Texto:
        destino += valor.toString().toUtf8();
        break;
    }
    const qsizetype tamanho = destino.size() - marca - 3;
    if (tamanho > 999)
        throw fw::Error(QStringLiteral("Valor longo demais para o envio: %1").arg(QString::fromUtf8(destino.mid(marca + 3, 40))));
    destino[marca] = char('0' + tamanho / 100);
    destino[marca + 1] = char('0' + tamanho / 10 % 10);
    destino[marca + 2] = char('0' + tamanho % 10);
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

void EnvioEmBlocos::adiciona(int linha, const QString& nome, const QVariantList& valores)
{
    if (valores.size() != campos_.size()) throw fw::Error(QStringLiteral("Linha com %1 valores para %2 colunas.")
                                                              .arg(valores.size()).arg(campos_.size()));
    const qsizetype inicio = linhas_.size();
    try {
        for (qsizetype i = 0; i < valores.size(); ++i) acrescentaValor(linhas_, valores[i], campos_[i].tipo);
    } catch (...) {
        linhas_.truncate(inicio);
        throw;
    }
    const qsizetype bytes = linhas_.size() - inicio;
    if (bytes > kTamanhoBloco) {
        linhas_.truncate(inicio);
        throw fw::Error(QStringLiteral("Linha longa demais para o envio."));
    }
    if (inicio + bytes > kTamanhoBloco) {
        // The row goes in the next block: the waiting ones are sent without it.
        const QByteArray texto = linhas_.mid(inicio);
        linhas_.truncate(inicio);
        enviaPendentes();
        linhas_ = texto;
    }
    pendentes_.append({linha, nome, linhas_.size() - bytes, bytes});
    if (pendentes_.size() == kMaxLinhas) enviaPendentes();
}

void EnvioEmBlocos::conclui()
{
    if (!pendentes_.isEmpty()) enviaPendentes();
}

QString EnvioEmBlocos::envia(const QByteArray& linhas, int quantas)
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
    const QByteArray linhas = std::exchange(linhas_, {});
    linhas_.reserve(kTamanhoBloco);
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
                aoConcluir_(p.linha, envia(linhas.mid(p.inicio, p.tamanho), 1).front().digitValue());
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
