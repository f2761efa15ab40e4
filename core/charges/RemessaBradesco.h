#pragma once
#include "framework/money/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace fw::data {
class ClientDataset;
}

// The CNAB 400 remittance of Bradesco's collection service: one header, one detail per charge and one trailer,
// each record exactly 400 characters, lines ended by CR LF, Windows-1252.
namespace core {

// One charge as the remittance dialogs' procedures return it.
struct CobrancaRemessaBradesco {
    QString documento;
    fw::Money valorFinal;
    QDate vencimento;
    QDate emissao;
    QString bradesco06, bradesco07, bradesco11, bradesco12;
    QString tipo;  // "01" person, "02" organisation
    QString contribuinte, cpf, cnpj, endereco, cep;
};

inline const QString PastaRemessaBradesco = QStringLiteral("\\REMESSA_BRADESCO\\");

// "CB" + ddmm of the remittance date (ddmmyy) + the 7-digit number + ".REM".
QString NomeArquivoRemessaBradesco(const QString& dataRemessa, const QString& numeroRemessa);

// The records without line ends; each is 400 characters. Texts too long for their field are cut; a number too
// long for its field, or a negative amount, throws fw::Error naming the charge and the field.
QString RegistroHeaderBradesco(const QString& dataRemessa, const QString& numeroRemessa);
QString RegistroDetalheBradesco(const CobrancaRemessaBradesco& cobranca, int sequencia);
QString RegistroTrailerBradesco(int sequencia);
// The whole file: header (sequence 1), the details in order and the trailer (details + 2), CR LF after each.
QByteArray ConteudoRemessaBradesco(const QString& dataRemessa, const QString& numeroRemessa,
                                   const std::vector<CobrancaRemessaBradesco>& cobrancas);

// The rows of a dialog's dataset (columns DOCUMENTO, N_VALORFINAL, D_VENCIMENTO, D_EMISSAO, BRADESCO_06 …, CEP).
std::vector<CobrancaRemessaBradesco> CobrancasRemessa(fw::data::ClientDataset& dados);

// The remittance writer behind both dialogs: writes the file of `dados` under DiretorioSistema + PastaRemessa
// (the folder is created there) and tells the clerk the outcome. The file appears only when written whole; with
// no charge, or a charge the layout cannot hold, nothing is written. Returns the path written, or empty.
QString GeraRemessaBradesco(fw::data::ClientDataset& dados, const QString& dataRemessa, const QString& numeroRemessa);
inline QString GeraRemessaBradescoVarios(fw::data::ClientDataset& dados, const QString& dataRemessa,
                                         const QString& numeroRemessa)
{
    return GeraRemessaBradesco(dados, dataRemessa, numeroRemessa);
}

}  // namespace core
