#include "core/reports/ListReport.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/reports/ReportParts.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/report/Colors.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"
#include <QWidget>

namespace core {

using fw::report::reportFont;

namespace {
constexpr int kPageHeaderHeight = 107;
constexpr int kColumnHeaderHeight = 40;
constexpr int kDetailHeight = 15;
constexpr int kSummaryHeight = 32;
constexpr int kFirstColumn = 8;

QRectF box(qreal left, qreal top, qreal width, qreal height)
{
    return QRectF(ListReport::mm(left), ListReport::mm(top), ListReport::mm(width), ListReport::mm(height));
}

}  // namespace

struct ListReport::SubLevel {
    explicit SubLevel(QObject* owner)
        : sql(new fw::data::Query(nullptr, owner)), dsp(new fw::data::Provider(sql, owner)),
          cds(new fw::data::ClientDataset(dsp, owner)), source(*cds)
    {
    }
    fw::data::Query* sql;
    fw::data::Provider* dsp;
    fw::data::ClientDataset* cds;
    fw::report::DatasetSource source;
    fw::report::SubDetail* level = nullptr;
};

ListReport::ListReport(QWidget* owner)
    : QObject(owner), sqlDados(new fw::data::Query(nullptr, this)), dspDados(new fw::data::Provider(sqlDados, this)),
      cdsDados(new fw::data::ClientDataset(dspDados, this)), sqlOrgao(new fw::data::Query(nullptr, this)),
      dspOrgao(new fw::data::Provider(sqlOrgao, this)), cdsOrgao(new fw::data::ClientDataset(dspOrgao, this)),
      dados_(*cdsDados), orgao_(*cdsOrgao), nextColumnLeft_(kFirstColumn)
{
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    sqlOrgao->setObjectName(QStringLiteral("sqlOrgao"));
    cdsOrgao->setObjectName(QStringLiteral("cdsOrgao"));
    sqlOrgao->setSql(parts::kConsultaOrgao);

    using fw::report::Report;
    QR_Relatorio.source = &dados_;
    QR_Relatorio.orientation = Report::Orientation::Landscape;
    QR_Relatorio.printIfEmpty = true;
    QR_Relatorio.firstPageHeader = true;
    const qreal width = QR_Relatorio.bandWidth() * 96.0 / 25.4;  // band width in design units

    fw::report::Band& header = QR_Relatorio.pageHeader();
    header.height = mm(kPageHeaderHeight);
    Imagem = &header.addPicture(QStringLiteral("Imagem"), box(0, 0, 95, 96));
    Estado = &header.addLabel(QStringLiteral("Estado"), box(107, 6, 734, 18), {}, reportFont(10, true));
    EMPRESA = &header.addLabel(QStringLiteral("EMPRESA"), box(107, 28, 734, 18), {}, reportFont(10, true));
    Titulo = &header.addLabel(QStringLiteral("Titulo"), box(107, 52, 734, 15), {}, reportFont(8));
    Exercicio = &header.addLabel(QStringLiteral("Exercicio"), box(107, 70, 734, 15), {}, reportFont(8));
    Periodo = &header.addLabel(QStringLiteral("Periodo"), box(107, 88, 734, 15), {}, reportFont(8));
    Periodo->enabled = false;
    Pagina = &header.addPageNumber(QStringLiteral("Pagina"), box(width - 150, 0, 150, 15), QStringLiteral("Pág.  "), reportFont(8),
                                   Qt::AlignRight | Qt::AlignTop);
    header.beforePrint = [this](fw::report::Band&, bool&) { PageHeaderBand1BeforePrint(); };

    fw::report::Band& columns = QR_Relatorio.columnHeader();
    columns.height = mm(kColumnHeaderHeight);
    columns.addHorizontalLine(QStringLiteral("LinhaCabecalho1"), 0, 0, mm(width));
    columns.addHorizontalLine(QStringLiteral("LinhaCabecalho2"), 0, mm(kColumnHeaderHeight - 1), mm(width));

    fw::report::Band& detail = QR_Relatorio.detail();
    detail.height = mm(kDetailHeight);
    detail.beforePrint = [this](fw::report::Band& band, bool&) { DetailBand1BeforePrint(band); };

    fw::report::Band& summary = QR_Relatorio.summary();
    summary.height = mm(kSummaryHeight);
    summary.addHorizontalLine(QStringLiteral("LinhaTotal1"), 0, mm(2), mm(width));
    Registros = &summary.addLabel(QStringLiteral("Registros"), box(kFirstColumn, 10, 400, 14), QStringLiteral("T O T A L"),
                                  reportFont(7, true));
    summary.addHorizontalLine(QStringLiteral("LinhaTotal2"), 0, mm(28), mm(width));

    QR_Relatorio.beforePrint = [this](fw::report::Report&) { QR_RelatorioBeforePrint(); };
}

ListReport::~ListReport() = default;

void ListReport::setQuery(const QString& sql) { sqlDados->setSql(sql); }

fw::report::DataField& ListReport::addColumn(const QString& caption, const QString& field, int width, Qt::Alignment alignment,
                                             const QString& displayFormat)
{
    fw::report::DataField& column = addColumnAt(caption, field, nextColumnLeft_, 1, width, alignment, displayFormat);
    nextColumnLeft_ += width + kColumnGap;
    return column;
}

fw::report::WrappingText& ListReport::addWrappingColumn(const QString& caption, const QString& field, int width)
{
    QR_Relatorio.columnHeader().addLabel(QStringLiteral("Cab_") + field, box(nextColumnLeft_, 13, width, 14), caption,
                                         reportFont(fontSize_, true), Qt::AlignLeft | Qt::AlignTop);
    fw::report::WrappingText& cell = QR_Relatorio.detail().addWrappingText(field, box(nextColumnLeft_, 1, width, 13), {}, reportFont(fontSize_));
    cell.field = field;
    celulasNaCorDaFaixa_.push_back(&cell);
    nextColumnLeft_ += width + kColumnGap;
    return cell;
}

fw::report::DataField& ListReport::addColumnAt(const QString& caption, const QString& field, int left, int top, int width,
                                               Qt::Alignment alignment, const QString& displayFormat)
{
    if (!caption.isEmpty())
        QR_Relatorio.columnHeader().addLabel(QStringLiteral("Cab_") + field, box(left, 13, width, 14), caption, reportFont(fontSize_, true),
                                             alignment | Qt::AlignTop);
    return QR_Relatorio.detail().addField(field, box(left, top, width, 13), field, reportFont(fontSize_), alignment | Qt::AlignTop,
                                          displayFormat);
}

fw::report::Label& ListReport::addColumnCaption(const QString& name, const QString& caption, int left, int top,
                                                int width, Qt::Alignment alignment)
{
    return QR_Relatorio.columnHeader().addLabel(name, box(left, top, width, 14), caption, reportFont(fontSize_, true),
                                                alignment | Qt::AlignTop);
}

fw::report::Label& ListReport::addDetailLabel(const QString& name, const QString& text, int left, int top, int width,
                                             Qt::Alignment alignment)
{
    return QR_Relatorio.detail().addLabel(name, box(left, top, width, 13), text, reportFont(fontSize_), alignment | Qt::AlignTop);
}

fw::report::Label& ListReport::addComputedColumn(const QString& caption, const QString& name, int width, Qt::Alignment alignment)
{
    fw::report::Label& cell = addComputedColumnAt(caption, name, nextColumnLeft_, width, alignment);
    nextColumnLeft_ += width + kColumnGap;
    return cell;
}

fw::report::Label& ListReport::addComputedColumnAt(const QString& caption, const QString& name, int left, int width,
                                                   Qt::Alignment alignment)
{
    QR_Relatorio.columnHeader().addLabel(QStringLiteral("Cab_") + name, box(left, 13, width, 14), caption,
                                         reportFont(fontSize_, true), alignment | Qt::AlignTop);
    return QR_Relatorio.detail().addLabel(name, box(left, 1, width, 13), {}, reportFont(fontSize_, true), alignment | Qt::AlignTop);
}

int ListReport::remainingWidth() const
{
    const qreal bandWidth = QR_Relatorio.bandWidth() * 96.0 / 25.4;
    return int(bandWidth) - nextColumnLeft_ - kFirstColumn;
}

void ListReport::setDetailHeight(int designUnits) { QR_Relatorio.detail().height = mm(designUnits); }

fw::report::Label& ListReport::addColumnTotal(const fw::report::DataField& column, const QString& totalName,
                                              const QString& displayFormat)
{
    Total& total = addTotal(totalName, column);
    total.field = column.field;
    total.displayFormat = displayFormat;
    return *total.label;
}

ListReport::Total& ListReport::addTotal(const QString& totalName, const fw::report::TextElement& under)
{
    fw::report::Label& label = QR_Relatorio.summary().addLabel(
        totalName, QRectF(under.rect.left(), mm(10), under.rect.width(), mm(14)), QStringLiteral("0,00"),
        reportFont(fontSize_, true), (under.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    return totals_.emplace_back(Total{&label, fw::Decimal(), {}, QStringLiteral("###,###,##0.00")});
}

fw::Money ListReport::valorAtualizado() const
{
    return valorAtualizado(cdsDados->field(QStringLiteral("N_VALORFINAL")).asDecimal(),
                           cdsDados->field(QStringLiteral("D_VENCIMENTO")).asDate());
}

fw::Money ListReport::valorAtualizado(const fw::Money& valor, const QDate& vencimento) const
{
    return ValorAtualizadoEmCentavos(valor, vencimento, hoje_, indices_);
}

fw::report::Band& ListReport::addSubDetail(const QString& sql)
{
    subLevel_ = std::make_unique<SubLevel>(this);
    subLevel_->sql->setObjectName(QStringLiteral("sqlDetalhes"));
    subLevel_->cds->setObjectName(QStringLiteral("cdsDetalhes"));
    subLevel_->sql->setSql(sql);
    fw::data::ClientDataset* rows = subLevel_->cds;
    const QStringList names = subLevel_->sql->paramNames();
    fw::report::SubDetail& sub =
        QR_Relatorio.addSubDetail(&subLevel_->source, [rows, names](fw::report::DataSource& master, fw::report::DataSource&) {
            rows->close();
            rows->fetchParams();
            for (const QString& name : names) rows->setParam(name, master.value(name));
            rows->open();
        });
    subLevel_->level = &sub;
    sub.printWhenEmpty = true;
    sub.band->name = QStringLiteral("QRSubDetail1");
    sub.band->color = Qt::white;
    sub.band->height = mm(kDetailHeight);
    return *sub.band;
}

fw::report::DataField& ListReport::addSubDetailColumn(const QString& field, int left, int width, Qt::Alignment alignment,
                                                      const QString& displayFormat)
{
    Q_ASSERT(subLevel_);
    return subLevel_->level->band->addField(field, box(left, 1, width, 13), field, reportFont(fontSize_), alignment | Qt::AlignTop,
                                            displayFormat);
}

void ListReport::setLogoFromData(const QString& field) { logoField_ = field; }

void ListReport::setLogoFixo(const QImage& logo)
{
    logoFixo_ = true;
    Imagem->image = logo;
    Imagem->enabled = !logo.isNull();
}

void ListReport::preencheCabecalho(const QVariantMap&) {}

fw::report::DataSource& ListReport::logoSource() { return usaOrgao() ? static_cast<fw::report::DataSource&>(orgao_) : dados_; }

void ListReport::QR_RelatorioBeforePrint()
{
    QR_Relatorio.columnHeader().color = fw::report::namedColor(CorCabecalho);
    linhaImpar_ = true;
    contador_ = 0;
    for (Total& total : totals_) total.soma = fw::Decimal();
    escreveTotais();
}

void ListReport::escreveTotais()
{
    for (const Total& total : totals_) total.label->text = fw::ptbr::formatMask(total.soma, total.displayFormat);
}

void ListReport::PageHeaderBand1BeforePrint()
{
    if (logoFixo_) return;
    const QString field = usaOrgao() ? QStringLiteral("B_LOGOMARCA") : logoField_;
    const QByteArray logo = logoSource().value(field).toByteArray();
    if (logo.isEmpty()) {
        Imagem->enabled = false;
        return;
    }
    Imagem->enabled = true;
    if (logo != logoBytes_ || Imagem->image.isNull()) {
        logoBytes_ = logo;
        Imagem->loadBytes(logo);  // not a readable picture: the image stays empty and prints nothing
    }
}

void ListReport::DetailBand1BeforePrint(fw::report::Band& band)
{
    band.color = fw::report::namedColor(linhaImpar_ ? CorFaixa1 : CorFaixa2);
    linhaImpar_ = !linhaImpar_;
    for (fw::report::WrappingText* celula : celulasNaCorDaFaixa_) celula->background = band.color;
    if (!cdsDados->isEmpty()) {
        ++contador_;
        for (Total& total : totals_)
            if (!total.field.isEmpty()) total.soma += cdsDados->field(total.field).asDecimal();
        preencheLinha();
        escreveTotais();
    }
    Registros->text = fw::ptbr::formatMask(contador_, QStringLiteral("Total de Registros : ###,###,000"));
}

void ListReport::abre(QWidget* owner, const QVariantMap& parameters)
{
    struct FechaDados {
        fw::data::ClientDataset* cds;
        ~FechaDados() { cds->close(); }
    } fechaDados{cdsDados}, fechaDetalhes{subLevel_ ? subLevel_->cds : cdsDados};
    abreDados(parameters);
    fw::report::ReportPreview::showModal(QR_Relatorio, owner);
}

void ListReport::abreDados(const QVariantMap& parameters)
{
    fw::data::Connection* connection = parts::conexao();
    sqlDados->setConnection(connection);
    sqlOrgao->setConnection(connection);
    if (subLevel_) subLevel_->sql->setConnection(connection);

    if (usaOrgao()) parts::abreOrgao(*cdsOrgao);
    cdsDados->close();
    const QStringList names = sqlDados->paramNames();
    if (!names.isEmpty()) {
        cdsDados->fetchParams();
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            if (names.contains(it.key().toUpper())) cdsDados->setParam(it.key().toUpper(), it.value());
    }
    cdsDados->open();
    if (atualizaDebitos_) {
        indices_ = IndicesPreco::carrega(*connection);
        hoje_ = Hoje();
    }

    Estado->text = EstadoPrefeitura;
    EMPRESA->text = NomePrefeitura;
    Exercicio->text = QStringLiteral("Exercício : ")
                      + parameters.value(kParametroExercicio, parameters.value(QStringLiteral("AANO"), AnoTrabalho)).toString();
    Titulo->text = TituloRelatorio;
    Periodo->text = parameters.value(kParametroPeriodo).toString();
    Periodo->enabled = !Periodo->text.isEmpty();
    QR_Relatorio.title = TituloRelatorio;
    preencheCabecalho(parameters);
}

ListaEmissoes::ListaEmissoes(QWidget* owner, const QString& table, const QString& key, const QString& keyTitle)
    : ListReport(owner)
{
    setQuery(QStringLiteral("SELECT A.%1, A.ANO, A.D_EMISSAO FROM %2 A ORDER BY A.%1").arg(key, table));
    addColumn(keyTitle, key, 60, Qt::AlignHCenter);
    addColumn(QStringLiteral("Ano"), QStringLiteral("ANO"), 60, Qt::AlignHCenter);
    addColumn(QStringLiteral("Data de Emissão"), QStringLiteral("D_EMISSAO"), 100, Qt::AlignHCenter);
}

}  // namespace core
