#include "core/notices/CartaNotificacao.h"
#include "core/Globals.h"
#include "framework/report/DataSource.h"
#include "framework/report/Preview.h"
#include "framework/report/Render.h"
#include "framework/text/PtBr.h"
#include "framework/ui/Messages.h"

namespace core {

using fw::report::reportFont;

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");
constexpr qreal kLargura = 190;     // band width of A4 portrait within 10 mm margins
constexpr qreal kLinhaTexto = 4.6;  // height of a printed line of the letter
constexpr qreal kRecuo = 10;        // indentation of a paragraph's first line

// The statement's columns: caption, left, width, alignment.
struct ColunaDebito {
    const char* titulo;
    qreal esquerda, largura;
    Qt::Alignment alinhamento;
};
// In both tables every amount column holds 9.999.999,99 with room to spare before the next one.
constexpr ColunaDebito kColunas[] = {
    {"Parcelamento", 0, 20, Qt::AlignLeft},   {"Parcela", 20, 13, Qt::AlignHCenter},
    {"Ano", 33, 10, Qt::AlignHCenter},        {"Data Vencimento", 43, 25, Qt::AlignHCenter},
    {"Débito", 68, 19, Qt::AlignRight},       {"Multa", 87, 19, Qt::AlignRight},
    {"Juros", 106, 19, Qt::AlignRight},       {"Correção", 125, 19, Qt::AlignRight},
    {"Taxa", 144, 19, Qt::AlignRight},        {"Total a pagar", 163, 27, Qt::AlignRight},
};
// The same with the infraction fine before the total (its caption is the model's).
constexpr ColunaDebito kColunasInfracao[] = {
    {"Parcelamento", 0, 17, Qt::AlignLeft},   {"Parcela", 17, 10, Qt::AlignHCenter},
    {"Ano", 27, 9, Qt::AlignHCenter},         {"Data Vencimento", 36, 21, Qt::AlignHCenter},
    {"Débito", 57, 18, Qt::AlignRight},       {"Multa", 75, 18, Qt::AlignRight},
    {"Juros", 93, 18, Qt::AlignRight},        {"Correção", 111, 18, Qt::AlignRight},
    {"Taxa", 129, 18, Qt::AlignRight},        {"", 147, 23, Qt::AlignRight},
    {"Total a pagar", 170, 20, Qt::AlignRight},
};
constexpr int kColunaVencimento = 3;
constexpr int kPrimeiroValor = 4;

}  // namespace

TextoCarta CartaDebitoPadrao(const VariacaoCarta& v)
{
    auto normal = [](const QString& t) { return TrechoCarta{t, false}; };
    auto negrito = [](const QString& t) { return TrechoCarta{t, true}; };
    using L = LinhaCarta;
    return {
        {L{normal(QStringLiteral("Foi constatado   débito referente a")), negrito(v.dividaLinha1)},
         L{negrito(v.dividaLinha2), normal(QStringLiteral("conforme extrato abaixo."))}},
        {L{normal(QStringLiteral("Usando  das  atribuições  que  lhe são outorgadas pelo  Código  Tribu-"))},
         L{normal(v.departamento)},
         L{normal(QStringLiteral("pessoa de seu agente fiscal, ")), negrito(QStringLiteral("NOTIFICA")), normal(v.prazo)},
         L{normal(QStringLiteral("do recebimento desta, proceder o pagamento  do  débito,")),
           negrito(QStringLiteral(" em havendo  interesse, dentro"))},
         L{negrito(QStringLiteral("deste mesmo prazo, apresentar defesa ou comparecer ao  competente  departamento,  para"))},
         L{negrito(QStringLiteral("parcelamento do débito."))}},
        {L{normal(QStringLiteral("Esgotado   tal   prazo,  serão tomadas as  providências no sentido  de "))},
         L{normal(QStringLiteral("proceder à inscrição na dívida ativa, tudo com respaldo na Lei nº 6.830/80, acarretando"))},
         L{negrito(QStringLiteral("a EXECUÇÃO JUDICIAL")),
           normal(QStringLiteral("do débito como a inscrição do devedor no CADIN-Cadastro Informativo"))},
         L{normal(QStringLiteral("de Créditos não quitados com o Setor Público."))}},
        {L{negrito(QStringLiteral("Por fim, adverte que caso já tenha sido pago o  referido  débito,  seja"))},
         L{negrito(v.encaminhado)},
         L{negrito(QStringLiteral("comprovantes de quitação, para fins de extinção do débito."))}},
    };
}

