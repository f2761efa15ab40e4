#include "core/runs/EnvioEmBlocos.h"
#include "core/runs/BatchRun.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/money/Decimal.h"
#include "framework/text/Win1252.h"
#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace core {
namespace {

// The engine's code of a character that has no place in the column's encoding (isc_transliteration_failed).
constexpr qint64 kSemTransliteracao = 335544565;

// The packed rows of one block, in bytes: the text travels without a character set of its own (so the engine
// takes it at one byte per character and the message stays within its limit) and each value is read as UTF-8.
constexpr int kTamanhoBloco = 32000;

// The digits of a value rounded to `escala` places, as Decimal::toString(escala) writes them.
void acrescentaNumero(QByteArray& destino, const fw::Decimal& valor, int escala)
{
    __int128 unidade = 1;
    for (int i = 0; i < fw::Decimal::kScale - escala; ++i) unidade *= 10;
    const __int128 unidades = valor.rounded(escala).raw() / unidade;
    unsigned __int128 resto = unidades < 0 ? -unidades : unidades;
    char digitos[48];
    int n = 0;
    do {
        digitos[n++] = char('0' + int(resto % 10));
        resto /= 10;
    } while (resto > 0 || n < escala + 1);
    if (unidades < 0) destino += '-';
    for (int i = n - 1; i >= escala; --i) destino += digitos[i];
    if (escala == 0) return;
    destino += '.';
    for (int i = escala - 1; i >= 0; --i) destino += digitos[i];
}

fw::Decimal decimalDe(const QVariant& valor)
{
    return valor.metaType() == QMetaType::fromType<fw::Decimal>() ? valor.value<fw::Decimal>() : fw::Decimal::fromVariant(valor);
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

// Each value: "-" for NULL, else its length in UTF-8 bytes and its text in UTF-8; the length in three digits, or
// "+" and five digits from 1000 bytes on (a text of a few hundred accented characters).
void acrescentaValor(QByteArray& destino, const QVariant& valor, const CampoBloco& campo)
{
    if (valor.isNull()) {
        destino += '-';
        return;
    }
    QByteArray texto;
    switch (campo.tipo) {
    case CampoBloco::Tipo::Numero: acrescentaNumero(texto, decimalDe(valor), campo.escala); break;
    case CampoBloco::Tipo::Data: acrescentaData(texto, valor.toDate()); break;
    case CampoBloco::Tipo::Inteiro: {
        bool ok = false;
        texto = QByteArray::number(valor.toLongLong(&ok));
        if (!ok) throw fw::Error(QStringLiteral("Valor não inteiro para %1: %2").arg(campo.nome, valor.toString()));
        break;
    }
    case CampoBloco::Tipo::Hora: texto = valor.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(); break;
    case CampoBloco::Tipo::Texto:
    case CampoBloco::Tipo::Memo: texto = valor.toString().toUtf8(); break;
    case CampoBloco::Tipo::Blob: texto = valor.toByteArray(); break;
    }
    if (texto.size() <= 999) {
        const int t = int(texto.size());
        destino += char('0' + t / 100);
        destino += char('0' + t / 10 % 10);
        destino += char('0' + t % 10);
    } else {
        destino += '+';
        destino += QByteArray::number(texto.size()).rightJustified(5, '0');
    }
    destino += texto;
}

QString tipoSql(const CampoBloco& campo)
{
    switch (campo.tipo) {
    case CampoBloco::Tipo::Numero: return QStringLiteral("NUMERIC(18,%1)").arg(campo.escala);
    case CampoBloco::Tipo::Data: return QStringLiteral("DATE");
    case CampoBloco::Tipo::Inteiro: return QStringLiteral("BIGINT");
    case CampoBloco::Tipo::Hora: return QStringLiteral("TIME");
    case CampoBloco::Tipo::Memo: return QStringLiteral("BLOB SUB_TYPE 1 CHARACTER SET UTF8");
    case CampoBloco::Tipo::Blob: return QStringLiteral("BLOB SUB_TYPE 0");
    case CampoBloco::Tipo::Texto: break;
    }
    return QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8").arg(qMax(1, campo.tamanho));
}

// A parameter of the one-row statement: numbers travel as text so that no digit passes through a double.
QString tipoParametro(const CampoBloco& campo)
{
    return campo.tipo == CampoBloco::Tipo::Numero ? QStringLiteral("VARCHAR(48)") : tipoSql(campo);
}

QVariant paraParametro(const QVariant& valor, const CampoBloco& campo)
{
    switch (campo.tipo) {
    case CampoBloco::Tipo::Numero:
        return valor.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(decimalDe(valor).toString(campo.escala));
    case CampoBloco::Tipo::Data: return valor.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(valor.toDate());
    case CampoBloco::Tipo::Hora: return valor.isNull() ? QVariant(QMetaType::fromType<QTime>()) : QVariant(valor.toTime());
    case CampoBloco::Tipo::Inteiro:
        return valor.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(valor.toLongLong());
    case CampoBloco::Tipo::Blob:
        return valor.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(valor.toByteArray());
    case CampoBloco::Tipo::Texto:
    case CampoBloco::Tipo::Memo: break;
    }
    return valor.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(valor.toString());
}

// The texts of a packed row (acrescentaValor's form), by field; the other values are left null.
QVariantList textosDoPacote(QByteArrayView pacote, const QList<CampoBloco>& campos)
{
    QVariantList textos;
    qsizetype p = 0;
    for (const CampoBloco& campo : campos) {
        if (p >= pacote.size() || pacote[p] == '-') {
            textos.append(QVariant());
            ++p;
            continue;
        }
        const bool longo = pacote[p] == '+';
        const qsizetype digitos = longo ? 5 : 3, inicio = p + (longo ? 1 : 0);
        const qsizetype tamanho = pacote.sliced(inicio, qMin(digitos, pacote.size() - inicio)).toInt();
        p = inicio + digitos;
        const QByteArrayView valor = pacote.sliced(qMin(p, pacote.size()), qMin(tamanho, qMax<qsizetype>(0, pacote.size() - p)));
        p += tamanho;
        const bool texto = campo.tipo == CampoBloco::Tipo::Texto || campo.tipo == CampoBloco::Tipo::Memo;
        textos.append(texto ? QVariant(QString::fromUtf8(valor)) : QVariant());
    }
    return textos;
}

// The first character of a row's texts that the database's encoding (Windows-1252) lacks, told with its field:
// what a refusal for it names. Empty when every character has a place.
QString semLugarNoBanco(const QVariantList& valores, const QList<CampoBloco>& campos)
{
    for (qsizetype i = 0; i < valores.size() && i < campos.size(); ++i) {
        if (campos[i].tipo != CampoBloco::Tipo::Texto && campos[i].tipo != CampoBloco::Tipo::Memo) continue;
        if (valores[i].isNull()) continue;
        const fw::win1252::Missing falta = fw::win1252::firstMissing(valores[i].toString());
        if (falta.column == 0) continue;
        const char32_t codigo = falta.character.toUcs4().value(0);
        const QString nome = QStringLiteral("U+") + QString::number(uint(codigo), 16).toUpper().rightJustified(4, u'0');
        // a control character shows nothing between quotes: its code alone names it
        const bool visivel = falta.character.front().isPrint();
        return QStringLiteral("o caractere %1 de %2 (posição %3) não existe em Windows-1252, a codificação do banco de "
                              "dados, e não pode ser gravado")
            .arg(visivel ? QStringLiteral("\"%1\" (%2)").arg(falta.character, nome) : nome, campos[i].nome)
            .arg(falta.column);
    }
    return {};
}

// The first text of a row longer than its column, told with the column and its size: what a refusal for a value too
// long names.
QString maiorQueAColuna(const QVariantList& valores, const QList<CampoBloco>& campos)
{
    for (qsizetype i = 0; i < valores.size() && i < campos.size(); ++i) {
        if (campos[i].tipo != CampoBloco::Tipo::Texto || campos[i].tamanho <= 0 || valores[i].isNull()) continue;
        const qsizetype tamanho = valores[i].toString().size();
        if (tamanho > campos[i].tamanho)
            return QStringLiteral("o valor de %1 tem %2 caracteres, e a coluna comporta %3")
                .arg(campos[i].nome)
                .arg(tamanho)
                .arg(campos[i].tamanho);
    }
    return QStringLiteral("um valor maior do que a sua coluna comporta");
}

// A row the database refused, in the clerk's words: what was wrong and, where the engine names them, the key, the
// column left empty and the rule the schema gives it (its name, as the schema writes it). The engine's own text is
// never shown, but a trigger's exception is the schema's own words for the clerk, and is told as it stands.
// `daLinha`, the row's values, names a character the database's encoding lacks.
QString motivo(const fw::data::DatabaseError& erro, const QVariantList& daLinha, const QList<CampoBloco>& campos)
{
    const QString texto = erro.message();
    static const QRegularExpression regra(QStringLiteral("constraint \"?([A-Za-z0-9_$]+)\"?"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression chave(QStringLiteral("Problematic key value is \\((.*)\\)"));
    static const QRegularExpression coluna(QStringLiteral("\"([A-Za-z0-9_$]+)\" = ('([^']*)'|[^,)]*)"));
    // "validation error for column "TABELA"."COLUNA", value "*** null ***""
    static const QRegularExpression vazia(QStringLiteral("column \"?(?:[A-Za-z0-9_$]+\"?\\.\"?)?([A-Za-z0-9_$]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // "exception 1 - NOME - its text - At trigger 'T' line: …"
    static const QRegularExpression excecao(QStringLiteral("^exception \\d+ - \\S+ - (.+?)(?: - At |$)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch nomeDaRegra = regra.match(texto);
    const QString entreParenteses = nomeDaRegra.hasMatch() ? QStringLiteral(" (%1)").arg(nomeDaRegra.captured(1)) : QString();
    QStringList valores;
    for (auto v = coluna.globalMatch(chave.match(texto).captured(1)); v.hasNext();) {
        const QRegularExpressionMatch m = v.next();
        valores << QStringLiteral("%1 %2").arg(m.captured(1), m.captured(3).isNull() ? m.captured(2).trimmed() : m.captured(3));
    }
    const QString qual = valores.join(QStringLiteral(", "));
    switch (erro.sqlCode()) {
    case -530:
        if (texto.contains(QLatin1String("references are present")))
            return QStringLiteral("o registro está ligado a outros registros%1").arg(entreParenteses);
        return (qual.isEmpty() ? QStringLiteral("a chave da linha") : qual)
               + QStringLiteral(" não existe no cadastro a que a linha se refere%1").arg(entreParenteses);
    case -803:
        return QStringLiteral("já existe um registro com a chave%1%2").arg(qual.isEmpty() ? QString() : u' ' + qual, entreParenteses);
    case -297: return QStringLiteral("um valor fora do que a regra%1 permite").arg(entreParenteses);
    case -625:
        if (const QString semValor = vazia.match(texto).captured(1); !semValor.isEmpty())
            return QStringLiteral("falta o valor de %1, que a tabela exige").arg(semValor);
        return QStringLiteral("falta um valor que a tabela exige");
    case -836:
        if (const QRegularExpressionMatch propria = excecao.match(texto); propria.hasMatch()) return propria.captured(1);
        break;
    case -802:
        // the engine tells both with one code: a character its encoding lacks, or a value too long for its column
        if (erro.engineCodes().contains(kSemTransliteracao) || texto.contains(QLatin1String("transliterate"), Qt::CaseInsensitive)) {
            const QString qualCaractere = semLugarNoBanco(daLinha, campos);
            return qualCaractere.isEmpty()
                       ? QStringLiteral("um caractere que não existe em Windows-1252, a codificação do banco de dados")
                       : qualCaractere;
        }
        return maiorQueAColuna(daLinha, campos);
    default: break;
    }
    return QStringLiteral("o banco de dados recusou a linha (código SQL %1)%2").arg(erro.sqlCode()).arg(entreParenteses);
}

}  // namespace

EnvioEmBlocos::EnvioEmBlocos(fw::data::Connection& conexao, BatchRun& execucao, QList<CampoBloco> campos,
                             QString comando, Conclusao aoConcluir)
    : conexao_(conexao), execucao_(execucao), campos_(std::move(campos)), comando_(std::move(comando)),
      aoConcluir_(std::move(aoConcluir))
{
    for (const CampoBloco& campo : campos_)
        porLinha_ = porLinha_ || campo.tipo == CampoBloco::Tipo::Memo || campo.tipo == CampoBloco::Tipo::Blob;
}

QString EnvioEmBlocos::textoDoBloco() const
{
    // Column names are the program's own; every value arrives inside LINHAS.
    QString declaracoes, leitura;
    for (const CampoBloco& campo : campos_) {
        declaracoes += QStringLiteral("  DECLARE %1 %2;\n").arg(campo.nome, tipoSql(campo));
        leitura += QStringLiteral("    C = SUBSTRING(LINHAS FROM P FOR 1);\n"
                                  "    IF (C = '-') THEN BEGIN %1 = NULL; P = P + 1; END\n"
                                  "    ELSE BEGIN\n"
                                  "      IF (C = '+') THEN BEGIN T = CAST(SUBSTRING(LINHAS FROM P + 1 FOR 5) AS INTEGER); P = P + 6; END\n"
                                  "      ELSE BEGIN T = CAST(SUBSTRING(LINHAS FROM P FOR 3) AS INTEGER); P = P + 3; END\n"
                                  "      %1 = SUBSTRING(LINHAS FROM P FOR T);\n"
                                  "      P = P + T;\n"
                                  "    END\n")
                       .arg(campo.nome);
    }
    return QStringLiteral("EXECUTE BLOCK (LINHAS VARCHAR(%1) CHARACTER SET NONE = ?, QUANTAS INTEGER = ?)\n"
                          "RETURNS (RESULTADO VARCHAR(%2))\nAS\n"
                          "  DECLARE I INTEGER = 0;\n  DECLARE P INTEGER = 1;\n  DECLARE T INTEGER;\n"
                          "  DECLARE R SMALLINT;\n  DECLARE C CHAR(1) CHARACTER SET NONE;\n")
               .arg(kTamanhoBloco)
               .arg(kMaxLinhas)
           + declaracoes
           + QStringLiteral("BEGIN\n  RESULTADO = '';\n  WHILE (I < QUANTAS) DO\n  BEGIN\n    R = 0;\n")
           + leitura + comando_
           + QStringLiteral("\n    RESULTADO = RESULTADO || R;\n    I = I + 1;\n  END\n  SUSPEND;\nEND");
}

QString EnvioEmBlocos::textoPorLinha() const
{
    QString parametros, declaracoes, leitura;
    for (qsizetype i = 0; i < campos_.size(); ++i) {
        const CampoBloco& campo = campos_[i];
        if (i > 0) parametros += QStringLiteral(", ");
        parametros += QStringLiteral("V%1 %2 = ?").arg(i).arg(tipoParametro(campo));
        declaracoes += QStringLiteral("  DECLARE %1 %2;\n").arg(campo.nome, tipoSql(campo));
        leitura += QStringLiteral("  %1 = V%2;\n").arg(campo.nome).arg(i);
    }
    return QStringLiteral("EXECUTE BLOCK (") + parametros
           + QStringLiteral(")\nRETURNS (RESULTADO SMALLINT)\nAS\n  DECLARE R SMALLINT;\n") + declaracoes
           + QStringLiteral("BEGIN\n  R = 0;\n") + leitura + comando_ + QStringLiteral("\n  RESULTADO = R;\n  SUSPEND;\nEND");
}

void EnvioEmBlocos::enviaSozinha(int linha, const QString& nome, const QVariantList& valores)
{
    if (!preparado_) {
        bloco_ = conexao_.prepareStatement(textoPorLinha());
        preparado_ = true;
    }
    for (qsizetype i = 0; i < valores.size(); ++i) bloco_.bindValue(int(i), paraParametro(valores[i], campos_[i]));
    int desfecho = 0;
    try {
        conexao_.run(bloco_);
        if (!bloco_.next()) throw fw::data::DatabaseError(QStringLiteral("O banco de dados não devolveu o desfecho da linha."), 0);
        desfecho = bloco_.value(0).toInt();
        bloco_.finish();
    } catch (const fw::data::DatabaseError& erro) {
        bloco_.finish();
        execucao_.row(nome);
        recusada(linha, erro, valores);
        return;
    }
    aoConcluir_(linha, desfecho);
}

void EnvioEmBlocos::recusada(int linha, const fw::data::DatabaseError& erro, const QVariantList& valores)
{
    if (erro.isConnectionLost()) throw erro;
    if (desfechoChaveDuplicada_ && erro.isDuplicateKey()) return aoConcluir_(linha, *desfechoChaveDuplicada_);
    if (!aoRecusar_) throw erro;
    chaveDuplicada_ = erro.isDuplicateKey();
    aoRecusar_(linha, motivo(erro, valores, campos_));
}

void EnvioEmBlocos::adiciona(int linha, const QString& nome, const QVariantList& valores)
{
    if (valores.size() != campos_.size()) throw fw::Error(QStringLiteral("Linha com %1 valores para %2 colunas.")
                                                              .arg(valores.size()).arg(campos_.size()));
    if (porLinha_) return enviaSozinha(linha, nome, valores);
    const qsizetype inicio = linhas_.size();
    try {
        for (qsizetype i = 0; i < valores.size(); ++i) acrescentaValor(linhas_, valores[i], campos_[i]);
    } catch (...) {
        linhas_.truncate(inicio);
        throw;
    }
    const qsizetype bytes = linhas_.size() - inicio;
    if (bytes > kTamanhoBloco) {
        linhas_.truncate(inicio);
        const QString motivo = QStringLiteral("Linha longa demais para o envio.");
        if (!aoRecusar_) throw fw::Error(motivo);
        execucao_.row(nome);
        return aoRecusar_(linha, motivo);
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
    // The block does its work while its one row is fetched, so a refusal (or a server that stopped answering)
    // may surface here.
    if (!bloco_.next()) throw fw::data::DatabaseError(QStringLiteral("O banco de dados não devolveu o desfecho do bloco."), 0);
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
            recusada(bloco.front().linha, erro, textosDoPacote(QByteArrayView(linhas).sliced(bloco.front().inicio, bloco.front().tamanho), campos_));
            return;
        }
        // The failed block left nothing behind: its rows go one by one until the refused ones are met.
        bool recusou = false;
        for (const Pendente& p : bloco) {
            execucao_.row(p.nome);
            try {
                aoConcluir_(p.linha, envia(linhas.mid(p.inicio, p.tamanho), 1).front().digitValue());
            } catch (const fw::data::DatabaseError& recusa) {
                recusada(p.linha, recusa, textosDoPacote(QByteArrayView(linhas).sliced(p.inicio, p.tamanho), campos_));
                recusou = true;
            }
        }
        if (!recusou) throw;  // the database took every row alone; the block's own error stands
        return;
    }
    for (qsizetype i = 0; i < bloco.size(); ++i) aoConcluir_(bloco[i].linha, resultado.at(i).digitValue());
}

}  // namespace core
