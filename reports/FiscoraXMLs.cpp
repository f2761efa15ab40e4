#include "reports/FiscoraXMLs.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/files/Paths.h"
#include "framework/text/Win1252.h"
#include "framework/ui/DataControls.h"
#include "framework/ui/Messages.h"
#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace reports {

namespace {

struct TabelaXml {
    const char* codigo;
    const char* descricao;
    const char* tabela;
    const char* id;
};

// In the order the file lists rows of the same release date.
constexpr TabelaXml kTabelas[] = {
    {"001", "IPTU", "IPTU", "A.IDIMOVEL||A.PARCELA||A.ANO"},
    {"003", "NOTA FISCAL DE SERVICOS AVULSA", "NOTAAVULSA", "A.IDNOTA||A.ANO"},
    {"004", "I S S Q N", "ISSQN", "A.IDISSQN||A.ANO"},
    {"005", "T L F", "TLF", "A.IDINSCRICAO||A.PARCELA||A.ANO"},
    {"006", "T A X I", "TAXI", "A.IDPONTO||A.PARCELA||A.ANO"},
    {"007", "I T B I", "ITBI", "A.IDITBI||A.ANO"},
    {"008", "ALVARA DE CONSTRUCAO", "ALVARACONSTRUCAO", "A.IDALVARA||A.ANO"},
    {"022", "ALVARA DE DEMOLICAO", "ALVARADEMOLICAO", "A.IDALVARA||A.ANO"},
    {"023", "ALVARA DESMEMBRAMENTO", "ALVARADESMEMBRAMENTO", "A.IDALVARA||A.ANO"},
    {"024", "ALVARA DE LOTEAMENTO", "ALVARALOTEAMENTO", "A.IDALVARA||A.ANO"},
    {"025", "OUTRAS ALVARAS", "ALVARAOUTROS", "A.IDALVARA||A.ANO"},
    {"026", "ALVARA REFORMA", "ALVARAREFORMA", "A.IDALVARA||A.ANO"},
    {"027", "IR IMPOSTO DE RENDA", "IR", "A.IDIR||A.ANO"},
    {"028", "FEIRA ABATE", "FEIRA_ABATE", "A.IDINSCRICAO||A.PARCELA||A.ANO"},
    {"029", "FEIRA METROS", "FEIRA_METROS", "A.IDINSCRICAO||A.PARCELA||A.ANO"},
    {"030", "FEIRA TARIMBA", "FEIRA_TARIMBA", "A.IDINSCRICAO||A.PARCELA||A.ANO"},
    {"009", "HABITESE", "HABITESE", "A.IDHABITESE||A.ANO"},
    {"010", "CERTIDAO NEGATIVA", "CERTIDAO", "A.IDCERTIDAO||A.ANO"},
    {"011", "OUTRAS TAXAS", "OUTRASTAXAS", "A.IDTAXA||A.ANO"},
    {"013", "FEIRA TALOES", "FEIRA", "A.IDFEIRA||A.ANO"},
    {"021", "CEMITERIO LOTES TAXAS", "LOTESTAXAS", "A.IDLOTE||A.DOCUMENTO||A.ANO"},
    {"020", "CEMITERIO LOTES GUIAS", "LOTESGUIAS", "A.IDLOTE||A.DOCUMENTO||A.ANO"},
    {"019", "CEMITERIO LOTES VENDAS", "LOTESVENDAS", "A.IDLOTE||A.DOCUMENTO||A.ANO"},
    {"014", "TLF PARCELAMENTO", "TLF_PARCELAS", "A.PARCELAMENTO||A.ANO||A.PARCELA"},
    {"015", "OUTRAS TAXAS PARCELAMENTO", "OUTRASTAXAS_PARCELAS", "A.PARCELAMENTO||A.ANO||A.PARCELA"},
    {"016", "ISSQN PARCELAMENTO", "ISSQN_PARCELAS", "A.PARCELAMENTO||A.ANO||A.PARCELA"},
    {"017", "TAXI PARCELAMENTO", "TAXI_PARCELAS", "A.PARCELAMENTO||A.ANO||A.PARCELA"},
    {"018", "IPTU PARCELAMENTO", "IPTU_PARCELAS", "A.PARCELAMENTO||A.ANO||A.PARCELA"},
};
constexpr int kMembros = int(std::size(kTabelas));

}  // namespace