// The report's rows: every debt line of every notice, the debtor's columns repeated on each.
class CartaNotificacao::Linhas : public fw::report::DataSource {
public:
    explicit Linhas(const Notificacoes& dados) : dados_(dados) {}

    void refaz()
    {
        posicoes_.clear();
        for (size_t n = 0; n < dados_.itens.size(); ++n)
            for (size_t l = 0; l < dados_.itens[n].linhas.size(); ++l) posicoes_.push_back({n, l});
        atual_ = 0;
    }
    int rowCount() const override { return int(posicoes_.size()); }
    void first() override { atual_ = 0; }
    void next() override { if (atual_ < posicoes_.size()) ++atual_; }
    bool eof() const override { return atual_ >= posicoes_.size(); }
    QVariant value(const QString& campo) const override
    {
        if (eof()) return {};
        const Notificacao& n = dados_.itens[posicoes_[atual_].first];
        const LinhaNotificacao& l = linha();
        if (campo == QLatin1String("PARCELAMENTO")) return l.parcelamento;
        if (campo == QLatin1String("PARCELA")) return l.parcela;
        if (campo == QLatin1String("ANO")) return l.ano;
        const int i = dados_.indiceCampo(campo);
        return i >= 0 ? n.devedor.value(i) : QVariant();
    }
    QString displayText(const QString& campo) const override
    {
        const QVariant v = value(campo);
        if (v.typeId() == QMetaType::QDate) return fw::ptbr::formatDate(v.toDate());
        return v.toString();
    }
    size_t notificacao() const { return eof() ? size_t(-1) : posicoes_[atual_].first; }
    size_t indiceLinha() const { return posicoes_[atual_].second; }  // within its notice
    const LinhaNotificacao& linha() const
    {
        return dados_.itens[posicoes_[atual_].first].linhas[posicoes_[atual_].second];
    }

private:
    const Notificacoes& dados_;
    std::vector<std::pair<size_t, size_t>> posicoes_;
    size_t atual_ = 0;
};

CartaNotificacao::CartaNotificacao(QWidget* owner, const FonteNotificacao& fonte, const ModeloCarta& modelo)
    : QObject(owner), sqlEmpresa(new fw::data::Query(nullptr, this)), dspEmpresa(new fw::data::Provider(sqlEmpresa, this)),
      cdsEmpresa(new fw::data::ClientDataset(dspEmpresa, this)), fonte_(fonte), modelo_(modelo),
      linhas_(std::make_unique<Linhas>(dados_))
{
    sqlEmpresa->setObjectName(QStringLiteral("sqlEmpresa"));
    cdsEmpresa->setObjectName(QStringLiteral("cdsEmpresa"));
    sqlEmpresa->setSql(parts::kConsultaOrgao);
    QR_Relatorio.source = linhas_.get();
    QR_Relatorio.title = QStringLiteral("Notificação");
    QR_Relatorio.printIfEmpty = true;

    fw::report::Band& topo = QR_Relatorio.pageHeader();
    cabecalho_ = parts::addCabecalho(topo, false);
    cabecalho_.LEstado->name = QStringLiteral("Estado");
    cabecalho_.LEMPRESA->name = QStringLiteral("Empresa");
    cabecalho_.LSetor->name = QStringLiteral("Setor");
    cabecalho_.LSetor_Endereco->name = QStringLiteral("Endereco");
    cabecalho_.LCNPJ->name = QStringLiteral("CNPJ");
    QRLabel7 = &topo.addLabel(QStringLiteral("QRLabel7"), QRectF(0, 29, kLargura, 7), {}, reportFont(12, true),
                              Qt::AlignHCenter | Qt::AlignTop);
    topo.addHorizontalLine(QStringLiteral("LinhaTitulo"), 0, 37.5, kLargura);
    topo.height = 40;
    topo.beforePrint = [this](fw::report::Band&, bool&) { PageHeaderBand1BeforePrint(); };

    fw::report::Group& devedor = QR_Relatorio.addGroup([this](fw::report::DataSource&) {
        return QVariant::fromValue(qulonglong(linhas_->notificacao()));
    });
    devedor.header = std::make_unique<fw::report::Band>(fw::report::Band::Kind::GroupHeader, QStringLiteral("DetailBand1"), 0);
    devedor.header->forceNewPage = true;
    montaDevedor(*devedor.header);
    fw::report::Band& carta = devedor.header->child();
    carta.name = QStringLiteral("ChildBand1");
    if (!modelo_.texto.empty()) montaTexto(carta);
    devedor.footer = std::make_unique<fw::report::Band>(fw::report::Band::Kind::GroupFooter, QStringLiteral("GroupFooterBand1"), 0);
    montaDebitos(carta.child(), QR_Relatorio.detail(), *devedor.footer);
    carta.child().name = QStringLiteral("ColumnHeaderBand2");
    QR_Relatorio.detail().name = QStringLiteral("DetailBand2");

    QR_Relatorio.beforePrint = [this](fw::report::Report&) { QR_RelatorioBeforePrint(); };
}

