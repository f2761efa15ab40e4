#pragma once
#include "framework/forms/RecordModule.h"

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
