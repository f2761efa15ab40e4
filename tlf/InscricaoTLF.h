#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

class QPushButton;

// TLF inscriptions (TLF_INSCRICAO): one business activity of a taxpayer charged the operating licence fee, keyed
// by a six-digit number the module gives (MAX+1, again at post while inserting). The row shows its main item's
// description and value in the year of parameter ANO (the working year, kept when another row is opened) and its
// taxpayer's CPF and CNPJ. Deleting an inscription deletes its activity items with it and, through the schema's
// cascade, its charges; a paid charge refuses the delete.
class TdmTLF_Inscricao : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmTLF_Inscricao(QObject* parent = nullptr);

    // The taxpayer list behind the name drop-down, sorted by name.
    fw::data::ClientDataset* cdsContribuintes;
    void abreContribuintes();

    // Field-change handlers: the item's description and value of the working year; the taxpayer's CPF and CNPJ.
    // An empty code reads nothing and empties them.
    void cdsDadosNIVEL1Change();
    void cdsDadosI_IDCONTRIBUINTEChange();
    // Text typed into the two optional dates: the empty mask stores no date.
    void cdsDadosD_FIMATIVIDADESSetText(const QString& texto);
    void cdsDadosD_DIVIDAATIVA_DATAINSCSetText(const QString& texto);

    // Charges of the inscription shown, as the database holds them now.
    int cobrancasPagas();
    int cobrancasEmAberto();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    // Runs a look-up through cdsBusca; false when it found no row.
    bool busca(const QString& sql, const fw::data::Params& params);
};

// What the current inscription form and its hidden older copy (TFrm_TLF_Inscricao) differ in.
struct VarianteInscricaoTLF {
    QVariant chaveInicial;          // the row opened at creation
    bool inscricaoMunicipal = true; // C20
    bool paginaDividaAtiva = true;  // "Inscrição de Dívida Ativa"
    bool itensDeAtividade = true;   // BitBtn6, BitBtn7
    QString legendaCobrancas;       // BitBtn5
    fw::forms::DeletionGuard guardaExclusao = fw::forms::DeletionGuard::Avancado;
    bool pesquisaPreencheChave = true;   // the simple search fills the key with "0" to 6
    bool pesquisaSimplesAbreLinha = true;
    QString tituloInicioAtividades;
};
extern const VarianteInscricaoTLF InscricaoTLFAtual;
extern const VarianteInscricaoTLF InscricaoTLFAntiga;

// The register of TLF inscriptions and the door to what hangs on one inscription: its TLF charges, its taxable
// activity items and its informed activity codes. The taxpayer, the item and the property are picked through
// the shared register and searches (Alt+1, Alt+2, Alt+3).
class TFrm_Insc_TLF : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Insc_TLF(QWidget* owner = nullptr, const VarianteInscricaoTLF& variante = InscricaoTLFAtual);
    TdmTLF_Inscricao* modulo() const { return modulo_; }

    fw::ui::DBLookupComboBox* C90J;
    QPushButton* SpeedButton1;  // Alt+2: activity item
    QPushButton* SpeedButton2;  // Alt+1: taxpayer register
    QPushButton* SpeedButton3;  // Alt+3: property
    QPushButton* BitBtn5;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QWidget* TabSheet1 = nullptr;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    bool confirmDeletion() override;

private:
    void pesquisa(const QString& classe, const QString& campo);
    QPushButton* botaoLargo(const QString& nome, const QString& legenda, const QString& classe);

    TdmTLF_Inscricao* modulo_;
};