CartaNotificacao::~CartaNotificacao() = default;

void CartaNotificacao::montaDevedor(fw::report::Band& band)
{
    int colunas = 1;
    for (const CampoDevedor& c : modelo_.devedor) colunas = std::max(colunas, c.coluna + 1);
    const qreal largura = kLargura / colunas;
    const qreal rotulo = modelo_.devedorMonoespacado ? 42 : (colunas == 1 ? 33 : 28);
    const QFont fonte = modelo_.devedorMonoespacado ? QFont(QStringLiteral("Courier New"), 9) : reportFont(9);
    QFont fonteRotulo = fonte;
    fonteRotulo.setBold(true);
    std::vector<int> linhas(size_t(colunas), 0), ultima(size_t(colunas), 0);  // the next free line, the last field's
    qreal altura = 0;
    constexpr qreal kAoLado = 43, kRotuloAoLado = 6;  // a field beside another: its width and its caption's
    for (size_t i = 0; i < modelo_.devedor.size(); ++i) {
        const CampoDevedor& c = modelo_.devedor[i];
        const bool temAoLado = i + 1 < modelo_.devedor.size() && modelo_.devedor[i + 1].aoLado;
        const size_t k = size_t(c.coluna);
        if (!c.aoLado) {
            ultima[k] = linhas[k];
            linhas[k] += c.linhas;
        }
        const qreal inicio = c.coluna * largura + (c.aoLado ? largura - kAoLado : 0);
        const qreal larguraCampo = c.aoLado ? kAoLado : largura - (temAoLado ? kAoLado : 0);
        const qreal larguraRotulo = c.aoLado ? kRotuloAoLado : rotulo;
        const qreal y = modelo_.topoDevedor + 2 + 5 * ultima[k];
        band.addLabel(QStringLiteral("Rotulo_") + c.campo, QRectF(inicio, y, larguraRotulo, 4.5), c.rotulo, fonteRotulo);
        const QRectF caixa(inicio + larguraRotulo + 1, y, larguraCampo - larguraRotulo - 2, 4.5 + 5 * (c.aoLado ? 0 : c.linhas - 1));
        if (i + 1 == modelo_.devedor.size() && c.formato.isEmpty()) {
            fw::report::WrappingText& texto = band.addWrappingText(c.campo, caixa, {}, fonte);
            texto.field = c.campo;  // a long last field (the activity) makes the block grow
        } else {
            band.addField(c.campo, caixa, c.campo, fonte, Qt::AlignLeft | Qt::AlignTop, c.formato);
        }
        altura = std::max(altura, y + caixa.height() + 0.5);
    }
    band.height = altura + 2;
}

