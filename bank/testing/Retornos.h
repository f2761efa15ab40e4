#pragma once
// Return-file lines written by hand from the layouts' columns, for the settlement tests and benchmark.
#include <QString>

namespace bank::testing {

// Puts `texto` at 1-based `coluna` of `linha`, widening it with blanks when needed.
inline void poe(QString& linha, int coluna, const QString& texto)
{
    if (linha.size() < coluna - 1 + texto.size()) linha = linha.leftJustified(coluna - 1 + texto.size());
    linha.replace(coluna - 1, texto.size(), texto);
}

// A 44-digit bar code whose last digits are `n`.
inline QString barras(qint64 n)
{
    return QStringLiteral("8160000000%1").arg(n, 34, 10, QLatin1Char('0'));
}

// FEBRABAN header: the bank code at 43-45; 150 columns.
inline QString cabecalhoFebraban(const QString& banco)
{
    QString linha = QStringLiteral("A2");
    poe(linha, 43, banco);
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

// CNAB 400 header: the bank code at 77-79; 400 columns.
inline QString cabecalhoCnab(const QString& banco = QStringLiteral("237"))
{
    QString linha = QStringLiteral("02RETORNO01COBRANCA");
    poe(linha, 77, banco);
    return linha.leftJustified(400);
}

// CNAB 400 type 1 line: nosso número 71-81, date 111-116, amount paid 254-266, credit date 296-301.
inline QString linhaCnab(const QString& nossoNumero, const QString& valor13, const QString& data = QStringLiteral("150322"),
                         const QString& credito = QStringLiteral("170322"))
{
    QString linha = QStringLiteral("1");
    poe(linha, 71, nossoNumero);
    poe(linha, 111, data);
    poe(linha, 254, valor13);
    poe(linha, 296, credito);
    return linha.leftJustified(400);
}

}  // namespace bank::testing
