#pragma once
#include "core/menu/FeatureRegistry.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Report.h"
#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>

class QWidget;

namespace core {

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

    // --- What a member declares ---
    // The fixed SELECT with its ORDER BY (parameters such as :ANO are filled from the opener's parameters).
    void setQuery(const QString& sql);
    // A column: caption over the field, placed right of the previous column, on the detail's first line.
    fw::report::DataField& addColumn(const QString& caption, const QString& field, int width,
                                     Qt::Alignment alignment = Qt::AlignLeft, const QString& displayFormat = {});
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
    // Sums a column's values exactly (fw::Decimal; a NULL counts 0) and prints the sum under it on the summary
    // band, in the label `totalName` (design text "0,00"). The sums start afresh with every run.
    fw::report::Label& addColumnTotal(const fw::report::DataField& column, const QString& totalName,
                                      const QString& displayFormat = QStringLiteral("###,###,##0.00"));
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
    fw::report::PageNumber* Pagina;
    fw::report::Label* Registros;

    // Whether the opener reads the organisation row by CNPJPrefeitura.
    bool usaOrgao() const { return logoField_.isEmpty() && !logoFixo_; }

    // Opener steps after the title and the form exist: organisation, rows, header labels, preview;
    // the rows are closed afterwards also when the preview fails.
    void abre(QWidget* owner, const QVariantMap& parameters);

private:
    void QR_RelatorioBeforePrint();
    void PageHeaderBand1BeforePrint();
    void DetailBand1BeforePrint(fw::report::Band& band);
    fw::report::DataSource& logoSource();

    struct SubLevel;
    std::unique_ptr<SubLevel> subLevel_;
    struct ColumnTotal {
        QString field;
        QString displayFormat;
        fw::report::Label* label;
        fw::Decimal sum;
    };
    std::vector<ColumnTotal> totals_;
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