void CartaNotificacao::montaTexto(fw::report::Band& band)
{
    band.addLabel(QStringLiteral("QRLabelHistorico"), QRectF(0, 1, kLargura, 5), QStringLiteral("HISTÓRICO"), reportFont(10, true),
                  Qt::AlignHCenter | Qt::AlignTop);
    qreal y = 9;
    int numero = 0;
    for (const auto& paragrafo : modelo_.texto) {
        bool primeira = true;
        for (const LinhaCarta& linha : paragrafo) {
            // One element per line, laid out on the reference device so every resolution breaks it alike; the
            // spacing inside the pieces is kept as written.
            const qreal x = primeira ? kRecuo : 0;
            QStringList trechos;
            for (const TrechoCarta& trecho : linha) {
                const QString texto = trecho.texto.toHtmlEscaped();
                trechos << (trecho.negrito ? QStringLiteral("<b>") + texto + QStringLiteral("</b>") : texto);
            }
            fw::report::RichText& texto =
                band.addRichText(QStringLiteral("Texto%1").arg(++numero), QRectF(x, y, kLargura - x, kLinhaTexto),
                                 QStringLiteral("<span style=\"white-space:pre\">") + trechos.join(QLatin1Char(' ')) +
                                     QStringLiteral("</span>"),
                                 reportFont(9));
            texto.html = true;
            texto.grows = false;
            primeira = false;
            y += kLinhaTexto;
        }
        y += 2.5;
    }
    band.height = y + 2;
}

void CartaNotificacao::montaDebitos(fw::report::Band& cabecalho, fw::report::Band& linha, fw::report::Band& rodape)
{
    const bool comInfracao = !modelo_.colunaMultaInfracao.isEmpty();
    const ColunaDebito* colunas = comInfracao ? kColunasInfracao : kColunas;
    const int nColunas = comInfracao ? int(std::size(kColunasInfracao)) : int(std::size(kColunas));
    const int nValores = nColunas - kPrimeiroValor;
    auto coluna = [colunas](int i, qreal topo, qreal altura) {
        return QRectF(colunas[i].esquerda, topo, colunas[i].largura, altura);
    };
    auto titulo = [&](int i) {
        return comInfracao && i == nColunas - 2 ? modelo_.colunaMultaInfracao : QString::fromUtf8(colunas[i].titulo);
    };

    const bool comVencimento = modelo_.vencimento != ColunaVencimento::Nenhuma;
    cabecalho.height = 7;
    cabecalho.addHorizontalLine(QStringLiteral("LinhaDebitos1"), 0, 0.5, kLargura);
    for (int i = 0; i < nColunas; ++i) {
        if (i == kColunaVencimento && !comVencimento) continue;
        cabecalho.addLabel(QStringLiteral("Cab_%1").arg(i), coluna(i, 1.5, 4.5), titulo(i), reportFont(comInfracao ? 7 : 8, true),
                           colunas[i].alinhamento | Qt::AlignTop);
    }
    cabecalho.addHorizontalLine(QStringLiteral("LinhaDebitos2"), 0, 6.5, kLargura);

    linha.height = 4.5;
    const char* campos[] = {"PARCELAMENTO", "PARCELA", "ANO"};
    for (int i = 0; i < 3; ++i)
        linha.addField(QString::fromLatin1(campos[i]), coluna(i, 0.3, 4), QString::fromLatin1(campos[i]), reportFont(8),
                       colunas[i].alinhamento | Qt::AlignTop);
    LDATA_ = &linha.addLabel(QStringLiteral("LDATA"), coluna(kColunaVencimento, 0.3, 4), {}, reportFont(8), Qt::AlignHCenter | Qt::AlignTop);
    LDATA_->enabled = comVencimento;
    // The infraction fine's label is LVALOR7 and its total G7; the total keeps LVALOR6 and G6.
    QStringList valores{"LVALOR", "LVALOR2", "LVALOR3", "LVALOR4", "LVALOR5"};
    QStringList totais{"G1", "G2", "G3", "G4", "G5"};
    if (comInfracao) {
        valores << QStringLiteral("LVALOR7");
        totais << QStringLiteral("G7");
    }
    valores << QStringLiteral("LVALOR6");
    totais << QStringLiteral("G6");
    for (int i = 0; i < nValores; ++i)
        LVALOR_[i] = &linha.addLabel(valores[i], coluna(kPrimeiroValor + i, 0.3, 4), {}, reportFont(8), Qt::AlignRight | Qt::AlignTop);
    linha.beforePrint = [this](fw::report::Band&, bool&) { DetailBand1BeforePrint(); };

    rodape.height = 32;
    rodape.addHorizontalLine(QStringLiteral("LinhaTotais"), colunas[kPrimeiroValor].esquerda, 0.5,
                             kLargura - colunas[kPrimeiroValor].esquerda);
    std::vector<fw::report::Label*> g;
    for (int i = 0; i < nValores; ++i)
        g.push_back(&rodape.addLabel(totais[i], coluna(kPrimeiroValor + i, 1.5, 4), {}, reportFont(8, true), Qt::AlignRight | Qt::AlignTop));
    G1 = g[0], G2 = g[1], G3 = g[2], G4 = g[3], G5 = g[4];
    G6 = g.back();
    if (comInfracao) G7 = g[5];
    rodape.addHorizontalLine(QStringLiteral("LinhaAssinatura"), 60, 24, 70);
    QFont fiscal = reportFont(9);
    if (comInfracao) fiscal = QFont(QStringLiteral("Courier New"), 9, QFont::Bold);  // the documents' signature caption
    rodape.addLabel(QStringLiteral("QRLabelFiscal"), QRectF(60, 25, 70, 5), QStringLiteral("Fiscal de Tributos"), fiscal,
                    Qt::AlignHCenter | Qt::AlignTop);
}

