#pragma once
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
