#pragma once
#include "core/notices/NotificacaoDebito.h"
#include "core/reports/ReportParts.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/Report.h"
#include <QObject>
#include <memory>
#include <vector>

class QWidget;

namespace core {

// A piece of a printed line of the letter, in bold or not.
struct TrechoCarta {
    QString texto;
    bool negrito = false;
};
using LinhaCarta = std::vector<TrechoCarta>;
// Paragraphs of printed lines; the first line of each paragraph is indented.
using TextoCarta = std::vector<std::vector<LinhaCarta>>;

// The standard letter of the debt notices: the debt named in bold in paragraph 1, the summons to pay in ten days,
// the warning of dívida ativa and execution, and where to send the receipts. Members change the pieces that
// differ between municipalities; the defaults are Berlavia's letter.
struct VariacaoCarta {
    QString dividaLinha1;  // bold, after "Foi constatado   débito referente a"
    QString dividaLinha2;  // bold, before "conforme extrato abaixo."
    QString departamento = QStringLiteral(
        "tário Municipal, o Departamento de Arrecadação Municipal de Berlavia,  na");
    QString prazo = QStringLiteral("V.Sª.para, no prazo de 10 (dez) dias contados");
    QString encaminhado = QStringLiteral(
        "encaminhado  ao  Departamento de   Arrecadação  Municipal  de  Berlavia  os ");
};
TextoCarta CartaDebitoPadrao(const VariacaoCarta& variacao);

// A line of the debtor's block: caption and field of the debtor row, in one of the block's columns.
struct CampoDevedor {
    QString rotulo;    // "Inscrição.......:"
    QString campo;     // a column of the debtor query
    int coluna = 0;    // 0, 1, 2: side by side
    QString formato;   // display format of dates and numbers, none: as read
    bool aoLado = false;  // on the line of the field before it, at the right end of the column (a house number)
    int linhas = 1;       // lines of its column it takes: a long name or address wraps onto them
};

// What the "Data Vencimento" column shows.
enum class ColunaVencimento { Vencimento, Referencia, Nenhuma };

struct ModeloCarta {
    std::vector<CampoDevedor> devedor;
    TextoCarta texto;  // none: the band after the debtor block is left to the caller's blocks (corpo())
    ColunaVencimento vencimento = ColunaVencimento::Vencimento;
    // The page title: the notice's counter, or (tituloFixo) the text the caller sets in QRLabel7.
    bool tituloFixo = false;
    // A seventh amount before the total with this caption: the infraction fine set by setMultaInfracao, the same
    // on every line and added to the line's total. Empty: no such column.
    QString colunaMultaInfracao;
    // Room above the debtor block for the caller's blocks (millimetres), placed in blocoDevedor().
    qreal topoDevedor = 0;
    // The debtor block in a fixed-pitch font (Courier New) with wider captions.
    bool devedorMonoespacado = false;
};

// The debt notice letter on A4 portrait: organisation header and the notice title with its counter on every
// page, per debtor its block, "HISTÓRICO", the letter, its debts updated, their totals and the signature line.
// Each debtor starts a page; the counter numbers the pages of a run from 0001.
class CartaNotificacao : public QObject {
public:
    CartaNotificacao(QWidget* owner, const FonteNotificacao& fonte, const ModeloCarta& modelo);
    ~CartaNotificacao() override;

    // Reads the organisation row and prepares the notices of `parametros` (PONTO1, PONTO2, ANO1 … ANO6), then
    // shows the preview modally; with no debtor in the range and a text set by setSemDevedores, says it instead.
    // Throws fw::Error (database errors included).
    void abre(QWidget* owner, const QVariantMap& parametros);
    // Prepares the data without showing anything (the preview is shown by abre).
    // False when the organisation row is missing (the clerk was told).
    bool prepara(const QVariantMap& parametros);

    const Notificacoes& notificacoes() const { return dados_; }
    const FonteNotificacao& fonte() const { return fonte_; }

    // The counter numbers the pages of every run from this number (1 by default).
    void setPrimeiraFolha(int folha) { primeiraFolha_ = folha; }
    // The number of the page being printed.
    int folha() const { return contador_; }
    void setMultaInfracao(const fw::Money& valor) { multaInfracao_ = valor; }
    // What the clerk is told in place of a preview without any debtor (empty: the empty preview shows).
    void setSemDevedores(const QString& texto) { semDevedores_ = texto; }

    // The band that starts each debtor's document (its block below topoDevedor) and the one right after it.
    fw::report::Band& blocoDevedor();
    fw::report::Band& corpo();

    fw::report::Report QR_Relatorio;
    fw::data::Query* sqlEmpresa;
    fw::data::Provider* dspEmpresa;
    fw::data::ClientDataset* cdsEmpresa;
    fw::report::Label* QRLabel7;
    fw::report::Label *G1, *G2, *G3, *G4, *G5, *G6, *G7 = nullptr;

protected:
    // A family whose rule depends on the moment of the run is set before prepara.
    void setFonte(const FonteNotificacao& fonte) { fonte_ = fonte; }

private:
    class Linhas;
    void montaDevedor(fw::report::Band& band);
    void montaTexto(fw::report::Band& band);
    void montaDebitos(fw::report::Band& cabecalho, fw::report::Band& linha, fw::report::Band& rodape);
    void QR_RelatorioBeforePrint();
    void PageHeaderBand1BeforePrint();
    void DetailBand1BeforePrint();

    FonteNotificacao fonte_;
    ModeloCarta modelo_;
    Notificacoes dados_;
    std::unique_ptr<Linhas> linhas_;
    parts::Cabecalho cabecalho_;
    QByteArray logo_;
    int contador_ = 0;
    int primeiraFolha_ = 1;
    fw::Money multaInfracao_;
    QString semDevedores_;
    fw::report::Label *LDATA_ = nullptr, *LVALOR_[7] = {};
};

}  // namespace core
