#pragma once
#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fw::data {
class ClientDataset;
class Provider;
class Query;
}  // namespace fw::data
namespace fw::ui {
class DateEdit;
}

namespace core {

// What the charge forms do before a remittance dialog: the tribute filter, and the remittance folder
// REMESSA_BRADESCO created under DiretorioSistema.
void PreparaRemessaBradesco(const QString& tributo);

// The layout and the "Gerar" steps shared by the two Bradesco remittance dialogs.
class DialogoRemessaBradesco : public QDialog {
    Q_OBJECT
public:
    explicit DialogoRemessaBradesco(QWidget* owner);

    // The calling row's BRADESCO_06 and BRADESCO_07, shown read-only.
    void mostraIdentificacao(const QString& empresa, const QString& documento);

    fw::ui::DateEdit* E_DataRemessa;     // "Data Remessa"
    QLineEdit* E_NumeroRemessa;   // "Nº Remessa"
    QLineEdit* E_Identificacao;   // "Identificação da Empresa Beneficiária no Banco"
    QLineEdit* E_Documento;       // "Identificação do documento"
    QPushButton* Botao_Gerar;
    QPushButton* Botao_Fechar;
    QLabel* LNomeArquivo;

    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;

    void Botao_GerarClick();
    // The path of the last file written, empty when none.
    QString arquivoGerado() const { return arquivoGerado_; }

protected:
    // Makes cdsDados hold the rows to send for the remittance date; false when it could not.
    virtual bool preparaDados(const QDate& dataRemessa) = 0;
    bool abre();
    void showEvent(QShowEvent* event) override;

private:
    QString arquivoGerado_;
};

// Sends the charge the calling form selected.
class TFrm_MandaBradesco : public DialogoRemessaBradesco {
    Q_OBJECT
public:
    explicit TFrm_MandaBradesco(QWidget* owner = nullptr);
    // The charge's key (the property for IPTU), document, instalment and year; the tribute label filters the rows.
    bool abreDados(const QString& chave, const QString& documento, const QString& parcela, const QString& ano,
                   const QString& tributo);

protected:
    bool preparaDados(const QDate& dataRemessa) override;
};

// Sends every open charge of the working year due on the remittance date.
class TFrm_MandaBradescoVarios : public DialogoRemessaBradesco {
    Q_OBJECT
public:
    explicit TFrm_MandaBradescoVarios(QWidget* owner = nullptr);
    bool abreDados(const QDate& vencimento, const QString& ano, const QString& tributo);

protected:
    bool preparaDados(const QDate& dataRemessa) override;
};

}  // namespace core
