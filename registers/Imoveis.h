#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// One property (:UM) with its owner (B), street (C) and the descriptions of its five factors (D to H): the
// tail of every query that shows a property as the clerk reads it.
inline constexpr char kImovelComDescricoes[] =
    "FROM IMOVEIS A\n"
    "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
    "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\n"
    "LEFT JOIN FCONSERVACAO D ON D.IDCONSERVACAO = A.IDCONSERVACAO\n"
    "LEFT JOIN FPEDOLOGIA E ON E.IDPEDOLOGIA = A.IDPEDOLOGIA\n"
    "LEFT JOIN FTOPOGRAFIA F ON F.IDTOPOGRAFIA = A.IDTOPOGRAFIA\n"
    "LEFT JOIN FSITUACAO G ON G.IDSITUACAO = A.IDSITUACAO\n"
    "LEFT JOIN FTIPOIMOVEL H ON H.IDTIPOIMOVEL = A.IDTIPOIMOVEL\n"
    "WHERE A.IDIMOVEL = :UM\n";

// Property register: IMOVEIS, one row per taxable property under the code the clerk types
// ("#.###.###.####.####": district, sector, block, plot, unit). The row carries the names of its owner, street
// and factors, and is valued again whenever one of the valuation's inputs changes.
class TdmImoveis : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmImoveis(QObject* parent = nullptr);

    // Field-change handlers of cdsDados.
    void cdsDadosIDIMOVELChange();
    void cdsDadosI_IDCONTRIBUINTEChange();
    void cdsDadosI_IDLOGRADOUROChange();
    // The valuation, run by DISTRITO, SETOR, ISENTOIMUNE, NULO, N_AREATERRENO, N_AREACONSTRUIDA and N_PDESCONTO
    // while the row is inserted or edited. A database error is shown and leaves the amounts cleared.
    void cdsDadosDISTRITOChange();
    // Text typed into the inscription date: the empty mask stores no date.
    void cdsDadosD_DIVIDAATIVA_DATAINSCSetText(const QString& texto);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    void preencheFator(fw::data::Field& codigo, const QString& tabela, const QString& colunaNome);
    void preencheNome(const fw::data::Field& codigo, const QString& sql, const QString& colunaNome);
};

class QLabel;
class QPushButton;
class QMenu;
class QAction;

// The property form: the register page valued as the clerk types, the correspondence address, the factor codes
// with the factor values in force today, and the inscription in the register of unpaid debts; pick buttons for
// the owner, the street and the factors, shortcuts into the taxpayer and street registers, the property's IPTU
// debts, and the debt certificate and registration bulletin on the popup menu.
class TFrm_Imoveis : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Imoveis(QWidget* owner = nullptr);
    TdmImoveis* dm() const { return static_cast<TdmImoveis*>(module()); }

    QWidget* TabSheet1;  // "Dados Correspôndencia"
    QWidget* TabSheet2;  // "Parâmetros"
    QWidget* TabSheet3;  // "Inscrição de Dívida Ativa"
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton7;
    QPushButton *SpeedButton8, *SpeedButton9;  // "Alt+&1", "Alt+&2"
    QPushButton* BitBtn5;                      // "&IPTU"
    QPushButton* BCalculando;                  // hidden: the factor values in force
    fw::ui::DBEdit *DBValorTerreno, *DBValorEdificacao, *DBValorVenal;
    QLabel *EVLocalizacao, *EVConservacao, *EVPedologia, *EVTopografia, *EVSituacao, *EVTipoImovel, *EVTipoImovelTerreno;
    QMenu* PopupMenu1;
    QAction* CNDCertidoNegativadeDbitos1;
    QAction* BCIBoletimdeCadastramentoImobilirio1;

    void SpeedButton8Click();
    void SpeedButton9Click();
    void BCalculandoClick();
    void BitBtn5Click();
    void CNDCertidoNegativadeDbitos1Click();
    void BCIBoletimdeCadastramentoImobilirio1Click();

protected:
    void afterNovo() override { abreValoresDigitados(); }
    void afterAlterar() override { abreValoresDigitados(); }
    void afterStateSwitch() override;
    // A property with IPTU rows, an IPTU agreement or other debts that name it is not deleted.
    bool confirmDeletion() override;

private:
    // A pick button: refused while the row is only shown; the search's first value goes into `coluna`.
    void escolhe(const QString& pesquisa, const QString& coluna);
    bool digitando() const;
    QString idImovel() const;
    // Where the clerk types the venal value: "Novo" and "Alterar" open the three value edits for the rest of the
    // form's life.
    void abreValoresDigitados();
    void TabCadastroShow();
    void DBValorVenalExit();

    bool valoresDigitados_ = false;
};
