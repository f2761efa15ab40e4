#pragma once
#include "framework/money/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// The banks' return files, read once from their bytes: the FEBRABAN collection return (matched on the bar code)
// and Bradesco's CNAB 400 collection return (matched on the nosso número). Pure code: no database, no window.
namespace bank {

enum class LayoutRetorno {
    RetornoArrecadacaoFebraban,  // records of 150 columns: header "A", a "G" line per payment, trailer "Z"
    RetornoBradescoCnab400,      // records of 400 columns: header "0", type "1" lines, trailer "9", numbered
};

// 2237 (the "Bradesco - CNAB 400" entry) reads the CNAB 400 return; every other settlement bank the FEBRABAN one.
LayoutRetorno layoutDoBanco(int bancoBaixa);
// Length of the key the layout matches on: 44 (bar code) or 11 (nosso número).
int tamanhoChave(LayoutRetorno layout);
// Length of every record of the layout: 150 or 400 columns.
int tamanhoRegistro(LayoutRetorno layout);
// How the clerk knows the layout: "FEBRABAN de arrecadação", "CNAB 400 do Bradesco".
QString nomeLayout(LayoutRetorno layout);

// The largest return file read, many times the largest a bank sends for a day (some 150 bytes a payment): a larger
// file is refused before it is read.
inline constexpr qint64 kTamanhoMaximoRetorno = 64LL * 1024 * 1024;
// The longest line read: any record of either layout fits many times over.
inline constexpr qsizetype kColunasMaximasRetorno = 4096;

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
    bool temCabecalho = false;     // the first line is a header record ("A", "0")
    bool cabecalhoAceito = false;  // the first line names the settlement bank
    bool remessa = false;          // the first line is the header of a remittance, not of a return
    // The first line is the header of the other layout: a file of another bank entry.
    std::optional<LayoutRetorno> outroLayout;
    // Why the file is not whole (its header, trailer, counts, total, sequence, a record's length or a payment date
    // later than the file's own), each "Linha N: …"; empty when the file may be settled. A file with very many
    // lists the first ones and counts the others.
    QStringList problemas;
    int outrosProblemas = 0;
    // A header right after a trailer: the file holds several returns joined (the second begins at this line), each
    // to be processed on its own. Its problems then only say so.
    int segundoRetorno = 0;
    int retornos = 1;
    std::vector<LinhaPagamento> pagamentos;
    bool inteiro() const { return problemas.isEmpty(); }
};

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
// The 44-digit bar code's own check digit: collection codes (first digit 8) by modulo 10 or 11 as their third
// digit says (6 or 7, 8 or 9), bank slips by modulo 11 at the fifth position.
bool digitoDoCodigoConfere(QStringView codigo);
// CNAB 400 occurrences that pay the charge: 06 settled, 15 settled at the notary, 16 paid by cheque, 17 settled
// after a write-off.
bool ocorrenciaDePagamento(QStringView ocorrencia);

// A payment line's fields, validated: a line that is not its layout's length, a key that is not all digits of
// the layout's length or whose check digit fails, a CNAB 400 occurrence that is no payment, a date that is not
// a calendar date or an amount that is not digits is refused with its reason.
LinhaPagamento leLinhaPagamento(QStringView linha, int numero, LayoutRetorno layout);

// A return file read as it streams by, one line at a time: only its payment lines and what is wrong with it are
// kept, so memory does not grow with the lines. Blank lines after the last record are dropped; a payment date later
// than the file's own date (its header's, when a valid one not after `hoje`; else `hoje`) makes the file not whole.
// The credit date is kept as read, however long after the file: the bank credits the money days after the payment.
class LeituraRetorno {
public:
    LeituraRetorno(LayoutRetorno layout, int bancoBaixa, const QDate& hoje);
    void acrescenta(const QString& linha);
    // The lines read, the header check, whether the file is whole and every payment line in file order.
    ArquivoRetorno conclui();

private:
    void processa(QStringView linha, int numero, bool ultima);
    void problema(int linha, const QString& texto);
    void confereData(const QDate& data, int linha);

    LayoutRetorno layout_;
    int banco_;
    QDate hoje_, referencia_;
    bool referenciaDoArquivo_ = false;
    ArquivoRetorno arquivo_;
    QString pendente_;       // the last line that is not blank, processed when it is known whether it is the last
    int numeroPendente_ = 0;
    int brancas_ = 0;        // blank lines read after it
    qint64 somaCentavos_ = 0;
    bool sequenciaConferida_ = false;
    QChar tipoAnterior_;     // record type of the line processed before
};

// The file at `caminho`, read one line at a time: ended by CR LF, LF or a lone CR (the last one maybe by nothing),
// in UTF-8 or Windows-1252 as the whole text is, the end-of-file mark ending the text (LineReader). Throws fw::Error, naming the file, when it is missing, a folder, cannot be read, is larger than
// kTamanhoMaximoRetorno or holds a line longer than kColunasMaximasRetorno.
ArquivoRetorno leRetorno(const QString& caminho, LayoutRetorno layout, int bancoBaixa, const QDate& hoje);

}  // namespace bank
