#pragma once
#include "core/menu/FeatureRegistry.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>

class QWidget;

namespace core {

// The DAM payment slip of every charge: A4 portrait, the organisation header with the title, the taxpayer's
// copy, the bank part (bank logo, typeable line, nosso número, amounts, instructions with the earlier debts),
// the payer with the PIX picture, the bars and the compensation caption, one page per slip row, inside a frame
// in the highlight colour. A member is a subclass whose constructor declares what differs:
//
//   TFrm_Boleto1::TFrm_Boleto1(QWidget* owner) : SlipReport(owner)
//   {
//       setTitulo(u"DAM TLF - Taxa de Localização e Funcionamento"_s);
//       setQuery(u"SELECT … FROM TLF A … WHERE A.D_PAGAMENTO IS NULL AND A.IDINSCRICAO = :UM …"_s);
//       setValores(valoresDaCobranca(u"Valor TLF :"_s));
//       setInscricao(u"Inscrição TLF :"_s, u"IDINSCRICAO"_s);
//       setDebitosAnteriores({.sql = u"SELECT … FROM TLF A WHERE …"_s, .chave = u"IDINSCRICAO"_s});
//   }
//   FISCORA_REGISTER_SLIP(TFrm_Boleto1)
//
// Callers open it by class name through FeatureRegistry::showReport with the query's parameters (UM, DOIS …);
// the debt years ANO5 … ANO1 default to AnoDivida5 … AnoDivida1.
class SlipReport : public QObject {
    Q_OBJECT
public:
    explicit SlipReport(QWidget* owner = nullptr);
    ~SlipReport() override;

    // --- What a member declares ---
    // "DAM " and the tribute's name; " - Dívida Ativa" is added for a row of another year than AnoTrabalho.
    void setTitulo(const QString& titulo, bool referenciaComAno = true);
    // One title for every slip whatever its year, in the title line and under "Referência :"; each row of
    // `sqlComplemento` (parameters as the slip query's) appends one space and its first column to both.
    void setTituloFixo(const QString& titulo, const QString& sqlComplemento = {});
    // The title goes on with this field of the slip row ("DAM Outras Taxas - " + TIPOGUIA), before " - Dívida Ativa".
    void setCampoTitulo(const QString& campo) { campoTitulo_ = campo; }
    // The slip rows, each one page.
    void setQuery(const QString& sql);
    struct Valor {
        QString rotulo;
        QString campo;
        QString formato = QStringLiteral("###,###,##0.00");
    };
    // The taxpayer copy's row of amounts, left to right.
    void setValores(const QList<Valor>& valores);
    // The amounts of a charge in their usual order: `antes`, `rotuloValor` (N_VALOR), "Taxa Expediente :",
    // "Multa :", "Juros :", "Desconto :" and "Valor Documento :" (N_VALORFINAL).
    static QList<Valor> valoresDaCobranca(const QString& rotuloValor, QList<Valor> antes = {});
    // Several rows of amounts, one under the other: each row after the first moves the rest of the slip down
    // by one box row. Declared after the boxes it moves (inscription, payer lines).
    void setValores(const QList<QList<Valor>>& linhas);
    // What "Parcela :" and the two document-number boxes show (PARCELA by default).
    void setParcela(const QString& campo);
    // A fixed text in "Parcela :" in place of a field ("00" for charges not split).
    void setParcelaFixa(const QString& texto);
    void setNumeroDocumento(const QString& campo);
    // The box of the taxpayer copy between the document date and number (the inscription): a field, or a fixed
    // text when `campo` is empty. Without it the place stays empty.
    void setInscricao(const QString& rotulo, const QString& campo, const QString& textoFixo = {});
    // The taxpayer code beside "Sacado :" (I_IDCONTRIBUINTE under "Cód.Contribuinte :", as stored, by default);
    // `formato` is a mask such as "000000".
    void setCodigoContribuinte(const QString& campo, const QString& rotulo = {}, const QString& formato = {});
    // "Referência :" shows this field of the row in place of the caller's title.
    void setReferencia(const QString& campo);
    // No inscription box: "Referência :" takes its room.
    void setReferenciaSemInscricao();
    // Slips of rows that never have a PIX request: neither the PIX symbol nor a picture.
    void setSemPix();
    // Slips that print paid rows as well: the PIX picture only on a row not yet paid (D_PAGAMENTO empty).
    void setPixSoEmAberto() { pixSoEmAberto_ = true; }
    // The bank's place of payment by the fixed names "Banco do Brasil", "Caixa Econômica Federal" and "Bradesco"
    // rather than the configured ones.
    void setNomesBancoFixos() { nomesBancoFixos_ = true; }
    // One more caption and field of the payer block (such as "Imóvel :").
    void addLinhaSacado(const QString& rotulo, const QString& campo);

