#pragma once
#include "core/debts/AtualizaValorDebito.h"
#include "framework/money/Decimal.h"
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

namespace fw::data {
class Connection;
}

// The property debt certificate: negative when the property owes no IPTU that has fallen due, positive with the
// list of what it owes, each debt updated to the day of issue. Nothing is stored.
namespace registers {

// Where the certificate is asked from: the property form looks only at the working year and the five before it
// for its decision (its list still shows every year) and gives client 1 a longer validity.
enum class OrigemCertidao { CadastroImovel, DebitoIPTU };

// An unpaid IPTU debt of the property due by the day of issue, as the statement procedure returns it.
struct DebitoCertidao {
    QString idImovel, documento, parcela, ano, tributo;
    fw::Money valorFinal;
    QDate vencimento;
};

// The property's unpaid IPTU debts due on `referencia` or before, by tribute and payment date; only those of
// `anos` when it is not empty. Throws fw::data::DatabaseError.
QList<DebitoCertidao> DebitosCertidao(fw::data::Connection& conexao, const QString& idImovel, const QDate& referencia,
                                      const QStringList& anos = {});
// The properties whose certificate is positive on `referencia`: an unpaid IPTU debt of `anos` due by then with a
// final amount above 0, the rows DebitosCertidao reads, for every property in one grouped read. Throws
// fw::data::DatabaseError.
QSet<QString> ImoveisComCertidaoPositiva(fw::data::Connection& conexao, const QDate& referencia, const QStringList& anos);
// The first column of every row of `sql`, trimmed. Throws fw::data::DatabaseError.
QSet<QString> ChavesLidas(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params);
// ":ANO1, :ANO2 …" for `anos`, each bound in `params`.
QString CondicaoAnos(const QStringList& anos, QVariantMap& params);
// The rows of a statement query over the debt procedures (R_IMOVEL, R_DOCUMENTO, R_PARCELA, R_ANO, R_TRIBUTO,
// R_VALOR, R_DVENCIMENTO) as debts, in the query's order. Throws fw::data::DatabaseError.
QList<DebitoCertidao> LeDebitosCertidao(fw::data::Connection& conexao, const QString& sql, const QVariantMap& params);
// The years the property form's decision looks at: the working year and AnoDivida5 … AnoDivida1.
QStringList AnosDecisaoCadastro();

// Positive when any of the debts has a value above 0; a set of zero and negative values is negative.
bool CertidaoPositiva(const QList<DebitoCertidao>& debitos);

// One line of the positive certificate's list: the amount open and the same updated to the day of issue
// (fine 2% once, interest, index correction; not rounded).
struct LinhaCertidao {
    DebitoCertidao debito;
    fw::Money aberto;
    fw::Money abertoAtual;
};

struct ListaCertidao {
    QList<LinhaCertidao> linhas;
    int registros = 0;
    fw::Money totalValor, totalAberto, totalAbertoAtual;
};

ListaCertidao MontaListaCertidao(const QList<DebitoCertidao>& debitos, const QDate& referencia,
                                 const core::IndicesPreco& indices);

// The certificate item of the property form and of the IPTU debt form: while the form's row is being typed,
// "Atenção, primeiro conclua a digitação." and nothing more; otherwise the negative or the positive certificate
// of the property in its preview. A database error is shown and nothing is printed.
void EmiteCertidaoImovel(QWidget* owner, const QString& idImovel, OrigemCertidao origem, bool digitando);

// Days of validity and the sentence of a certificate.
int ValidadeCertidao(OrigemCertidao origem);
QString FraseCertidao(bool positiva);

}  // namespace registers
