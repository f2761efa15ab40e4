#pragma once
#include "bank/RemessaRcb800.h"
#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace fw::data {
class ClientDataset;
class Provider;
class Query;
}  // namespace fw::data
namespace fw::ui {
class DateEdit;
class DBGrid;
}

namespace bank {

// The debit list for Banco do Brasil: the open debts of the five years before the working year, of taxpayers
// with a complete CPF or CNPJ, each with a collection code for the configured bank, written into
// REMESSA_BB\RCB800_nnnnn.REM. Nothing is written to the database.
class TFrm_RCB800 : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_RCB800(QWidget* owner = nullptr);

    fw::ui::DateEdit* DataRemessa;          // "Data Remessa"
    fw::ui::DateEdit* DataVencimento;       // "Data Vencimento"
    fw::ui::DateEdit* DataVigencia_Inicio;  // "Dt. Inicio" of "Vigência da Oferta"
    fw::ui::DateEdit* DataVigencia_Fim;     // "Dt. Fim"
    QLineEdit* Remessa;              // "Nº Remessa"
    QPushButton* Botao_Novo;
    QPushButton* Botao_Fechar;
    QProgressBar* Gauge1;
    fw::ui::DBGrid* DBGrid1;
    QLabel* LForaArquivo;
    QListWidget* ListaForaArquivo;   // the debts left out of the file, with the reason

    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;  // the result rows, with their typed lines; never applied

    // The run: selection, collection codes, file.
    void Botao_NovoClick();
    // The file written by the last run, empty when it wrote none.
    QString arquivoGerado() const { return arquivoGerado_; }

private:
    void selecionaDebitos();
    // Puts each result row's typed line into BB_CBARRASN; returns the debts that fit the file and lists the others.
    std::vector<DebitoRcb800> calculaLinhasDigitaveis(const QDate& vencimento, QStringList& foraDoArquivo);
    QString arquivoGerado_;
};

}  // namespace bank
