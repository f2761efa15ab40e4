#pragma once
#include <functional>
#include "core/reports/EscolhaRelatorio.h"
#include "framework/money/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class QProgressBar;
namespace fw::data {
class Connection;
}

namespace reports {

// One released payment of the payments XML.
struct PagamentoXml {
    QString codigo;        // three-digit code of the charge table
    QString descricao;     // fixed label of the charge table
    QString id;            // the row's key parts run together; empty when any part is null
    QString codigoBarras;  // the slip's bar code; empty when none
    QDate data;            // release date
    fw::Decimal valor;     // amount paid; 0 when null
};

// The union over every charge table that GravaXmlPagamentos runs; the period is bound (by position) twice per member.
QString ConsultaPagamentosLiberados();

// The file of these payments: "<Fiscora>", a "<Pagamento>" block per payment, "</Fiscora>", lines CR LF,
// Windows-1252.
QByteArray ConteudoXmlPagamentos(const QList<PagamentoXml>& pagamentos);

// Writes that file of the payments released from `inicio` to `fim` (both included) in every charge table, in
// release-date order, to `caminho`, each payment as it is read: no list of them nor text of the whole file is
// held. The file is written under a temporary name and put in its place only when whole, so a failure leaves an
// earlier file of that name as it was. `aCadaPagamento` is called as each payment is written. Returns how many
// were written; throws the database's error or fw::Error with the reason the file could not be written.
int GravaXmlPagamentos(fw::data::Connection& conexao, const QDate& inicio, const QDate& fim, const QString& caminho,
                       const std::function<void()>& aCadaPagamento = {});

// "Fiscora_<digits of start>_a_<digits of end>.xml" from the texts of the two date edits.
QString NomeArquivoXml(const QString& textoInicio, const QString& textoFim);

}  // namespace reports

// "Fiscora XMLs": every payment released in a period into one XML file in FiscoraXMLs under the system folder.
class TFrm_FiscoraXMLs : public core::EscolhaRelatorio {
public:
    explicit TFrm_FiscoraXMLs(QWidget* owner = nullptr);

    QProgressBar* Gauge1;
    QPushButton* Botao_Imprimir;  // "Processar Arquivo"

    // The path of the file the last successful run wrote.
    QString arquivoGerado() const { return arquivoGerado_; }

protected:
    void visualiza() override;

private:
    QString arquivoGerado_;
};
