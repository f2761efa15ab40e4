#pragma once
#include "framework/money/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// The debit list handed to Banco do Brasil (RCB800): one header "A", one detail "2" per open debt and one
// trailer "Z", each record 450 characters (448 for a debt whose collection code is a bank slip, whose typed
// line has 47 digits), CR LF after every record, Windows-1252.
namespace bank {

// What the installation gives the file: the organisation's name and its agreement with the bank.
struct ConfiguracaoRcb800 {
    QString NomePrefeitura;
    QString Codigo6, Codigo4, Codigo9;  // the agreement's codes of 6, 4 and 9 digits
};

// What the clerk typed for one run.
struct ParametrosRcb800 {
    QDate DataRemessa;
    QDate DataVencimento;  // the due date of every debt in the file and of its collection code
    QDate VigenciaInicio, VigenciaFim;
    QString Numero;  // the remittance number as typed
};

// One debt of the selection.
struct DebitoRcb800 {
    qint64 Contribuinte = 0;
    qint64 Parcela = 0;
    QString Ano;
    QString Tributo;
    fw::Money ValorFinal;
    QString Tipo;  // "01" person, "02" company
    QString Cpf, Cnpj;  // as stored, with their masks
    QString LinhaDigitavel;  // of the collection code computed by the run
};

// The message that refuses the run (dates that are not dates, a validity that starts after it ends, a number that
// is not a whole number of at most five digits, agreement codes not configured); empty when the run may go.
QString RecusaRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros);
bool NumeroRemessaRcb800Valido(const QString& digitado);

// The number filled with "0" in front to 5 characters, and the file's name "RCB800_" + number + ".REM".
QString NumeroRemessaRcb800(const QString& digitado);
QString NomeArquivoRcb800(const QString& digitado);

// The typed line of the debt's collection code for the configured bank (core/charges/DocumentoCobranca.h)
// with the common due date. Throws fw::Error, saying why, when the debt does not fit the code or the file.
QString LinhaDigitavelRcb800(const DebitoRcb800& debito, const QDate& vencimento);

QString RegistroHeaderRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros);
QString RegistroDetalheRcb800(const ConfiguracaoRcb800& configuracao, const DebitoRcb800& debito,
                              const QDate& vencimento, int sequencia);
QString RegistroTrailerRcb800(int detalhes, int sequencia);

// The whole file: header (sequence 1), one detail per debt in order, trailer (details + 2). Throws fw::Error
// when a debt does not fit its fields (the run leaves such debts out beforehand).
QByteArray ConteudoRemessaRcb800(const ConfiguracaoRcb800& configuracao, const ParametrosRcb800& parametros,
                                 const std::vector<DebitoRcb800>& debitos);

}  // namespace bank
