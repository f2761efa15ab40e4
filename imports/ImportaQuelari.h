#pragma once
#include "imports/FormImportacao.h"

namespace imports {

// The last row read on each of the 38 sheets of the workbook (sheet 1 first).
int UltimaLinhaQuelari(int folha);
// An owner's or a street's name: the text before the first comma, or the whole text when that is empty.
QString NomeQuelari(const QString& celula);
// The house number of an address: at most 10 characters after the first comma (the first 10 without a comma).
QString NumeroQuelari(const QString& celula);

}  // namespace imports

// "Importação Geral - Quelari": streets, owners and properties from the workbook DadosQuelari/IPTU2012.xlsx of the
// working folder, one street per sheet and one owner and property per block of 16 rows, the IPTU computed.
class TFrm_ImportaQuelari : public imports::FormImportacao {
    Q_OBJECT
public:
    explicit TFrm_ImportaQuelari(QWidget* owner = nullptr);

protected:
    QList<imports::Secao> secoes() override;
};
