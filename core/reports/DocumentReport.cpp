#include "core/reports/DocumentReport.h"
#include "core/Globals.h"
#include "core/reports/ReportParts.h"
#include "framework/report/Colors.h"
#include "framework/report/Preview.h"
#include <QDir>

namespace core {

using fw::report::Band;
using fw::report::reportFont;

struct DocumentReport::Lista {
    explicit Lista(QObject* owner)
        : sql(new fw::data::Query(nullptr, owner)), dsp(new fw::data::Provider(sql, owner)), cds(new fw::data::ClientDataset(dsp, owner)),
          source(*cds)
    {
    }
    fw::data::Query* sql;
    fw::data::Provider* dsp;
    fw::data::ClientDataset* cds;
    fw::report::DatasetSource source;
};

DocumentReport::DocumentReport(QWidget* owner)
    : QObject(owner), sqlDados(new fw::data::Query(nullptr, this)), dspDados(new fw::data::Provider(sqlDados, this)),
      cdsDados(new fw::data::ClientDataset(dspDados, this)), sqlOrgao(new fw::data::Query(nullptr, this)),
      dspOrgao(new fw::data::Provider(sqlOrgao, this)), cdsOrgao(new fw::data::ClientDataset(dspOrgao, this)), dados_(*cdsDados),
      orgao_(*cdsOrgao)
{
    sqlDados->setObjectName(QStringLiteral("sqlDados"));
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    sqlOrgao->setObjectName(QStringLiteral("sqlOrgao"));
    cdsOrgao->setObjectName(QStringLiteral("cdsOrgao"));
    sqlOrgao->setSql(parts::kConsultaOrgao);

    QR_Relatorio.source = &orgao_;  // the body prints once for the organisation row
    QR_Relatorio.orientation = fw::report::Report::Orientation::Portrait;
    QR_Relatorio.printIfEmpty = true;

    const parts::Cabecalho cabecalho = parts::addCabecalho(QR_Relatorio.pageHeader(), true);
    Imagem = cabecalho.Imagem;
    Imagem2 = cabecalho.Imagem2;
    LEstado = cabecalho.LEstado;
    LEMPRESA = cabecalho.LEMPRESA;
    LSetor = cabecalho.LSetor;
    LSetor_Endereco = cabecalho.LSetor_Endereco;
    LCNPJ = cabecalho.LCNPJ;
    QR_Relatorio.pageHeader().height += 3;
    QR_Relatorio.pageHeader().beforePrint = [this](Band&, bool&) { PageHeaderBand1BeforePrint(); };
    LUsuario = parts::addRodape(QR_Relatorio.pageFooter());
    QR_Relatorio.detail().source = &dados_;
    QR_Relatorio.detail().height = 10;
    QR_Relatorio.summary().source = &dados_;
    QR_Relatorio.summary().height = 0;
}

DocumentReport::~DocumentReport() = default;

void DocumentReport::setQuery(const QString& sql) { sqlDados->setSql(sql); }

Band& DocumentReport::corpo() { return QR_Relatorio.detail(); }

Band& DocumentReport::fecho() { return QR_Relatorio.summary(); }

Band& DocumentReport::addLista(const QString& nome, const QString& sql)
{
    listas_.push_back(std::make_unique<Lista>(this));
    Lista& lista = *listas_.back();
    lista.sql->setObjectName(QStringLiteral("sql") + nome);
    lista.cds->setObjectName(QStringLiteral("cds") + nome);
    lista.sql->setSql(sql);
    // The rows are read once at opening; each print walks them from the first.
    fw::report::SubDetail& sub = QR_Relatorio.addSubDetail(&lista.source, {});
    sub.printWhenEmpty = true;
    sub.band->height = 5;
    return *sub.band;
}

void DocumentReport::setAssinatura(DocumentoAssinado documento, const QString& campoData)
{
    documento_ = documento;
    campoData_ = campoData;
}

void DocumentReport::setAssinaturaNaData(DocumentoAssinado documento, const QString& parametro)
{
    setAssinatura(documento, parametro);
    dataDoAbridor_ = true;
}

fw::report::Label& DocumentReport::addTitulo(Band& band, qreal y, const QString& titulo, qreal pontos)
{
    return band.addLabel(QStringLiteral("LTitulo"), QRectF(0, y, QR_Relatorio.bandWidth(), pontos * 0.6), titulo,
                         reportFont(pontos, true), Qt::AlignHCenter | Qt::AlignTop);
}

fw::report::DataField& DocumentReport::addCampo(Band& band, qreal x, qreal y, const QString& rotulo, qreal larguraRotulo,
                                                const QString& field, qreal larguraCampo, const QString& formato)
{
    // The caption keeps a millimetre of its box free, so a long one never runs into its value.
    band.addLabel(QStringLiteral("Rotulo_") + field, QRectF(x, y, larguraRotulo - 1, 5), rotulo, reportFont(9, true));
    return band.addField(field, QRectF(x + larguraRotulo, y, larguraCampo, 5), field, reportFont(9), Qt::AlignLeft | Qt::AlignTop,
                         formato);
}

fw::report::RichText& DocumentReport::addTexto(Band& band, const QString& nome, const QRectF& rect, const QString& texto, bool html)
{
    fw::report::RichText& t = band.addRichText(nome, rect, texto, reportFont(10));
    t.html = html;
    t.justified = true;
    t.grows = false;
    return t;
}

DocumentReport::CamposSignatario DocumentReport::addSignatario(Band& band, qreal y, qreal x, qreal largura, LocalAssinatura local,
                                                               qreal pontosNome)
{
    band.addHorizontalLine({}, x, y, largura);
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
    const qreal alturaNome = pontosNome * 0.5;
    CamposSignatario c{&band.addLabel(QStringLiteral("NOME"), QRectF(x, y + 0.5, largura, alturaNome), {}, reportFont(pontosNome, true), centro),
                       &band.addLabel(QStringLiteral("FUNCAO"), QRectF(x, y + 0.5 + alturaNome, largura, 4.5), {}, reportFont(8), centro),
                       &band.addLabel(QStringLiteral("REGISTRO"), QRectF(x, y + 5 + alturaNome, largura, 4.5), {}, reportFont(8), centro)};
    assinaturas_.push_back({local, c});
    return c;
}

QRectF DocumentReport::retanguloMarcaDagua(const QSizeF& pagina)
{
    const qreal w = pagina.width(), h = pagina.height();
    return QRectF(QPointF(w / 4, 2 * (h / 6)), QPointF(3 * (w / 4), 4 * (h / 6)));
}

void DocumentReport::PageHeaderBand1BeforePrint()
{
    parts::preencheCabecalho({Imagem, LEstado, LEMPRESA, LSetor, LSetor_Endereco, LCNPJ, Imagem2}, *cdsOrgao, logoBytes_);
}

void DocumentReport::abreLinhas(fw::data::ClientDataset& dataset, fw::data::Query& query, const QVariantMap& parameters)
{
    dataset.close();
    const QStringList names = query.paramNames();
    if (!names.isEmpty()) {
        dataset.fetchParams();
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            if (names.contains(it.key().toUpper())) dataset.setParam(it.key().toUpper(), it.value());
    }
    dataset.open();
}

void DocumentReport::abre(QWidget* owner, const QVariantMap& parameters)
{
    fw::data::Connection* connection = parts::conexao();
    sqlDados->setConnection(connection);
    sqlOrgao->setConnection(connection);
    struct Fecha {
        DocumentReport* r;
        ~Fecha()
        {
            r->cdsDados->close();
            r->cdsOrgao->close();
            for (auto& lista : r->listas_) lista->cds->close();
        }
    } fecha{this};

    if (!parts::exigeOrgao(*cdsOrgao)) return;
    abreLinhas(*cdsDados, *sqlDados, parameters);
    for (auto& lista : listas_) {
        lista->sql->setConnection(connection);
        abreLinhas(*lista->cds, *lista->sql, parameters);
    }

    const QDate data = dataDoAbridor_                              ? parameters.value(campoData_).toDate()
                       : cdsDados->isEmpty() || campoData_.isEmpty() ? QDate()
                                                                     : cdsDados->field(campoData_).asDate();
    for (Assinatura& a : assinaturas_) {
        const Signatario s = data.isValid() ? BuscaSignatario(*connection, documento_, data, a.local) : Signatario{};
        a.campos.NOME->text = s.nome;
        a.campos.FUNCAO->text = s.funcao;
        a.campos.REGISTRO->text = s.registro;
    }

    Imagem2->loadFile(QDir(DiretorioSistema).filePath(QStringLiteral("Logo_Gestao.JPG")));
    if (marcaDagua_)
        QR_Relatorio.setOverlayFile(QDir(DiretorioSistema).filePath(QStringLiteral("marcadagua.bmp")),
                                    retanguloMarcaDagua(QR_Relatorio.pageSize()));
    LUsuario->text = CodigoUsuario + QStringLiteral(" - ") + NomeUsuario;
    QR_Relatorio.pageFrame = parts::moldura(fw::report::namedColor(CorDestaque));
    preencheTextos(parameters);

    fw::report::ReportPreview::showModal(QR_Relatorio, owner);
}

}  // namespace core