void CartaNotificacao::QR_RelatorioBeforePrint()
{
    contador_ = primeiraFolha_ - 1;
    parts::preencheCabecalho(cabecalho_, *cdsEmpresa, logo_);
    for (fw::report::Label* g : {G1, G2, G3, G4, G5, G6, G7})
        if (g) g->text.clear();
}

void CartaNotificacao::PageHeaderBand1BeforePrint()
{
    ++contador_;
    if (modelo_.tituloFixo) return;
    QRLabel7->text = QStringLiteral("N O T I F I C A Ç Ã O  -  ") + QString::number(contador_).rightJustified(4, QLatin1Char('0')) +
                     QLatin1Char('/') + AnoTrabalho;
}

void CartaNotificacao::DetailBand1BeforePrint()
{
    const LinhaNotificacao& l = linhas_->linha();
    const QDate data = modelo_.vencimento == ColunaVencimento::Referencia ? dados_.referencia : l.vencimento;
    LDATA_->text = fw::ptbr::formatDate(data);
    const DebitoAtualizado& v = l.valores;
    const DebitoAtualizado& s = l.acumulado;
    std::vector<fw::Money> linha{v.valor, v.multa, v.juros, v.correcao, v.taxa};
    std::vector<fw::Money> soma{s.valor, s.multa, s.juros, s.correcao, s.taxa};
    std::vector<fw::report::Label*> totais{G1, G2, G3, G4, G5};
    fw::Money infracao, infracaoAcumulada;
    if (G7) {
        infracao = multaInfracao_;
        infracaoAcumulada = multaInfracao_ * fw::Decimal(qint64(linhas_->indiceLinha() + 1));
        linha.push_back(infracao);
        soma.push_back(infracaoAcumulada);
        totais.push_back(G7);
    }
    linha.push_back(v.total + infracao);
    soma.push_back(s.total + infracaoAcumulada);
    totais.push_back(G6);
    for (size_t i = 0; i < linha.size(); ++i) {
        LVALOR_[i]->text = fw::ptbr::formatMask(linha[i], kValor);
        totais[i]->text = fw::ptbr::formatMask(soma[i], kValor);
    }
}

fw::report::Band& CartaNotificacao::blocoDevedor()
{
    return *QR_Relatorio.groups().front()->header;
}

fw::report::Band& CartaNotificacao::corpo()
{
    return blocoDevedor().child();
}

bool CartaNotificacao::prepara(const QVariantMap& parametros)
{
    fw::data::Connection* conexao = parts::conexao();
    sqlEmpresa->setConnection(conexao);
    if (!parts::exigeOrgao(*cdsEmpresa)) return false;
    dados_ = PreparaNotificacoes(*conexao, fonte_, parametros);
    linhas_->refaz();
    return true;
}

void CartaNotificacao::abre(QWidget* owner, const QVariantMap& parametros)
{
    struct Fecha {
        fw::data::ClientDataset* cds;
        ~Fecha() { cds->close(); }
    } fecha{cdsEmpresa};
    if (!prepara(parametros)) return;
    if (dados_.itens.empty() && !semDevedores_.isEmpty()) return fw::Messages::inform(semDevedores_);
    fw::report::ReportPreview::showModal(QR_Relatorio, owner);
}

}  // namespace core
