#pragma once
#include "core/registers/ValoresVigentes.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QDate>
#include <QHash>
#include <QObject>

class QWidget;

// The IPTU payment documents: one design printing, for each property, a sheet with the calculation of the tax
// and a change-of-address form, then one slip per debt (a stub for the taxpayer and the bank part with the
// typeable line and the bars). The single slip of one debt and the three booklet layouts differ only in the
// layout setting below.
namespace iptu {

// The titles of a slip by its instalment and whether its year is the year it falls due in.
struct TitulosParcela {
    QString titulo;      // IPTU and IPTU2, followed by the year
    QString parcela;     // IPTU3
    bool limpaTexto1 = false;  // a single payment leaves out the instruction text
};
TitulosParcela TitulosDaParcela(const QString& parcela, const QString& ano, const QDate& vencimento);

enum class ModeloCarne { Unico, Completo, Pequeno, Vinte };

struct LeiauteCarne {
    qreal largura = 230;          // printed strip, millimetres
    qreal corpo = 8;              // type size
    bool unico = false;           // the single slip: PIX symbol and QR picture, no instruction on a single payment
    bool outrosAcrescimos = true; // the empty box "(+) OUTROS ACRÉSCIMOS"
    bool linhaMulta = true;       // the MULTA line of the account
    QString desconto = QStringLiteral("Desconto IPTU");
    QString dam = QStringLiteral("D A M - Documento de Arrecadação Municipal");
    QString ficha = QStringLiteral("F I C H A  D E  A T U A L I Z A Ç Ã O  C A D A S T R A L");
    QString preencha = QStringLiteral("PREENCHA SOMENTE OS DADOS INCORRETOS");
    QString cpfCanhoto = QStringLiteral("CPF/CNPJ:");  // empty: no caption on the stub
};
LeiauteCarne LeiauteDoModelo(ModeloCarne modelo);

// Whether any bank's collection agreement is configured; without one the slips print no line and no bars.
bool ConvenioConfigurado();

class TFrm_CarneCompletoNovo : public QObject {
    Q_OBJECT
public:
    explicit TFrm_CarneCompletoNovo(QObject* owner = nullptr) : TFrm_CarneCompletoNovo(ModeloCarne::Completo, owner) {}
    ~TFrm_CarneCompletoNovo() override;

    const LeiauteCarne& leiaute() const { return leiaute_; }

    fw::report::Report QR_Carne;
    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;

    // Captions the caller sets.
    fw::report::Label *Empresa, *Empresa2, *Empresa3, *Empresa4;
    fw::report::Label *L_AgenciaCedente, *L_Fone, *L_Endereco, *L_Banco, *L_Banco2, *L_Pagavel, *TEXTO1;
    // Filled while printing.
    fw::report::Label *IPTU, *IPTU2, *IPTU3, *DIVIDA, *DIVIDA2, *L_CPFCNPJ, *L_CPFCNPJ2;
    fw::report::Memo* MENSAGEM_ANUAL;
    fw::report::DataField* Representacao_Numerica_01;
    fw::report::BarCode* Barras;
    fw::report::Picture* PPix;

    // The unpaid debt of one property, instalment and year (the single slip).
    void abreParcela(const QString& id, const QString& parcela, const QString& ano, const QString& anoInicial,
                     const QDate& dt);
    // Every debt of a year of the properties from `inicio` to `fim` (booklets), by property and instalment.
    void abreFaixa(const QString& inicio, const QString& fim, const QString& ano, const QString& anoInicial,
                   const QDate& dt);
    // The organisation's names and address, the bank's name and place of payment by CodigoBanco, and the
    // typeable line and bars switched off when no collection agreement is configured.
    void preencheCabecalhos();
    // The QR picture the PIX tool left for the bar code; a missing one leaves the place empty.
    void carregaQRCode(const QString& codigoBarras);

protected:
    TFrm_CarneCompletoNovo(ModeloCarne modelo, QObject* owner);

private:
    void monta();
    void montaFicha(fw::report::Band& band);
    void montaBoleto(fw::report::Band& band);
    void abre(const QString& inicio, const QString& fim, const QString& anoInicial, const QDate& dt);
    void QRGroup1BeforePrint();
    void DetailBand1BeforePrint();
    fw::Money dividaAnterior() const;
    QString fator(core::Fator fator, const QStringList& codigo) const;

    LeiauteCarne leiaute_;
    fw::report::DatasetSource dados_;
    core::ValoresVigentes valores_;
    QDate dt_;
    QString anoInicial_;
    // Unpaid sums of each property by year (from ANOINICIAL on), read once per run.
    QHash<QString, QHash<QString, fw::Money>> dividas_;
    QHash<QString, fw::report::Label*> fatores_;
};

class TFrm_CarneCompletoNovoUnid : public TFrm_CarneCompletoNovo {
    Q_OBJECT
public:
    explicit TFrm_CarneCompletoNovoUnid(QObject* owner = nullptr) : TFrm_CarneCompletoNovo(ModeloCarne::Unico, owner) {}
};

class TFrm_CarneCompletoNovoPeq : public TFrm_CarneCompletoNovo {
    Q_OBJECT
public:
    explicit TFrm_CarneCompletoNovoPeq(QObject* owner = nullptr) : TFrm_CarneCompletoNovo(ModeloCarne::Pequeno, owner) {}
};

class TFrm_CarneCompletoNovo20 : public TFrm_CarneCompletoNovo {
    Q_OBJECT
public:
    explicit TFrm_CarneCompletoNovo20(QObject* owner = nullptr) : TFrm_CarneCompletoNovo(ModeloCarne::Vinte, owner) {}
};

// The single slip of one debt, as the IPTU debt form's "Boleto" prints it (preview, modal).
void ImprimeBoletoIPTU(QWidget* owner, const QString& id, const QString& parcela, const QString& ano);
// A booklet of report kind 1, 6 or 7 for the properties from `inicio` to `fim` in `ano`.
void ImprimeCarneIPTU(QWidget* owner, ModeloCarne modelo, const QString& inicio, const QString& fim, const QString& ano,
                      const QString& texto1 = {});

}  // namespace iptu
