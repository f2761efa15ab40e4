#pragma once
#include "framework/money/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The banks' return files, read once from their bytes: the FEBRABAN collection return (matched on the bar code)
// and Bradesco's CNAB 400 collection return (matched on the nosso número). Pure code: no database, no window.
namespace bank {

enum class LayoutRetorno {
    RetornoArrecadacaoFebraban,  // records of 150 columns, a "G" line per payment
    RetornoBradescoCnab400,      // records of 400 columns, a type "1" line per payment
};

// 2237 (the "Bradesco - CNAB 400" entry) reads the CNAB 400 return; every other settlement bank the FEBRABAN one.
LayoutRetorno layoutDoBanco(int bancoBaixa);
// Length of the key the layout matches on: 44 (bar code) or 11 (nosso número).
int tamanhoChave(LayoutRetorno layout);

// One payment line, in file order. A refused line carries its reason and is never written.
struct LinhaPagamento {
    int linha = 0;     // line number in the file, from 1
    QString chave;     // the key field as read (shorter when the line is short)
    QDate pagamento;   // D_PAGAMENTO
    QDate liberacao;   // D_LIBERACAO (the credit date)
    fw::Money valor;   // N_PAGAMENTO
    QString recusa;    // empty when the line can be settled
    bool recusada() const { return !recusa.isEmpty(); }
};

struct ArquivoRetorno {
    int linhasLidas = 0;
    bool cabecalhoAceito = false;
    std::vector<LinhaPagamento> pagamentos;
};

// Columns counted from 1; a line too short yields a shorter or empty field.
QStringView campo(QStringView linha, int primeiraColuna, int tamanho);

// The first line names the settlement bank: FEBRABAN columns 43-45 hold BancoBaixa in three digits (001, 104,
// 237, 004); CNAB 400 columns 77-79 hold "237".
bool cabecalhoAceito(QStringView primeiraLinha, LayoutRetorno layout, int bancoBaixa);
// FEBRABAN: column 1 is "G". CNAB 400: column 1 is "1" and the amount paid (254-266) is not thirteen zeros.
bool linhaDePagamento(QStringView linha, LayoutRetorno layout);
// YYYYMMDD; null when the field is not a calendar date.
QDate dataAnoMesDia(QStringView campo);
// DDMMYY, the year read as 20YY; null when the field is not a calendar date.
QDate dataDiaMesAno(QStringView campo);
// Whole reais and centavos from their digits; nothing when a field holds anything but digits.
std::optional<fw::Money> valorDosDigitos(QStringView reais, QStringView centavos);

// A payment line's fields, validated: a line too short for its fields, a key that is not all digits of the
// layout's length, a date that is not a calendar date or an amount that is not digits is refused with its reason.
LinhaPagamento leLinhaPagamento(QStringView linha, int numero, LayoutRetorno layout);

// The whole file: lines read, the header check and every payment line in file order (text in Windows-1252,
// lines ended by CR LF or LF).
ArquivoRetorno leRetorno(const QByteArray& conteudo, LayoutRetorno layout, int bancoBaixa);

}  // namespace bank
