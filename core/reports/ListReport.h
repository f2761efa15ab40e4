#pragma once
#include "core/debts/AtualizaValorDebito.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QObject>
#include <QVariantMap>
#include <deque>
#include <memory>
#include <vector>

class QWidget;

namespace core {

// The opener's parameter that holds the header's period line ("Período : 01/01/2022 à 31/01/2022").
inline const QString kParametroPeriodo = QStringLiteral("Periodo");
// The opener's parameter that holds the header's year text ("2022", "2019 a 2021"); else the year report's AANO,
// else the working year.
inline const QString kParametroExercicio = QStringLiteral("Exercicio");

// The printed list of a register: landscape A4, the organisation's logo and names on top, a grey bar of
// column captions, one line per row in alternating colours and the record count at the end.
// A member is a subclass whose constructor declares its query and columns; FISCORA_REGISTER_LIST_REPORT
// makes the menu's list command open it into the preview.
// Positions and sizes of the template and of the members' columns are in design units (1/96 inch).
class ListReport : public QObject {
    Q_OBJECT
public:
    explicit ListReport(QWidget* owner = nullptr);
    ~ListReport() override;

    static qreal mm(qreal designUnits) { return designUnits * 25.4 / 96.0; }
    static constexpr int kColumnGap = 4;

    // A total of the summary band, exact, back to "0,00" at every run: a column total sums its field, a total of
    // addTotal what the member's per-row hook adds to `soma`.
    struct Total {
        fw::report::Label* label;
        fw::Decimal soma;
        QString field;          // empty: fed by the hook; otherwise the column it sums
        QString displayFormat;
    };

    // --- What a member declares ---
    // The fixed SELECT with its ORDER BY (parameters such as :ANO are filled from the opener's parameters).
    void setQuery(const QString& sql);
    // A column: caption over the field, placed right of the previous column, on the detail's first line.
    fw::report::DataField& addColumn(const QString& caption, const QString& field, int width,
                                     Qt::Alignment alignment = Qt::AlignLeft, const QString& displayFormat = {});
    // A column whose cell wraps a long text at blanks and makes the band grow with it, opaque in the band's colour.
    fw::report::WrappingText& addWrappingColumn(const QString& caption, const QString& field, int width);
    // A column at a given place (members printing two or three lines per row).
    fw::report::DataField& addColumnAt(const QString& caption, const QString& field, int left, int top, int width,
                                       Qt::Alignment alignment = Qt::AlignLeft, const QString& displayFormat = {});
    // A caption on the column header at a given place (members whose header has two lines).
    fw::report::Label& addColumnCaption(const QString& name, const QString& caption, int left, int top, int width,
                                        Qt::Alignment alignment = Qt::AlignLeft);
    // A fixed text on the detail band (captions of members printing two or three lines per row).
    fw::report::Label& addDetailLabel(const QString& name, const QString& text, int left, int top, int width,
                                      Qt::Alignment alignment = Qt::AlignLeft);
    void setDetailHeight(int designUnits);
    // Captions, data and totals of the columns declared after it in this size (the register lists keep 7 pt,
    // the period reports print 6 pt); a single column may still set its own font.
    void setFontSize(qreal points) { fontSize_ = points; }
    // A column whose cell the member's per-row hook writes: the label `name`, bold like a total.
    fw::report::Label& addComputedColumn(const QString& caption, const QString& name, int width,
                                         Qt::Alignment alignment = Qt::AlignRight);
    // The same at a given place (members placing their columns themselves).
    fw::report::Label& addComputedColumnAt(const QString& caption, const QString& name, int left, int width,
                                           Qt::Alignment alignment = Qt::AlignRight);
    // The left edge of the next column and the width left from it to the right edge of the band.
    int nextColumnLeft() const { return nextColumnLeft_; }
    int remainingWidth() const;
    // Sums a column's values exactly (fw::Decimal; a NULL counts 0) and prints the sum under it on the summary
    // band, in the label `totalName` (design text "0,00"). The sums start afresh with every run.
    fw::report::Label& addColumnTotal(const fw::report::DataField& column, const QString& totalName,
                                      const QString& displayFormat = QStringLiteral("###,###,##0.00"));
    // A total the member's per-row hook adds to (`soma`), printed under `under` in the label `totalName`.
    Total& addTotal(const QString& totalName, const fw::report::TextElement& under);
    // The rows are charges (N_VALORFINAL due on D_VENCIMENTO): the price indexes are read once when the report
    // opens, and valorAtualizado() gives the current row's open value updated to today.
    void setAtualizaDebitos() { atualizaDebitos_ = true; }
    // Value, fine 2 % once late (also without due date), 1 % per whole 30 days and the IGPM and IPCA of the months
    // from the due month to the one before today: the debt update rule with its default parameters, in cents as
    // printed (ValorAtualizadoEmCentavos), so a total of these values is the sum of its printed rows.
    fw::Money valorAtualizado() const;
    // The same for a value and due date of the member's own.
    fw::Money valorAtualizado(const fw::Money& valor, const QDate& vencimento) const;
    // A second level under each listed row: the rows of `sql`, whose parameters take the values of the listed
    // row's fields of the same names, each printed in the white band QRSubDetail1; a listed row without any
    // still gets one empty line. The count stays one per listed row.
    fw::report::Band& addSubDetail(const QString& sql);
    // A column of the second level, at the place of a detail caption of the row above it.
    fw::report::DataField& addSubDetailColumn(const QString& field, int left, int width,
                                              Qt::Alignment alignment = Qt::AlignLeft, const QString& displayFormat = {});
    // The logo comes from this field of the listed rows (the row current when the page header prints),
    // and the organisation row is not read.
    void setLogoFromData(const QString& field);
    // A picture of the report's own as the logo of every page; the organisation row is not read.
    void setLogoFixo(const QImage& logo);
    // Fills extra header labels of the member after the standard ones (the member's opener part).
    virtual void preencheCabecalho(const QVariantMap& parameters);
    // The member's per-row hook: computed cells and the totals of addTotal, for every row printed, after the band
    // colour and the column totals, only when the report has rows.
    virtual void preencheLinha() {}

