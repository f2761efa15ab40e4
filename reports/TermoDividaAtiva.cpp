#include "reports/TermoDividaAtiva.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/notices/FamiliasNotificacao.h"

namespace reports {

using fw::report::reportFont;

namespace {

constexpr qreal kLargura = 190;
constexpr qreal kTopoDevedor = 34;  // the identification blocks above the debtor's

core::ModeloCarta modeloCarta(const ModeloTermo& m)
{
    core::ModeloCarta c;
    c.devedor = m.devedor;
    c.vencimento = m.vencimento;
    c.tituloFixo = true;
    c.colunaMultaInfracao = m.multaInfracao;
    c.topoDevedor = kTopoDevedor;
    c.devedorMonoespacado = m.devedorMonoespacado;
    return c;
}

QString numeroFolha(int numero)
{
    return QString::number(numero).rightJustified(4, QLatin1Char('0'));
}

}  // namespace

TermoDividaAtiva::TermoDividaAtiva(QWidget* owner, const ModeloTermo& modelo)
    : CartaNotificacao(owner, modelo.fonte, modeloCarta(modelo))
{
    QR_Relatorio.title = QStringLiteral("Dívida Ativa");
    LPreenche_01 = QRLabel7;
    LPreenche_01->name = QStringLiteral("LPreenche_01");
    LPreenche_01->font = reportFont(15, true);
    montaIdentificacao(blocoDevedor(), modelo.especie);
    montaFundamento(corpo());
    // The page header counts the sheet before the debtor's block is placed on its page.
    fw::report::Band& topo = QR_Relatorio.pageHeader();
    topo.beforePrint = [this, contaFolha = topo.beforePrint](fw::report::Band& band, bool& imprime) {
        contaFolha(band, imprime);
        numeraFolha();
    };
}

void TermoDividaAtiva::montaIdentificacao(fw::report::Band& band, const QString& especie)
{
    const QFont texto = reportFont(8);
    auto rotulo = [&](const QString& nome, const QRectF& r, const QString& t, const QFont& f = reportFont(8),
                      Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop) -> fw::report::Label& {
        return band.addLabel(nome, r, t, f, a);
    };
    LPreenche_03 = &rotulo(QStringLiteral("LPreenche_03"), QRectF(0, 1, kLargura, 4.5), {}, reportFont(9, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    band.addHorizontalLine(QStringLiteral("LinhaIdentificacao"), 0, 6, kLargura);
    rotulo(QStringLiteral("QRLabelCertidao"), QRectF(0, 7.5, 40, 4), QStringLiteral("Número da Certidão : 00001"), texto);
    LPreenche_02 = &rotulo(QStringLiteral("LPreenche_02"), QRectF(40, 7.5, 50, 4), {}, texto);
    rotulo(QStringLiteral("QRLabelLivro"), QRectF(91, 7.5, 22, 4), QStringLiteral("Livro : 0001"), texto);
    LPreencheInterno_01 = &rotulo(QStringLiteral("LPreencheInterno_01"), QRectF(114, 7.5, 28, 4), {}, texto);
    rotulo(QStringLiteral("QRLabelEspecie"), QRectF(143, 7.5, 47, 4), especie, texto);
    LPreencheInterno_02 = &rotulo(QStringLiteral("LPreencheInterno_02"), QRectF(0, 12.5, 90, 4), {}, texto);
    LPreenche_04 = &rotulo(QStringLiteral("LPreenche_04"), QRectF(91, 12.5, 99, 4), {}, texto);
    band.addMemo(QStringLiteral("QRLabelConferem"), QRectF(0, 18, kLargura, 8),
                 QStringLiteral("Conferem com os registros do Livro e Folha de Inscrição da Dívida Ativa supramencionados, "
                                "os dados constantes do presente Termo de Inscrição de Dívida Ativa."),
                 reportFont(8, true));
    band.addHorizontalLine(QStringLiteral("LinhaConferem"), 0, 26.5, kLargura);
    rotulo(QStringLiteral("QRLabelDevedor"), QRectF(0, 27.5, kLargura, 4.5), QStringLiteral("IDENTIFICAÇÃO DO DEVEDOR"),
           reportFont(9, true), Qt::AlignHCenter | Qt::AlignTop);
    band.addHorizontalLine(QStringLiteral("LinhaDevedor"), 0, 33, kLargura);
}

void TermoDividaAtiva::montaFundamento(fw::report::Band& band)
{
    band.addHorizontalLine(QStringLiteral("LinhaFundamento1"), 0, 0.5, kLargura);
    band.addLabel(QStringLiteral("QRLabelFundamento"), QRectF(0, 1.5, kLargura, 4.5),
                  QStringLiteral("A EXIGIBILIDADE DO CRÉDITO TRIBUTÁRIO TEM POR FUNDAMENTO LEGAL O DISPOSTO A SEGUIR"),
                  reportFont(8, true), Qt::AlignHCenter | Qt::AlignTop);
    band.addHorizontalLine(QStringLiteral("LinhaFundamento2"), 0, 6.5, kLargura);
    // Five lines of the legal basis at most: a longer text is cut, the document keeps its size.
    QRMemo1 = &band.addMemo(QStringLiteral("QRMemo1"), QRectF(0, 7.5, kLargura, 15), {}, reportFont(7));
    band.addHorizontalLine(QStringLiteral("LinhaFundamento3"), 0, 23, kLargura);
    band.addLabel(QStringLiteral("QRLabelDiscriminacao"), QRectF(0, 24, kLargura, 4.5), QStringLiteral("DISCRIMINAÇÃO DO DÉBITO"),
                  reportFont(9, true), Qt::AlignHCenter | Qt::AlignTop);
    band.height = 29;
}

void TermoDividaAtiva::numeraFolha()
{
    LPreencheInterno_01->text = QStringLiteral("Folha : ") + numeroFolha(folha());
    LPreencheInterno_02->text =
        QStringLiteral("Processo Administrativo : ") + numeroFolha(folha()) + QLatin1Char('/') + core::AnoTrabalho;
}

void TermoDividaAtiva::defineValores(const fw::Money& multaInfracao, int ultimoNumeroProcesso)
{
    setMultaInfracao(multaInfracao);
    setPrimeiraFolha(ultimoNumeroProcesso + 1);
}

namespace {

ModeloTermo modeloIPTU()
{
    ModeloTermo m;
    m.fonte = core::FonteNotificacaoIPTU(core::Hoje(), core::AnoDivida5.toInt() + 1);  // the fee read once per run
    m.devedor = core::DevedorIPTU();
    m.especie = QStringLiteral("Espécie : Imóvel");
    m.multaInfracao = QStringLiteral("Multa de Infração");
    return m;
}

ModeloTermo modeloTLF()
{
    ModeloTermo m;
    m.fonte = core::FonteNotificacaoTLF(core::FaixaTLF::Contribuinte);
    m.devedor = {{QStringLiteral("Inscrição.......:"), QStringLiteral("IDINSCRICAO")},
                 {QStringLiteral("Início Atividades.:"), QStringLiteral("D_INICIOATIVIDADES")},
                 {QStringLiteral("Contribuinte....:"), QStringLiteral("CONTRIBUINTE")},
                 {QStringLiteral("Endereço .......:"), QStringLiteral("ENDERECO")},
                 {QStringLiteral("Tipo Atividade..:"), QStringLiteral("TIPOATIVIDADE")}};
    m.devedorMonoespacado = true;
    m.vencimento = core::ColunaVencimento::Vencimento;
    m.especie = QStringLiteral("Espécie : Mercantil");
    m.multaInfracao = QStringLiteral("Multa Infração");
    return m;
}

ModeloTermo modeloISSQN()
{
    ModeloTermo m;
    m.fonte = core::FonteNotificacaoISSQN();
    m.devedor = {{QStringLiteral("Inscrição.......:"), QStringLiteral("I_IDCONTRIBUINTE")},
                 {QStringLiteral("Contribuinte....:"), QStringLiteral("CONTRIBUINTE")},
                 {QStringLiteral("Endereço .......:"), QStringLiteral("ENDERECO")},
                 {QStringLiteral("CNPJ............:"), QStringLiteral("CNPJ")}};
    m.devedorMonoespacado = true;
    m.especie = QStringLiteral("Espécie : Mercantil");
    m.multaInfracao = QStringLiteral("Multa Infração");
    return m;
}

}  // namespace

TFrm_TermoIPTU::TFrm_TermoIPTU(QWidget* owner) : TermoDividaAtiva(owner, modeloIPTU()) {}
TFrm_TermoTLF::TFrm_TermoTLF(QWidget* owner) : TermoDividaAtiva(owner, modeloTLF()) {}
TFrm_TermoISSQN::TFrm_TermoISSQN(QWidget* owner) : TermoDividaAtiva(owner, modeloISSQN()) {}

}  // namespace reports