QString ConsultaPagamentosLiberados()
{
    QStringList membros;
    for (const TabelaXml& t : kTabelas)
        membros << QStringLiteral("SELECT CAST('%1' AS VARCHAR(10)) AS CODIGO_C, CAST('%2' AS VARCHAR(100)) AS DESCRICAO_C, "
                                  "CAST(%3 AS VARCHAR(100)) AS ID_M, A.BB_CBARRAS AS CODIGOBARRAS_C, A.D_LIBERACAO AS DATA_D, "
                                  "A.N_PAGAMENTO AS VALOR_N FROM %4 A WHERE A.D_LIBERACAO >= ? AND A.D_LIBERACAO <= ?")
                       .arg(QLatin1String(t.codigo), QLatin1String(t.descricao), QLatin1String(t.id), QLatin1String(t.tabela));
    return membros.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 5");
}

namespace {

// The file is written as its bytes, payment by payment, into room reserved for the payment's longest form: tags,
// digits and signs are ASCII, a text's character is its Windows-1252 byte. No text of the whole file is built
// first, so a payment costs little more than its bytes.

char* copia(char* p, const QByteArray& bytes) { return std::copy(bytes.begin(), bytes.end(), p); }

template <size_t N>
char* copia(char* p, const char (&texto)[N]) { return std::copy(texto, texto + N - 1, p); }

char* doisDigitos(char* p, int n)
{
    *p++ = char('0' + n / 10);
    *p++ = char('0' + n % 10);
    return p;
}

// "&amp;" is the longest a character of a text becomes.
constexpr qsizetype kMaiorCaractere = 5;

// A stray markup character cannot break the file; a character without a byte stops the file, naming it.
char* texto(char* p, const QString& valor)
{
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u == u'&') p = copia(p, "&amp;");
        else if (u == u'<') p = copia(p, "&lt;");
        else if (u == u'>') p = copia(p, "&gt;");
        else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) *p++ = char(u);
        else *p++ = fw::win1252::encode(QString(c)).front();
    }
    return p;
}

// Only the digits of the key's parts.
char* digitos(char* p, const QString& valor)
{
    for (const QChar c : valor)
        if (c >= u'0' && c <= u'9') *p++ = char(c.unicode());
    return p;
}

// "dd/mm/yyyy", or nothing for a missing date.
constexpr qsizetype kMaiorData = 20;  // "dd/mm/" and any year an int holds
char* data(char* p, const QDate& data)
{
    if (!data.isValid()) return p;
    int ano, mes, dia;
    data.getDate(&ano, &mes, &dia);
    p = doisDigitos(p, dia);
    *p++ = '/';
    p = doisDigitos(p, mes);
    *p++ = '/';
    if (ano >= 1 && ano <= 9999) return doisDigitos(doisDigitos(p, ano / 100), ano % 100);
    return copia(p, QString::number(ano).rightJustified(4, u'0').toLatin1());  // never in the tables
}

// The amount as fw::Decimal::toString(2) writes it: rounded half away from zero to the cent. Written here, since
// the two strings that call and its conversion make for each payment tripled the time the file takes to compose.
constexpr qsizetype kMaiorValor = 48;
char* valor(char* p, const fw::Decimal& valor)
{
    const __int128 centavos = valor.rounded(2).raw() / (fw::Decimal::kOne / 100);
    unsigned __int128 resto = centavos < 0 ? -centavos : centavos;
    char digitos[kMaiorValor];
    char* const fim = digitos + sizeof digitos;
    char* d = fim;
    for (int k = 0; k < 2; ++k, resto /= 10) *--d = char('0' + int(resto % 10));
    *--d = '.';
    do { *--d = char('0' + int(resto % 10)); resto /= 10; } while (resto > 0);
    if (centavos < 0) *--d = '-';
    return std::copy(d, fim, p);
}