    // Earlier unpaid debts listed in the instructions. `sql` reads the debts of every slip of the run at once
    // (parameters from the opener's, as the slip query), ordered by the key column; each slip lists up to five
    // of its key, latest due date first, leaving out the row that is the slip itself (the columns of `propria`).
    struct DebitosAnteriores {
        QString sql;
        QString chave;
        QStringList propria = {QStringLiteral("PARCELA"), QStringLiteral("ANO")};
    };
    void setDebitosAnteriores(const DebitosAnteriores& debitos);
    const DebitosAnteriores& debitosAnteriores() const { return debitos_; }

    // --- The template's parts, under their names ---
    fw::report::Report QR_Relatorio;
    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;
    fw::data::Query* sqlOrgao;
    fw::data::Provider* dspOrgao;
    fw::data::ClientDataset* cdsOrgao;
    fw::report::Picture *Imagem, *ImageBB, *ImageCEF, *ImageBradesco, *PPix;
    fw::report::Label *LEstado, *LEMPRESA, *LSetor, *LSetor_Endereco, *LCNPJ, *LDAM, *LReferencia;
    fw::report::Label *LLocalPagamento, *LBB_Numero, *LBB_Instrucao, *LBB_InstrucaoComplemento, *LBB_Cedente, *LCedente;
    fw::report::Memo* LDividaAtiva;
    fw::report::DataField *Representacao_Numerica_01, *Representacao_Numerica_02;
    fw::report::BarCode* Barras;
    fw::report::Label* LUsuario;

    // The caller's steps: parameters, rows and organisation, titles, bank, captions, frame, preview; the rows
    // are closed afterwards also when the preview fails.
    void abre(QWidget* owner, const QVariantMap& parameters);

    // One earlier debt as the instructions list it.
    struct Debito {
        QString ano, parcela;
        QDate vencimento;
        QVariant valor;
    };
    // The instructions' text for a slip's earlier debts: empty without any, else the warning and one line each.
    static QString textoDebitos(const std::vector<Debito>& debitos);

private:
    void QR_RelatorioBeforePrint();
    void PageHeaderBand1BeforePrint();
    void DetailBand1BeforePrint();
    void leDebitos(const QVariantMap& parameters);
    QString complementoTitulo(const QVariantMap& parameters);
    void setParametros(fw::data::ClientDataset& dataset, fw::data::Query& query, const QVariantMap& parameters);

    fw::report::DatasetSource dados_;
    QString titulo_;
    QString campoTitulo_;
    bool referenciaComAno_ = true;
    bool pixSoEmAberto_ = false;
    bool nomesBancoFixos_ = false;
    bool tituloFixo_ = false;
    QString sqlComplementoTitulo_;
    DebitosAnteriores debitos_;
    QHash<QString, std::vector<std::pair<QStringList, Debito>>> debitosPorChave_;
    int linhasSacado_ = 0;
    QByteArray logoBytes_;
};

}  // namespace core

// Registers a slip member under its class name:  FISCORA_REGISTER_SLIP(TFrm_Boleto1)
#define FISCORA_REGISTER_SLIP(ClassName) FISCORA_REGISTER_MEMBER_REPORT(ClassName)