    // --- The template's parts, under their names ---
    fw::report::Report QR_Relatorio;
    fw::data::Query* sqlDados;
    fw::data::Provider* dspDados;
    fw::data::ClientDataset* cdsDados;
    fw::data::Query* sqlOrgao;
    fw::data::Provider* dspOrgao;
    fw::data::ClientDataset* cdsOrgao;
    fw::report::Picture* Imagem;
    fw::report::Label* Estado;
    fw::report::Label* EMPRESA;
    fw::report::Label* Titulo;
    fw::report::Label* Exercicio;
    fw::report::Label* Periodo;  // printed only when the opener gives kParametroPeriodo
    fw::report::PageNumber* Pagina;
    fw::report::Label* Registros;

    // Whether the opener reads the organisation row by CNPJPrefeitura.
    bool usaOrgao() const { return logoField_.isEmpty() && !logoFixo_; }

    // Opener steps after the title and the form exist: organisation, rows, header labels, preview;
    // the rows are closed afterwards also when the preview fails.
    void abre(QWidget* owner, const QVariantMap& parameters);
    // The reading part of abre(): the organisation row, the rows with the opener's parameters, the price indexes
    // where the member updates debts, and the header labels.
    void abreDados(const QVariantMap& parameters);

private:
    void QR_RelatorioBeforePrint();
    void PageHeaderBand1BeforePrint();
    void DetailBand1BeforePrint(fw::report::Band& band);
    fw::report::DataSource& logoSource();

    struct SubLevel;
    std::unique_ptr<SubLevel> subLevel_;
    void escreveTotais();
    std::vector<fw::report::WrappingText*> celulasNaCorDaFaixa_;
    std::deque<Total> totals_;  // a deque, so the members' pointers to their totals stay valid
    qreal fontSize_ = 7;
    bool atualizaDebitos_ = false;
    IndicesPreco indices_;
    QDate hoje_;
    fw::report::DatasetSource dados_;
    fw::report::DatasetSource orgao_;
    QString logoField_;  // empty: the logo of the organisation row
    bool logoFixo_ = false;
    int nextColumnLeft_;
    bool linhaImpar_ = true;
    int contador_ = 0;
    QByteArray logoBytes_;  // last logo decoded, so each page does not decode it again
};

// The list of the charges or documents of one table by their code, with year and date of issue
// (SELECT A.<key>, A.ANO, A.D_EMISSAO FROM <table> A ORDER BY A.<key>); the code's column under `keyTitle`.
class ListaEmissoes : public ListReport {
public:
    ListaEmissoes(QWidget* owner, const QString& table, const QString& key,
                  const QString& keyTitle = QStringLiteral("Código"));
};

}  // namespace core

// Registers a list member under its class name:  FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio10)
#define FISCORA_REGISTER_LIST_REPORT(ClassName) FISCORA_REGISTER_MEMBER_REPORT(ClassName)

// Registers one declaration of a member that takes it in its constructor, under the declared report's class name:
//   FISCORA_REGISTER_DECLARED_REPORT(TFrm_Devedores, reports::RelatorioCobrancas, reports::kDevedores)
#define FISCORA_REGISTER_DECLARED_REPORT(ClassName, Member, declaration)                                         \
    FISCORA_REGISTER_REPORT(ClassName, ([](QWidget* owner, const QVariantMap& parameters) {                      \
                                Member relatorio(owner, declaration);                                             \
                                relatorio.abre(owner, parameters);                                                \
                            }))