// An element's opening and closing tags, named once per file.
struct Tags {
    explicit Tags(const QString& coluna) : abre('<' + core::NomeTagXML(coluna).toLatin1() + '>'),
                                           fecha("</" + core::NomeTagXML(coluna).toLatin1() + ">\r\n") {}
    qsizetype tamanho() const { return abre.size() + fecha.size(); }
    QByteArray abre, fecha;
};

QString motivoDaFalha(const QIODevice& arquivo)
{
    const QString motivo = arquivo.errorString();
    return motivo.isEmpty() ? QStringLiteral("Falha ao gravar o arquivo.") : motivo;
}

// The file's bytes gather in one chunk that goes to the file each time the next payment might not fit: a few
// writes' worth, small enough that the same pages, touched once, serve the whole file.
class EscritaXml {
public:
    explicit EscritaXml(QIODevice& arquivo) : arquivo_(arquivo), pedaco_(kPedaco, Qt::Uninitialized)
    {
        usados_ = copia(pedaco_.data(), "<Fiscora>\r\n") - pedaco_.constData();
    }

    void escreve(const PagamentoXml& pg)
    {
        char* p = reserva(fixo_ + pg.id.size() + kMaiorCaractere * (pg.codigo.size() + pg.descricao.size() + pg.codigoBarras.size()));
        p = copia(p, abre_);
        p = copia(texto(copia(p, codigo_.abre), pg.codigo), codigo_.fecha);
        p = copia(texto(copia(p, descricao_.abre), pg.descricao), descricao_.fecha);
        p = copia(digitos(copia(p, id_.abre), pg.id), id_.fecha);
        p = copia(texto(copia(p, codigoBarras_.abre), pg.codigoBarras), codigoBarras_.fecha);
        p = copia(data(copia(p, data_.abre), pg.data), data_.fecha);
        p = copia(valor(copia(p, valor_.abre), pg.valor), valor_.fecha);
        p = copia(p, fecha_);
        usados_ = p - pedaco_.constData();
    }

    // The closing line, and every byte still in the chunk to the file.
    void termina()
    {
        static constexpr char kFim[] = "</Fiscora>\r\n";
        usados_ = copia(reserva(sizeof kFim), kFim) - pedaco_.constData();
        esvazia();
    }

private:
    static constexpr qsizetype kPedaco = 192 * 1024;

    // Room for `bytes` more at the end of the chunk, emptied into the file first when they might not fit.
    char* reserva(qsizetype bytes)
    {
        if (usados_ + bytes > pedaco_.size()) {
            esvazia();
            if (bytes > pedaco_.size()) pedaco_.resize(bytes);
        }
        return pedaco_.data() + usados_;
    }

    void esvazia()
    {
        if (usados_ > 0 && arquivo_.write(pedaco_.constData(), usados_) != usados_) throw fw::Error(motivoDaFalha(arquivo_));
        usados_ = 0;
    }

    QIODevice& arquivo_;
    QByteArray pedaco_;
    qsizetype usados_ = 0;
    const Tags codigo_{QStringLiteral("CODIGO")}, descricao_{QStringLiteral("DESCRICAO")}, id_{QStringLiteral("ID")},
        codigoBarras_{QStringLiteral("CODIGOBARRAS")}, data_{QStringLiteral("DATA")}, valor_{QStringLiteral("VALOR")};
    const QByteArray abre_{"<Pagamento>\r\n"}, fecha_{"</Pagamento>\r\n"};
    // A payment's bytes but for its texts.
    const qsizetype fixo_ = abre_.size() + fecha_.size() + codigo_.tamanho() + descricao_.tamanho() + id_.tamanho() +
                            codigoBarras_.tamanho() + data_.tamanho() + valor_.tamanho() + kMaiorData + kMaiorValor;
};

}  // namespace

QByteArray ConteudoXmlPagamentos(const QList<PagamentoXml>& pagamentos)
{
    QByteArray conteudo;
    QBuffer buffer(&conteudo);
    buffer.open(QIODevice::WriteOnly);
    EscritaXml escrita(buffer);
    for (const PagamentoXml& pg : pagamentos) escrita.escreve(pg);
    escrita.termina();
    return conteudo;
}

