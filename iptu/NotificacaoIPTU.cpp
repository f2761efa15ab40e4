/*
 * Prints the IPTU notice as a variant of the debt letter. ImprimeNotificacaoIPTU picks the form
 * for the wanted text, calls abre to choose the debts and load the data, and calls mostra only
 * when abre succeeds. The constructor just lays out the history block; its text needs the
 * organisation's name, so abre fills it in once the data is loaded. The two registered reports
 * lead to the same path, with the property range taken from their parameters.
 */
#include "iptu/NotificacaoIPTU.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"
#include "core/notices/FamiliasNotificacao.h"
#include "framework/report/Preview.h"

using fw::report::Band;
using fw::report::reportFont;

namespace iptu {
namespace {

// The organisation's name comes from the database and may hold an ampersand or an angle bracket,
// which would otherwise be read as markup.
QString escapa(const QString& s) { return s.toHtmlEscaped(); }

}  // namespace

// Starts in mid-sentence because the line printed before it ends with "Código Tributário". The
// result is plain text; the caller escapes it. The two kinds share the opening and differ only in
// the ending.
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

// Continues the line that ends with "referido", so the two have to be changed together.
QString SegundoParagrafo(const QString& empresa)
{
    return QStringLiteral("débito, seja encaminhado ao Departamento de Arrecadação Municipal de ") + empresa +
           QStringLiteral(" os comprovantes de quitação, para fins de extinção do Crédito Tributário.");
}

QString TextoNotificacaoHtml(TextoNotificacao texto, const QString& empresa)
{
    // Escapes each line before joining them, so that the line breaks put in between remain markup.
    const auto linhas = [](std::initializer_list<QString> l) {
        QStringList e;
        for (const QString& s : l) e << escapa(s);
        return e.join(QStringLiteral("<br>"));
    };
    // One entry for each printed paragraph. The fourth is put together by hand around its bold,
    // underlined words, because `linhas` would escape those tags and print them as text.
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
    // pre-wrap keeps the double blanks that space out the lines; HTML would otherwise shrink each
    // run of blanks to one.
    for (const QString& p : paragrafos)
        html += QStringLiteral("<p style=\"white-space:pre-wrap; margin-bottom:6px\">") + p + QStringLiteral("</p>");
    return html;
}

namespace {

core::ModeloCarta modeloIPTU()
{
    core::ModeloCarta m;
    m.devedor = core::DevedorIPTU();
    m.vencimento = core::ColunaVencimento::Nenhuma;
    return m;
}

}  // namespace

// Starts with an empty source, so the form cannot prepare anything until abre has set the real
// one.
TFrm_Notificacao_IPTU::TFrm_Notificacao_IPTU(TextoNotificacao texto, QWidget* owner)
    : CartaNotificacao(owner, core::FonteNotificacao{}, modeloIPTU()), texto_(texto)  // the family is set by abre
{
    // The notice's own text in place of the letter's, in a fixed-pitch face; the debts follow however long it grows.
    Band& corpo = this->corpo();
    corpo.addLabel(QStringLiteral("LHistorico"), QRectF(0, 1, QR_Relatorio.bandWidth(), 5), QStringLiteral("HISTÓRICO"),
                   reportFont(10, true), Qt::AlignHCenter | Qt::AlignTop);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(10);
    // Left empty here and filled by abre. The heading takes 1 to 6 and the text starts at 7 with a
    // height of 10, ending at 17, inside the band's height of 18.
    Texto = &corpo.addRichText(QStringLiteral("Texto"), QRectF(0, 7, QR_Relatorio.bandWidth(), 10), {}, courier);
    // Without this the tags of the notice text would be printed as characters.
    Texto->html = true;
    corpo.height = 18;
    QR_Relatorio.groups().front()->footer->addLabel(QStringLiteral("LTotais"), QRectF(0, 1.5, 50, 4), QStringLiteral("Totais :"),
                                                    reportFont(8, true));
}

// `anos` runs from newest to oldest, and its first entry is also the working year of the source.
// `agora` has to be set before this call, as both the choice of debts and the source's moment are
// taken from it.
bool TFrm_Notificacao_IPTU::abre(const QString& imovel1, const QString& imovel2, const QStringList& anos)
{
    core::FonteNotificacao fonte = core::FonteNotificacaoIPTU(agora.date(), anos.value(0).toInt());
    fonte.momento = agora;
    setFonte(fonte);
    QVariantMap parametros{{QStringLiteral("PONTO1"), imovel1}, {QStringLiteral("PONTO2"), imovel2}};
    // Counts down while the list goes forward: for 2022 to 2017, ANO6 is 2022 and ANO1 is 2017. A
    // list shorter than six gives empty texts for the older years.
    for (int i = 0; i < 6; ++i) parametros.insert(QStringLiteral("ANO%1").arg(6 - i), anos.value(i));
    if (!prepara(parametros)) return false;
    // Comes after prepara, which must have succeeded before the organisation's row can be read.
    Texto->text = TextoNotificacaoHtml(texto_, cdsEmpresa->field(QStringLiteral("ORGAO")).asString());
    return true;
}

void TFrm_Notificacao_IPTU::mostra(QWidget* owner) { fw::report::ReportPreview::showModal(QR_Relatorio, owner); }

void ImprimeNotificacaoIPTU(QWidget* owner, TextoNotificacao texto, const QString& inicio, const QString& fim)
{
    std::unique_ptr<TFrm_Notificacao_IPTU> form = texto == TextoNotificacao::Pagamento
                                                      ? std::make_unique<TFrm_Notificacao_IPTU>()
                                                      : std::make_unique<TFrm_Notificacao_IPTU_02>();
    // The working year goes first, then AnoDivida5 down to AnoDivida1, which gives abre the
    // newest-to-oldest order it numbers from.
    if (form->abre(inicio, fim,
                   {core::AnoTrabalho, core::AnoDivida5, core::AnoDivida4, core::AnoDivida3, core::AnoDivida2, core::AnoDivida1}))
        form->mostra(owner);
}

namespace {

// The text kind is a template argument, so each registration gets a plain function of its own. A
// parameter that is not passed arrives as an empty text.
template <TextoNotificacao texto> void abreNotificacao(QWidget* owner, const QVariantMap& p)
{
    ImprimeNotificacaoIPTU(owner, texto, p.value(QStringLiteral("IMOVEL1")).toString(), p.value(QStringLiteral("IMOVEL2")).toString());
}

}  // namespace

FISCORA_REGISTER_REPORT(TFrm_Notificacao_IPTU, abreNotificacao<TextoNotificacao::Pagamento>)
FISCORA_REGISTER_REPORT(TFrm_Notificacao_IPTU_02, abreNotificacao<TextoNotificacao::Comparecimento>)

}  // namespace iptu
