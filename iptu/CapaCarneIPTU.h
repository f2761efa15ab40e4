#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QHash>
#include <QObject>

class QWidget;

// The cover of each property's IPTU booklet, one A4 sheet printed on both sides, for a range of property keys
// (every property with a positive total, void and exempt ones included).
namespace iptu {

// Front: the two pictures of the working folder, the property's identification over the upper one.
class TFrm_CarneIPTUTOPADO : public QObject {
    Q_OBJECT
public:
    explicit TFrm_CarneIPTUTOPADO(QObject* owner = nullptr);
    ~TFrm_CarneIPTUTOPADO() override;

    void abre(const QString& inicio, const QString& fim);
    void mostra(QWidget* owner);

    fw::report::Report QR_Carne;
    fw::data::ClientDataset* cdsDados;
    fw::report::Picture *Imagem1, *Imagem2;

private:
    fw::report::DatasetSource dados_;
};

// The IPTU row of one stub.
struct ParcelaCapa {
    QDate vencimento;
    fw::Money valor;
    QString codigoBarras, linhaDigitavel;
};

// Back: the organisation's two texts for the taxpayer, the property's data and assessed values, the warning
// of earlier unpaid IPTU, and the stubs of the single payment and of the first two instalments.
class TFrm_CarneIPTUTOPADO_Verso : public QObject {
    Q_OBJECT
public:
    explicit TFrm_CarneIPTUTOPADO_Verso(QObject* owner = nullptr);
    ~TFrm_CarneIPTUTOPADO_Verso() override;

    // The properties from `inicio` to `fim`, the stubs of `ano`, the warning for unpaid rows of other years from
    // `anoDivida1` on. False, with the clerk told what to register, when the organisation row is missing.
    bool abre(const QString& inicio, const QString& fim, const QString& ano, const QString& anoDivida1);
    void mostra(QWidget* owner);

    fw::report::Report QR_Carne;
    fw::data::ClientDataset* cdsOrgao;  // the organisation's row with its two texts (B_FRENTEVERSO_01 and 02)
    fw::data::ClientDataset* cdsDados;
    fw::report::RichText *QRRichText1, *QRRichText2;
    fw::report::Label* Empresa;
    fw::report::Label* DIVIDA;

    // The three stubs' captions as printed: "Parcela Única", "1ª Parcela", "2ª Parcela" with the rows "00", "01", "02".
    static const QStringList kParcelas;

private:
    struct Canhoto {
        fw::report::Label *vencimento, *valor, *linha;
        fw::report::BarCode* barras;
    };
    void monta();
    void montaCanhoto(fw::report::Band& b, int n, qreal x, qreal y, qreal largura);
    void DetailBand1BeforePrint();

    fw::report::DatasetSource dados_;
    QList<Canhoto> canhotos_;
    QHash<QString, ParcelaCapa> parcelas_;  // by property key + instalment
    QHash<QString, fw::Money> dividas_;     // by property key
};

// Kinds 3 and 4 of the booklet dialog.
void ImprimeFrenteCarneIPTU(QWidget* owner, const QString& inicio, const QString& fim);
// The back with the organisation's texts justified and the title of `ano`; the debt years of the log-in.
void ImprimeVersoCarneIPTU(QWidget* owner, const QString& inicio, const QString& fim, const QString& ano);

}  // namespace iptu