int GravaXmlPagamentos(fw::data::Connection& conexao, const QDate& inicio, const QDate& fim, const QString& caminho,
                       const std::function<void()>& aCadaPagamento)
{
    fw::data::Cursor consulta = conexao.prepareStatement(ConsultaPagamentosLiberados());
    for (int i = 0; i < kMembros; ++i) {
        consulta.addBindValue(inicio);
        consulta.addBindValue(fim);
    }
    conexao.run(consulta);
    // Not committed, the temporary file goes with it on any way out of here.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) throw fw::Error(motivoDaFalha(arquivo));
    EscritaXml escrita(arquivo);
    PagamentoXml pg;
    int escritos = 0;
    while (consulta.next()) {
        pg.codigo = consulta.value(0).toString().trimmed();
        pg.descricao = consulta.value(1).toString().trimmed();
        pg.id = consulta.value(2).toString();
        pg.codigoBarras = consulta.value(3).toString();
        pg.data = consulta.value(4).toDate();
        pg.valor = fw::data::decimalValue(consulta.value(5), 2);
        escrita.escreve(pg);
        ++escritos;
        if (aCadaPagamento) aCadaPagamento();
    }
    escrita.termina();
    if (!arquivo.commit()) throw fw::Error(motivoDaFalha(arquivo));
    return escritos;
}

QString NomeArquivoXml(const QString& textoInicio, const QString& textoFim)
{
    return QStringLiteral("Fiscora_") + core::SomenteNumeros(textoInicio) + QStringLiteral("_a_") +
           core::SomenteNumeros(textoFim) + QStringLiteral(".xml");
}

}  // namespace reports

TFrm_FiscoraXMLs::TFrm_FiscoraXMLs(QWidget* owner)
    : EscolhaRelatorio(owner, {.nome = QStringLiteral("Frm_FiscoraXMLs"), .titulo = QStringLiteral("Fiscora XMLs"), .datas = true}),
      Gauge1(new QProgressBar(this)), Botao_Imprimir(Botao_Novo)
{
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Gauge1->setFocusPolicy(Qt::NoFocus);
    auto* grade = static_cast<QGridLayout*>(layout());
    const int ultima = grade->rowCount() - 1;  // the buttons stay last
    QLayout* botoes = grade->itemAtPosition(ultima, 0)->layout();
    grade->removeItem(botoes);
    grade->addWidget(Gauge1, ultima, 0, 1, 3);
    // Added back as a layout of the grid, so the buttons keep the window's spacing between them.
    grade->addLayout(botoes, ultima + 1, 0, 1, 3);
    Botao_Imprimir->setText(QStringLiteral("&Processar Arquivo"));
}

void TFrm_FiscoraXMLs::visualiza()
{
    const QDate inicio = dataInicial();
    const QDate fim = dataFinal();
    const QString caminho = fw::files::joinPath(
        fw::files::joinPath(core::DiretorioSistema, QStringLiteral("FiscoraXMLs")),
        reports::NomeArquivoXml(DataInicial->displayText(), DataFinal->displayText()));
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    core::BatchRun run(this, Gauge1, *core::dmPrincipal()->KDConnection);
    run.setNothingWrittenText(QStringLiteral("Nenhum arquivo foi gravado."));
    const bool gravou = run.execute(1, [&](core::BatchRun& r) {
        // How many payments there are is known only once they are all read: the gauge runs as they are read, and
        // ends full at their count.
        Gauge1->setRange(0, 0);
        r.row(QDir::toNativeSeparators(caminho));
        const int escritos = reports::GravaXmlPagamentos(r.connection(), inicio, fim, caminho, [&r] { r.advance(); });
        Gauge1->setRange(0, qMax(1, escritos));
        r.done(escritos);
    });
    if (!gravou) {
        Gauge1->setRange(0, 1);
        Gauge1->setValue(0);
        return;
    }
    arquivoGerado_ = caminho;
    fw::Messages::inform(QStringLiteral("XML Gerado com sucesso!"));
}

FISCORA_REGISTER_WINDOW(TFrm_FiscoraXMLs)
