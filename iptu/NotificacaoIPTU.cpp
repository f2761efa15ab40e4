#include "iptu/NotificacaoIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/registers/ValoresVigentes.h"
#include "framework/report/Preview.h"
#include "framework/text/PtBr.h"

using fw::report::Band;
using fw::report::reportFont;

namespace iptu {
namespace {

const QString kFormatoValor = QStringLiteral("###,###,##0.00");

// Open and overdue: unpaid, of one of the six years, due before the moment of the print (a debt due today counts).
QString emAberto(const QString& alias)
{
    return QStringLiteral("%1.D_PAGAMENTO IS NULL AND %1.ANO IN (:ANO6, :ANO5, :ANO4, :ANO3, :ANO2, :ANO1) "
                          "AND %1.D_VENCIMENTO < CAST(:AGORA AS TIMESTAMP)")
        .arg(alias);
}

// A property gets a notice when it has an open overdue agreement instalment or IPTU row with a debt (N_VALOR > 0);
// a debt of fees only raises none.
const QString kImoveis = QStringLiteral(
    "SELECT A.IDIMOVEL, A.IDIMOVEL AS COD_IMOVEL, A.I_IDCONTRIBUINTE AS COD_UNICO, A.I_IDLOGRADOURO AS COD_LOGRADOURO,\n"
    "  A.NUMERO, B.CONTRIBUINTE AS NOME, B.CPF, B.CNPJ, C.LOGRADOURO, C.BAIRRO\n"
    "FROM IMOVEIS A\n"
    "LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE\n"
    "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = A.I_IDLOGRADOURO\n"
    "WHERE A.IDIMOVEL >= :IMOVEL1 AND A.IDIMOVEL <= :IMOVEL2\n"
    "  AND (EXISTS (SELECT 1 FROM IPTU_PARCELAS P JOIN SUPER_IPTU2 S ON S.IDREGISTRO = P.PARCELAMENTO\n"
    "               WHERE S.IDIMOVEL = A.IDIMOVEL AND P.N_VALOR > 0 AND %1)\n"
    "    OR EXISTS (SELECT 1 FROM IPTU X WHERE X.IDIMOVEL = A.IDIMOVEL AND X.N_VALOR > 0 AND %2))\n"
    "  AND A.ISENTOIMUNE <> 'S' AND A.NULO <> 'S'\n"
    "ORDER BY A.IDIMOVEL\n");

// Agreement instalments, then IPTU rows (agreement "0"), by year, instalment and agreement.
const QString kDebitos = QStringLiteral(
    "SELECT B.IDIMOVEL, A.PARCELAMENTO, A.PARCELA, A.ANO, A.D_VENCIMENTO AS DATA_VENCIMENTO,\n"
    "  A.N_VALORFINAL AS VALOR_TOTAL, LPAD(A.PARCELA, 3, '0') AS ORDEM\n"
    "FROM IPTU_PARCELAS A\n"
    "LEFT JOIN SUPER_IPTU2 B ON A.PARCELAMENTO = B.IDREGISTRO\n"
    "WHERE B.IDIMOVEL = :IDIMOVEL AND %1\n"
    "UNION ALL\n"
    "SELECT A.IDIMOVEL, CAST('0' AS VARCHAR(6)), CAST(A.PARCELA AS VARCHAR(3)), A.ANO, A.D_VENCIMENTO, A.N_VALORFINAL,\n"
    "  LPAD(A.PARCELA, 3, '0')\n"
    "FROM IPTU A\n"
    "WHERE A.IDIMOVEL = :IDIMOVEL AND %2\n"
    "ORDER BY 4, 7, 2\n");

// An IPTU instalment reads as a number ("01" is "1"); an agreement's as stored.
QString parcelaMostrada(const QString& parcelamento, const QString& parcela)
{
    if (parcelamento != QLatin1String("0")) return parcela;
    bool ok = false;
    const int n = parcela.toInt(&ok);
    return ok ? QString::number(n) : parcela;
}

QString valor(const fw::Money& m) { return fw::ptbr::formatMask(m, kFormatoValor); }

QString escapa(const QString& s) { return s.toHtmlEscaped(); }

}  // namespace

LinhaNotificacao& LinhaNotificacao::operator+=(const LinhaNotificacao& o)
{
    debito += o.debito;
    multa += o.multa;
    juros += o.juros;
    correcao += o.correcao;
    taxa += o.taxa;
    total += o.total;
    return *this;
}

LinhaNotificacao AtualizaDebitoNotificacao(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                           const fw::Money& taxa, const core::IndicesPreco& indices)
{
    core::ParametrosAtualizacao parametros;
    parametros.multaSemVencimento = false;  // without a due date a debt is not late
    parametros.taxa = taxa;
    const core::DebitoAtualizado d = core::AtualizaValorDebito(valor, vencimento, referencia, indices, parametros);
    return {d.valor, d.multa, d.juros, d.correcao, d.taxa, d.total};
}

QString PrimeiroParagrafo(TextoNotificacao texto, const QString& empresa)
{
    const QString inicio = QStringLiteral("Municipal, o Departamento de Arrecadação Municipal de ") + empresa +
                           QStringLiteral(",  na pessoa de seu agente fiscal, NOTIFICA V.Sª. para, no prazo de 05 (cinco) "
                                          "dias contados  do recebimento desta, ");
    if (texto == TextoNotificacao::Pagamento)
        return inicio + QStringLiteral("proceder o pagamento do débito, ou comparecer ao competente departamento para "
                                       "parcelamento do débito.");
    return inicio + QStringLiteral("comparecer ao departamento de Tributos para quitar o débito em Aberto.");
}

QString SegundoParagrafo(const QString& empresa)
{
    return QStringLiteral("débito, seja encaminhado ao Departamento de Arrecadação Municipal de ") + empresa +
           QStringLiteral(" os comprovantes de quitação, para fins de extinção do Crédito Tributário.");
}

QString TextoNotificacaoHtml(TextoNotificacao texto, const QString& empresa)
{
    const auto linhas = [](std::initializer_list<QString> l) {
        QStringList e;
        for (const QString& s : l) e << escapa(s);
        return e.join(QStringLiteral("<br>"));
    };
    const QStringList paragrafos{
        linhas({QStringLiteral("Foi constatado em nosso banco de dados débito referente  à Dívida Ativa"),
                QStringLiteral("do IPTU, conforme extrato abaixo.")}),
        linhas({QStringLiteral("Usando das atribuições que lhe são outorgadas  pelo  Código  Tributário"),
                PrimeiroParagrafo(texto, empresa)}),
        linhas({QStringLiteral("Em havendo interesse, dentro do prazo de 30  (trinta)  dias, apresentar"),
                QStringLiteral("defesa.")}),
        linhas({QStringLiteral("Transcorrido  o  precitado prazo, serão  tomadas  as   providências  no"),
                QStringLiteral("sentido  de  proceder  à  inscrição  na  dívida  ativa,  tudo  com  respaldo   na   Lei")}) +
            QStringLiteral("<br>") + escapa(QStringLiteral("nº.6.830/80, acarretando a ")) +
            QStringLiteral("<b><u>EXECUÇÃO JUDICIAL</u></b>") +
            escapa(QStringLiteral(" do débito com a consequente  inscrição  do")) + QStringLiteral("<br>") +
            escapa(QStringLiteral("devedor no CADIN - Cadastro Informativo de Créditos não quitados com o Setor Público.")),
        linhas({QStringLiteral("Em termos conclusivos, adverte que, caso já tenha sido pago o  referido"), SegundoParagrafo(empresa)}),
    };
    QString html;
    for (const QString& p : paragrafos)
        html += QStringLiteral("<p style=\"white-space:pre-wrap; margin-bottom:6px\">") + p + QStringLiteral("</p>");
    return html;
}

TFrm_Notificacao_IPTU::TFrm_Notificacao_IPTU(TextoNotificacao texto, QObject* owner)
    : QObject(owner), cdsOrgao(chain(QStringLiteral("Orgao"), core::parts::kConsultaOrgao)),
      cdsDados(chain(QStringLiteral("Dados"), kImoveis.arg(emAberto(QStringLiteral("P")), emAberto(QStringLiteral("X"))))),
      cdsDebitos(chain(QStringLiteral("Debitos"), kDebitos.arg(emAberto(QStringLiteral("A")), emAberto(QStringLiteral("A"))))),
      texto_(texto), dados_(*cdsDados), debitos_(*cdsDebitos)
{
    monta();
}

TFrm_Notificacao_IPTU::~TFrm_Notificacao_IPTU() = default;

fw::data::ClientDataset* TFrm_Notificacao_IPTU::chain(const QString& name, const QString& sql)
{
    auto* query = new fw::data::Query(nullptr, this);
    query->setObjectName(QStringLiteral("sql") + name);
    query->setSql(sql);
    auto* cds = new fw::data::ClientDataset(new fw::data::Provider(query, this), this);
    cds->setObjectName(QStringLiteral("cds") + name);
    return cds;
}

void TFrm_Notificacao_IPTU::monta()
{
    QR_Relatorio.source = &dados_;
    QR_Relatorio.title = QStringLiteral("Notificação");
    QR_Relatorio.printIfEmpty = true;
    QR_Relatorio.beforePrint = [this](fw::report::Report&) { QR_RelatorioBeforePrint(); };
    const qreal w = QR_Relatorio.bandWidth();

    Band& topo = QR_Relatorio.pageHeader();
    cabecalho_ = core::parts::addCabecalho(topo, false);
    topo.addHorizontalLine(QStringLiteral("Linha1"), 0, 26, w);
    Titulo = &topo.addLabel(QStringLiteral("Titulo"), QRectF(0, 27.5, w, 6), {}, reportFont(12, true), Qt::AlignHCenter | Qt::AlignTop);
    topo.addHorizontalLine(QStringLiteral("Linha2"), 0, 34.5, w);
    topo.height = 37;
    topo.beforePrint = [this](Band&, bool&) { PageHeaderBand1BeforePrint(); };

    // The property: each one begins its own notice on a new page.
    Band& imovel = QR_Relatorio.detail();
    imovel.forceNewPage = true;
    const auto linha = [&](const QString& nome, qreal y, const QString& rotulo, const QString& campo, qreal largura = 160) {
        imovel.addLabel(QStringLiteral("L") + nome, QRectF(0, y, 25, 5), rotulo, reportFont(9, true));
        imovel.addField(QStringLiteral("Q") + nome, QRectF(25, y, largura, 5), campo, reportFont(9));
    };
    linha(QStringLiteral("Inscricao"), 0, QStringLiteral("Inscrição :"), QStringLiteral("COD_IMOVEL"));
    linha(QStringLiteral("Proprietario"), 5, QStringLiteral("Proprietário :"), QStringLiteral("NOME"));
    linha(QStringLiteral("Endereco"), 10, QStringLiteral("Endereço :"), QStringLiteral("LOGRADOURO"), 120);
    imovel.addLabel(QStringLiteral("LN"), QRectF(147, 10, 5, 5), QStringLiteral("N"), reportFont(9, true));
    imovel.addField(QStringLiteral("QNUMERO"), QRectF(152, 10, 38, 5), QStringLiteral("NUMERO"), reportFont(9));
    linha(QStringLiteral("Bairro"), 15, QStringLiteral("Bairro :"), QStringLiteral("BAIRRO"));
    imovel.addHorizontalLine(QStringLiteral("Linha3"), 0, 21, w);
    imovel.addLabel(QStringLiteral("LHistorico"), QRectF(0, 22.5, w, 5), QStringLiteral("HISTÓRICO"), reportFont(10, true),
                    Qt::AlignHCenter | Qt::AlignTop);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(10);
    Texto = &imovel.addRichText(QStringLiteral("Texto"), QRectF(0, 29, w, 10), {}, courier);
    Texto->html = true;
    imovel.height = 40;
    imovel.beforePrint = [this](Band&, bool&) { DetailBand1BeforePrint(); };

    // Column headings right under the text, however long it grew.
    struct Coluna {
        QString titulo;
        qreal x, largura;
    };
    const QList<Coluna> colunas{{QStringLiteral("Parcelamento"), 0, 24},  {QStringLiteral("Parcela"), 25, 14},
                                {QStringLiteral("Ano"), 40, 12},          {QStringLiteral("Débito"), 53, 22},
                                {QStringLiteral("Multa"), 76, 20},        {QStringLiteral("Juros"), 97, 20},
                                {QStringLiteral("Correção"), 118, 20},    {QStringLiteral("Taxa"), 139, 20},
                                {QStringLiteral("Total a pagar"), 160, 30}};
    Band& titulos = imovel.child();
    titulos.height = 7;
    titulos.frame = {true, true, false, false};
    for (int i = 0; i < colunas.size(); ++i)
        titulos.addLabel(QStringLiteral("C%1").arg(i + 1), QRectF(colunas[i].x, 1, colunas[i].largura, 5), colunas[i].titulo,
                         reportFont(8, true), (i < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);

    fw::report::SubDetail& sub = QR_Relatorio.addSubDetail(&debitos_, [this](fw::report::DataSource&, fw::report::DataSource&) {
        abreDebitos();
    });
    sub.band->name = QStringLiteral("QRSubDetail1");
    sub.band->height = 5;
    sub.band->beforePrint = [this](Band&, bool&) { QRSubDetail1BeforePrint(); };
    for (int i = 0; i < colunas.size(); ++i) {
        fw::report::Label& l = sub.band->addLabel(QStringLiteral("D%1").arg(i + 1), QRectF(colunas[i].x, 0.5, colunas[i].largura, 4),
                                                 {}, reportFont(8), (i < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
        linha_ << &l;
    }

    Band& rodape = sub.footer();
    rodape.name = QStringLiteral("QRBand_Rodape");
    rodape.height = 34;
    rodape.frame.top = true;
    rodape.addLabel(QStringLiteral("LTotais"), QRectF(0, 1, 50, 5), QStringLiteral("Totais :"), reportFont(8, true));
    for (int i = 3; i < colunas.size(); ++i)
        totais_ << &rodape.addLabel(QStringLiteral("T%1").arg(i - 2), QRectF(colunas[i].x, 1, colunas[i].largura, 5), {},
                                    reportFont(8, true), Qt::AlignRight | Qt::AlignTop);
    rodape.addHorizontalLine(QStringLiteral("Assinatura"), 60, 25, 70);
    rodape.addLabel(QStringLiteral("LFiscal"), QRectF(60, 26, 70, 5), QStringLiteral("Fiscal de Tributos"), reportFont(9),
                    Qt::AlignHCenter | Qt::AlignTop);
    rodape.beforePrint = [this](Band&, bool&) { rodapeBeforePrint(); };
}

void TFrm_Notificacao_IPTU::abre(const QString& imovel1, const QString& imovel2, const QStringList& anos)
{
    fw::data::Connection* c = core::parts::conexao();
    anos_ = anos;
    while (anos_.size() < 6) anos_ << QString();
    for (fw::data::ClientDataset* cds : {cdsOrgao, cdsDados, cdsDebitos}) {
        cds->close();
        cds->provider()->query()->setConnection(c);
    }
    core::parts::abreOrgao(*cdsOrgao);
    fw::data::Query* q = cdsDados->provider()->query();
    q->setParam(QStringLiteral("IMOVEL1"), imovel1);
    q->setParam(QStringLiteral("IMOVEL2"), imovel2);
    for (int i = 0; i < 6; ++i) q->setParam(QStringLiteral("ANO%1").arg(6 - i), anos_[i]);
    q->setParam(QStringLiteral("AGORA"), agora);
    cdsDados->open();
}

void TFrm_Notificacao_IPTU::mostra(QWidget* owner) { fw::report::ReportPreview::showModal(QR_Relatorio, owner); }

void TFrm_Notificacao_IPTU::abreDebitos()
{
    fw::data::Query* q = cdsDebitos->provider()->query();
    cdsDebitos->close();
    q->setParam(QStringLiteral("IDIMOVEL"), cdsDados->field(QStringLiteral("IDIMOVEL")).asString());
    for (int i = 0; i < 6; ++i) q->setParam(QStringLiteral("ANO%1").arg(6 - i), anos_[i]);
    q->setParam(QStringLiteral("AGORA"), agora);
    cdsDebitos->open();
}

// Each pass (the preview, then every print or save from it) numbers its notices from 0001 and reads the fee in force
// today and the indexes once.
void TFrm_Notificacao_IPTU::QR_RelatorioBeforePrint()
{
    core::parts::preencheCabecalho(cabecalho_, *cdsOrgao, logo_);
    indices_ = core::IndicesPreco::carrega(*core::parts::conexao());
    taxa_ = core::TaxaExpedienteVigente(agora.date());
    referencia_ = core::DataReferenciaNotificacao(agora.date(), anos_.value(0).toInt());
    somas_ = {};
}

void TFrm_Notificacao_IPTU::PageHeaderBand1BeforePrint()
{
    Titulo->text = QStringLiteral("N O T I F I C A Ç Ã O  -  ") + QStringLiteral("%1").arg(QR_Relatorio.pageNumber(), 4, 10, QLatin1Char('0')) +
                   QLatin1Char('/') + core::AnoTrabalho;
}

void TFrm_Notificacao_IPTU::DetailBand1BeforePrint()
{
    somas_ = {};
    const QString empresa = cdsOrgao->isActive() && !cdsOrgao->isEmpty() ? cdsOrgao->field(QStringLiteral("ORGAO")).asString() : QString();
    Texto->text = TextoNotificacaoHtml(texto_, empresa);
}

void TFrm_Notificacao_IPTU::QRSubDetail1BeforePrint()
{
    const QString parcelamento = cdsDebitos->field(QStringLiteral("PARCELAMENTO")).asString();
    const LinhaNotificacao l = AtualizaDebitoNotificacao(cdsDebitos->field(QStringLiteral("VALOR_TOTAL")).asDecimal(),
                                                         cdsDebitos->field(QStringLiteral("DATA_VENCIMENTO")).asDate(),
                                                         referencia_, taxa_, indices_);
    somas_ += l;
    const QStringList textos{parcelamento,
                             parcelaMostrada(parcelamento, cdsDebitos->field(QStringLiteral("PARCELA")).asString()),
                             cdsDebitos->field(QStringLiteral("ANO")).asString(),
                             valor(l.debito), valor(l.multa), valor(l.juros), valor(l.correcao), valor(l.taxa), valor(l.total)};
    for (int i = 0; i < linha_.size(); ++i) linha_[i]->text = textos[i];
}

void TFrm_Notificacao_IPTU::rodapeBeforePrint()
{
    const QList<fw::Money> somas{somas_.debito, somas_.multa, somas_.juros, somas_.correcao, somas_.taxa, somas_.total};
    for (int i = 0; i < totais_.size(); ++i) totais_[i]->text = valor(somas[i]);
}

void ImprimeNotificacaoIPTU(QWidget* owner, TextoNotificacao texto, const QString& inicio, const QString& fim)
{
    std::unique_ptr<TFrm_Notificacao_IPTU> form = texto == TextoNotificacao::Pagamento
                                                      ? std::make_unique<TFrm_Notificacao_IPTU>()
                                                      : std::make_unique<TFrm_Notificacao_IPTU_02>();
    form->abre(inicio, fim,
               {core::AnoTrabalho, core::AnoDivida5, core::AnoDivida4, core::AnoDivida3, core::AnoDivida2, core::AnoDivida1});
    form->mostra(owner);
}

namespace {

template <TextoNotificacao texto> void abreNotificacao(QWidget* owner, const QVariantMap& p)
{
    ImprimeNotificacaoIPTU(owner, texto, p.value(QStringLiteral("IMOVEL1")).toString(), p.value(QStringLiteral("IMOVEL2")).toString());
}

}  // namespace

FISCORA_REGISTER_REPORT(TFrm_Notificacao_IPTU, abreNotificacao<TextoNotificacao::Pagamento>)
FISCORA_REGISTER_REPORT(TFrm_Notificacao_IPTU_02, abreNotificacao<TextoNotificacao::Comparecimento>)

}  // namespace iptu
