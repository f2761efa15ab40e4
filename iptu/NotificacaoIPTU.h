#pragma once
#include "core/Relogio.h"
#include "core/debts/AtualizaValorDebito.h"
#include "core/reports/ReportParts.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QDateTime>
#include <QObject>
#include <QStringList>

class QWidget;

// The IPTU notice: for each property with overdue unpaid IPTU or agreement instalments of the working year and
// the five years before it, the debts updated to the notice's reference date and the legal warning. Two texts,
// which differ only in what the owner is told to do.
namespace iptu {

enum class TextoNotificacao { Pagamento, Comparecimento };

// One debt line: the debt, its fine, interest and correction to `referencia`, the expedient fee and the total.
struct LinhaNotificacao {
    fw::Money debito, multa, juros, correcao, taxa, total;
    LinhaNotificacao& operator+=(const LinhaNotificacao& outra);
};
LinhaNotificacao AtualizaDebitoNotificacao(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                           const fw::Money& taxa, const core::IndicesPreco& indices);

// The paragraph of the property that follows "Usando das atribuições …", and the one that closes the notice.
QString PrimeiroParagrafo(TextoNotificacao texto, const QString& empresa);
QString SegundoParagrafo(const QString& empresa);
// The whole notice text, as HTML in a fixed-pitch face with its blanks kept.
QString TextoNotificacaoHtml(TextoNotificacao texto, const QString& empresa);

class TFrm_Notificacao_IPTU : public QObject {
    Q_OBJECT
public:
    explicit TFrm_Notificacao_IPTU(QObject* owner = nullptr) : TFrm_Notificacao_IPTU(TextoNotificacao::Pagamento, owner) {}
    ~TFrm_Notificacao_IPTU() override;

    // The properties from `imovel1` to `imovel2` (texts) with overdue debts of `anos` (ANO6, ANO5 … ANO1).
    void abre(const QString& imovel1, const QString& imovel2, const QStringList& anos);
    void mostra(QWidget* owner);

    // The moment of the print: what is overdue, the reference date and the fee in force. Today (core::Hoje) at
    // the workstation's time unless a test sets it.
    QDateTime agora{core::Hoje(), QTime::currentTime()};

    fw::report::Report QR_Relatorio;
    fw::data::ClientDataset* cdsOrgao;
    fw::data::ClientDataset* cdsDados;    // properties
    fw::data::ClientDataset* cdsDebitos;  // the debts of the current property
    fw::report::Label* Titulo;
    fw::report::RichText* Texto;

protected:
    TFrm_Notificacao_IPTU(TextoNotificacao texto, QObject* owner);

private:
    fw::data::ClientDataset* chain(const QString& name, const QString& sql);
    void monta();
    void QR_RelatorioBeforePrint();
    void PageHeaderBand1BeforePrint();
    void DetailBand1BeforePrint();
    void QRSubDetail1BeforePrint();
    void rodapeBeforePrint();
    void abreDebitos();

    TextoNotificacao texto_;
    fw::report::DatasetSource dados_;
    fw::report::DatasetSource debitos_;
    QStringList anos_;
    core::parts::Cabecalho cabecalho_;
    QByteArray logo_;
    core::IndicesPreco indices_;
    fw::Money taxa_;
    QDate referencia_;
    LinhaNotificacao somas_;
    QList<fw::report::Label*> linha_, totais_;
    fw::report::Label *LParcelamento, *LParcela;
};

class TFrm_Notificacao_IPTU_02 : public TFrm_Notificacao_IPTU {
    Q_OBJECT
public:
    explicit TFrm_Notificacao_IPTU_02(QObject* owner = nullptr)
        : TFrm_Notificacao_IPTU(TextoNotificacao::Comparecimento, owner) {}
};

// The notices of the properties from `inicio` to `fim` for the working year and the five debt years of the log-in.
void ImprimeNotificacaoIPTU(QWidget* owner, TextoNotificacao texto, const QString& inicio, const QString& fim);

}  // namespace iptu
