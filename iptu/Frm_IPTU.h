#pragma once
#include "framework/forms/RecordForm.h"
#include <QDialog>
#include <QVariantMap>

class QPushButton;

namespace core {
class AcoesCobranca;
}
namespace fw::data {
class ClientDataset;
class Provider;
class Query;
}  // namespace fw::data

// Single IPTU debts: looked up, issued, corrected, settled by hand and remitted. Opens on ChaveIPTU1 … 3. The
// seven amounts come from the property and the fine-and-interest update; each opens only through its
// "Liberação" item.
class TFrm_IPTU : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_IPTU(QWidget* owner = nullptr);

    QPushButton* SpeedButton3;  // "Procura &Imóvel"
    core::AcoesCobranca* acoes;

    void SpeedButton3Click();

protected:
    bool formChecks() override;
};

// The IPTU debts of one property; a double click opens the IPTU form on the row. The list is not read again
// when the form closes.
class TFrm_MostraIPTU : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_MostraIPTU(QWidget* owner = nullptr);

    // UM: the property's key.
    Q_INVOKABLE void abre(const QVariantMap& parametros);

    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;
    fw::ui::DBGrid* DBGrid1;

    void DBGrid1DblClick();
};
