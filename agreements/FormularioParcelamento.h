#pragma once
#include "agreements/ModuloParcelamento.h"
#include "framework/forms/RecordForm.h"
#include <functional>

class QProgressBar;

namespace core {
class BatchRun;
}

namespace agreements {

// How far the agreement shown has come; refreshed from its datasets by the wizard's hidden buttons right
// before every operation that reads them, and shared by the five wizards.
inline bool Passo1Efetuado = false;  // a header
inline bool Passo2Efetuado = false;  // its totals row (debts moved in)
inline bool Passo3Efetuado = false;  // its instalments

// What the five wizards show differently.
struct VarianteFormulario {
    QString rotuloChave;                            // "Inscrição TLF": the debtor key's caption
    QList<fw::forms::SearchColumn> camposDevedor;   // display fields of "1º Passo" after the taxpayer's name
    bool codigoNaFaixa = true;                      // the taxpayer's code in the step pages' strip (not where the key is it)
    QList<fw::forms::SearchColumn> colunasDividas;  // grids "Origem" and "Destino"
    QList<fw::forms::SearchColumn> colunasPesquisa; // search grid after "Parcelamento"
};

// The agreement wizard of one family on the record form: "1º Passo" the header and its debtor, "2º Passo" the
// debts moved in and back, "3º Passo" the totals and instalments, and the simple search of the headers. The
// totals, debts and instalments follow the header shown (the dependent reload).
class FormularioParcelamento : public fw::forms::RecordForm {
    Q_OBJECT
public:
    FormularioParcelamento(QWidget* owner, ModuloParcelamento* modulo, VarianteFormulario variante);
    ModuloParcelamento* modulo() const { return modulo_; }

    QWidget* TabPasso2;
    QWidget* TabPasso3;
    QPushButton* SpeedButton1;  // "...": the debtor search
    QPushButton* BTraz;
    QPushButton* BDevolve;
    QProgressBar* Gauge1;
    fw::ui::DBGrid* DBGridOrigem;
    fw::ui::DBGrid* DBGridDestino;
    fw::ui::DBGrid* DBGridParcelas;
    QPushButton* SpeedButton2;  // "1 - Apura valor a parcelar, multa e juros"
    QPushButton* SpeedButton3;  // "2 - Informa Desconto, Quant.Parcelas e Data 1ª Parcela"
    QPushButton* SpeedButton4;  // "3 - Gera Parcelamento"
    QPushButton* SpeedButton5;  // "4 - Cancela Parcelas Geradas"
    QProgressBar* Gauge2;       // the instalments written or removed
    QMenu* PopupMenu1;          // over the instalments
    QPushButton* Botao_TrazOuDevolve;
    QPushButton* Botao_ExistePasso1;
    QPushButton* Botao_ExistePasso2;
    QPushButton* Botao_ExistePasso3;

    void SpeedButton1Click();
    void BTrazClick();
    void BDevolveClick();
    void Botao_TrazOuDevolveClick();
    void Botao_ExistePasso1Click();
    void Botao_ExistePasso2Click();
    void Botao_ExistePasso3Click();
    void SpeedButton2Click();  // step 1: value, fine, interest and correction of the parked debts as of today
    void SpeedButton3Click();  // step 2: discount, number of instalments, first due date and issue date
    void SpeedButton4Click();  // step 3: the instalments, all or none
    void SpeedButton5Click();  // step 4: removes the instalments while none is paid
    // The popup of the instalments.
    void BoletosGeralsomenteosapagar1Click();  // slips of every unpaid instalment
    void BoletoIndividual1Click();             // the slip of the instalment shown, when unpaid
    // The instalment shown, after an advanced user's authorisation: settled by hand or reopened, renewed with
    // fine and interest up to a new due date, or only moved to a later due date.
    void BaixaManual2Click();
    void RemoverBaixa2Click();
    void CalcularMultaeJuros1Click();
    void AlterardatadeVencimento1Click();
    // Totals, debts of the tribute table, moved debts and instalments of the header shown, in this order.
    void recarregaDependentes();
    // The step buttons of "3º Passo": true when the flags allow steps 1 to 3 (else the clerk was told why). The
    // totals and instalments are read afresh first, so instalments of another workstation count.
    bool permitePassos1a3();
    bool permiteCancelarParcelas();

protected:
    bool mayChange() override;
    void afterRowShown() override { recarregaDependentes(); }

private:
    QWidget* faixa(QWidget* pagina);  // the header's number, debtor and year on a step page
    QVariant chaveDevedor(const fw::data::ClientDataset& linha) const;
    // Puts the totals row in edit, fills it, posts and stores it; a failure is told by its code and leaves the
    // row as the database holds it.
    bool gravaTotais(const std::function<void(fw::data::ClientDataset&)>& preenche);
    void imprimeBoletos(const QString& classe, bool umaParcela);
    // After a move of debts: the window read again and `concluido` told when the run was committed (first, when
    // the reading fails); nothing read after a run that lost its connection.
    void concluiMovimento(const core::BatchRun& run, const QString& concluido);
    // The instalment shown can be renewed: unpaid and there (else the clerk was told why).
    bool parcelaEmAberto();
    // Puts the instalment shown in edit and lets `altera` change it (false: it gave up and nothing is written);
    // posts it (its bank columns follow) and stores it while the database holds it as it was read, open or
    // settled. Otherwise the clerk is told (settled or reopened meanwhile, or the failure's code), the instalments
    // are read again and nothing is written.
    bool gravaParcela(const std::function<bool(fw::data::ClientDataset&)>& altera);

    ModuloParcelamento* modulo_;
    VarianteFormulario variante_;
};

}  // namespace agreements
