#pragma once
// Return files written by hand from the layouts' columns, for the settlement tests and benchmark.
#include "bank/RetornoBancario.h"
#include "core/charges/DigitosVerificadores.h"
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bank::testing {

// Puts `texto` at 1-based `coluna` of `linha`, widening it with blanks when needed.
inline void poe(QString& linha, int coluna, const QString& texto)
{
    if (linha.size() < coluna - 1 + texto.size()) linha = linha.leftJustified(coluna - 1 + texto.size());
    linha.replace(coluna - 1, texto.size(), texto);
}

// A 44-digit collection code (municipal segment, modulo-10 check digit at position 4) ending in `n`.
inline QString barras(qint64 n)
{
    const QString semDigito = QStringLiteral("816000000%1").arg(n, 34, 10, QLatin1Char('0'));
    return semDigito.left(3) + core::CalculaDVModulo10(semDigito) + semDigito.mid(3);
}

// The same carrying a tribute code where the program's document key holds it (positions 28-29).
inline QString barrasDoTributo(const QString& codigoTributo, qint64 n)
{
    const QString semDigito = QStringLiteral("816%1%2%3").arg(QString(23, u'0'), codigoTributo).arg(n, 15, 10, QLatin1Char('0'));
    return semDigito.left(3) + core::CalculaDVModulo10(semDigito) + semDigito.mid(3);
}

// FEBRABAN header: service code 2 (return) at column 2, the bank code at 43-45, the generation date (YYYYMMDD,
// blank unless given) at 66-73; 150 columns.
inline QString cabecalhoFebraban(const QString& banco, const QString& servico = QStringLiteral("2"),
                                 const QString& gerado = QString())
{
    QString linha = QStringLiteral("A") + servico;
    poe(linha, 43, banco);
    if (!gerado.isEmpty()) poe(linha, 66, gerado);
    poe(linha, 82, QStringLiteral("CODIGO DE BARRAS"));
    return linha.leftJustified(150);
}

// FEBRABAN "G" line: payment date 22-29, credit date 30-37, bar code 38-81, reais 82-91, centavos 92-93.
inline QString linhaFebraban(const QString& codigo, const QString& reais, const QString& centavos,
                             const QString& pagamento = QStringLiteral("20220315"),
                             const QString& credito = QStringLiteral("20220317"), const QString& tipo = QStringLiteral("G"))
{
    QString linha = tipo;
    poe(linha, 22, pagamento);
    poe(linha, 30, credito);
    poe(linha, 38, codigo);
    poe(linha, 82, reais);
    poe(linha, 92, centavos);
    return linha.leftJustified(150);
}

// FEBRABAN "Z": records in the file at 2-7, total received in centavos at 8-24.
inline QString trailerFebraban(int registros, qint64 centavos)
{
    return (QStringLiteral("Z%1%2").arg(registros, 6, 10, QLatin1Char('0')).arg(centavos, 17, 10, QLatin1Char('0')))
        .leftJustified(150);
}

// A whole FEBRABAN return: header, the lines as given, and the trailer that counts them and sums the "G" amounts.
inline QStringList arquivoFebraban(const QString& banco, const QStringList& linhas)
{
    qint64 centavos = 0;
    for (const QString& l : linhas)
        if (l.startsWith(u'G')) centavos += l.mid(81, 12).toLongLong();
    QStringList arquivo{cabecalhoFebraban(banco)};
    arquivo << linhas << trailerFebraban(int(linhas.size()) + 2, centavos);
    return arquivo;
}

// CNAB 400 header: "0", service code 2 (return), the bank code at 77-79, the recording date (DDMMYY, blank unless
// given) at 95-100; 400 columns.
inline QString cabecalhoCnab(const QString& banco = QStringLiteral("237"), const QString& servico = QStringLiteral("2"),
                             const QString& gravado = QString())
{
    QString linha = QStringLiteral("0") + servico + QStringLiteral("RETORNO01COBRANCA");
    poe(linha, 77, banco);
    if (!gravado.isEmpty()) poe(linha, 95, gravado);
    return linha.leftJustified(400);
}

// CNAB 400 type 1 line: nosso número 71-81, occurrence 109-110, date 111-116, amount paid 254-266, credit date
// 296-301.
inline QString linhaCnab(const QString& nossoNumero, const QString& valor13, const QString& data = QStringLiteral("150322"),
                         const QString& credito = QStringLiteral("170322"), const QString& ocorrencia = QStringLiteral("06"))
{
    QString linha = QStringLiteral("1");
    poe(linha, 71, nossoNumero);
    poe(linha, 109, ocorrencia);
    poe(linha, 111, data);
    poe(linha, 254, valor13);
    poe(linha, 296, credito);
    return linha.leftJustified(400);
}

// Writes each record's sequence number at 395-400 (1, 2, 3 …).
inline QStringList numera(QStringList linhas)
{
    for (int i = 0; i < linhas.size(); ++i) poe(linhas[i], 395, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    return linhas;
}

// A whole CNAB 400 return: header, the lines as given and the trailer "9", numbered.
inline QStringList arquivoCnab(const QStringList& linhas)
{
    QStringList arquivo{cabecalhoCnab()};
    arquivo << linhas << QStringLiteral("92").leftJustified(400);
    return numera(arquivo);
}

// Writes `conteudo` to a file of a scratch folder and reads it as the settlement does, on the day `hoje`.
inline ArquivoRetorno leConteudo(const QByteArray& conteudo, LayoutRetorno layout, int banco,
                                 const QDate& hoje = QDate(2022, 3, 31))
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("retorno.txt"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size()) return {};
    arquivo.close();
    return leRetorno(caminho, layout, banco, hoje);
}

}  // namespace bank::testing
