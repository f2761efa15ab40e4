#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/money/Decimal.h"
#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace fw::ui {
class DBGrid;
}

namespace fw::data {
class Connection;
}

namespace iptu {

// The instalments (every PARCELA but the single payment "00", paid or not) the property already has in `ano`,
// in order.
QStringList ParcelasDoExercicio(fw::data::Connection& conexao, const QString& imovel, const QString& ano);

// The clerk's message refusing the split of a property whose year already has `parcelas`.
QString RecusaParcelasExistentes(const QString& imovel, const QString& ano, const QStringList& parcelas);

}  // namespace iptu

// "Parcela IPTU / Exercício": the current year's IPTU of one property split into monthly instalments, each with the
// expedient fee in force today, in place of its unpaid single payment; three steps: pick the property, give the
// terms, generate.
class TFrm_ParcelaIPTUExercicio : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_ParcelaIPTUExercicio(QWidget* owner = nullptr);

    QPushButton* SpeedButton2;  // step 1
    QPushButton* SpeedButton3;  // step 2
    QPushButton* SpeedButton4;  // step 3
    QLineEdit *LImovel, *LDistrito, *LSetor, *LQuadra, *LLote, *LUnidade, *LIsento, *LNulo, *LCodigo, *LNome, *LCodigo2,
        *LLogradouro, *LNumero, *LData, *LTipo, *LN_IPTU, *LN_Taxas;
    QLineEdit *F1, *F2, *F3, *F4, *F5, *F6, *F7, *F8, *F9;
    fw::ui::DBGrid* DBGrid1;
    QPushButton* B_Fechar;
    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;  // every IPTU row of the chosen property

    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

private:
    void limpaCondicoes();
    void abreParcelas();

    // The chosen property's assessed IPTU and fees, as the search returned them.
    fw::Money iptu_, taxas_;
    // The terms of step 2.
    fw::Money total_, desconto_, taxaExpediente_;
    int parcelas_ = 0;
    QDate primeiroVencimento_, emissao_;
};
