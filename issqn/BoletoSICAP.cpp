/*
 * Builds a payment slip and its taxpayer's receipt as one report and shows it in a preview. The
 * constructor lays out the bands once and keeps pointers to the elements that vary with the
 * charge; abre then runs the queries, fills those elements and opens the preview. The payer is
 * read from CONTRIBUINTES, while amounts, due date and codes go in as query parameters that the
 * SELECT returns as columns, so both bands read them like stored data. The report registered at
 * the end turns a parameter map into a BoletoSICAP and joins the same path as a direct call.
 */
#include "issqn/BoletoSICAP.h"
#include "core/Globals.h"
#include "core/charges/RequisicaoPix.h"
#include "core/menu/FeatureRegistry.h"
#include "core/reports/ReportParts.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include "framework/report/DatasetSource.h"
#include "framework/report/Preview.h"
#include "framework/report/Report.h"
#include <QPainter>

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kDinheiro = QStringLiteral("###,###,##0.00");

// The comma decides the notation. With one, dots are thousands separators, so "1.234,56" becomes
// "1234.56"; without one the text is passed on unchanged, so "5.00" keeps its decimal point. Empty
// or blank input gives a default Money.
fw::Money dinheiro(const QVariant& v)
{
    QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    // The dots must go before the comma turns into one, or the new decimal point would be removed
    // with them.
    if (t.contains(QLatin1Char(','))) t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return fw::Money::fromString(t);
}

// A QDate passes through untouched; text is tried as dd/MM/yyyy and then as ISO, so "20/03/2024"
// and "2024-03-20" give the same day. Text that fits neither gives an invalid QDate.
QDate data(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    const QString t = v.toString();
    const QDate br = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return br.isValid() ? br : QDate::fromString(t, Qt::ISODate);
}

// The PIX symbol beside each QR picture: a small fixed drawing of the layout's own.
QImage simboloPix()
{
    QImage imagem(40, 40, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 188, 173), 5));
    // With the origin moved to the centre of the 40 by 40 image, the turn makes the 22-wide square
    // a diamond. Its half diagonal of about 15.6 leaves room for the 5-wide pen inside the edges.
    p.translate(20, 20);
    p.rotate(45);
    p.drawRect(-11, -11, 22, 22);
    return imagem;
}

// One slip's layout and data. The queries and datasets are children of this object, and the raw
// element pointers refer to elements in the bands of QR_Relatorio, so they are good only while
// this object lives.
class TFrm_Boleto_SICAP : public QObject {
public:
    explicit TFrm_Boleto_SICAP(QWidget* owner)
        : QObject(owner), sqlOrgao(new fw::data::Query(nullptr, this)), cdsOrgao(new fw::data::ClientDataset(new fw::data::Provider(sqlOrgao, this), this)),
          sqlBoleto(new fw::data::Query(nullptr, this)), cdsBoleto(new fw::data::ClientDataset(new fw::data::Provider(sqlBoleto, this), this)),
          boleto_(*cdsBoleto)
    {
        sqlOrgao->setSql(core::parts::kConsultaOrgao);
        // The casts give each parameter a type and a column name, which lets report fields find
        // the caller's values beside the payer's. They hang on the payer's row: if no taxpayer has
        // the code, the result is empty and the amounts are missing too.
        sqlBoleto->setSql(QStringLiteral(
            "SELECT A.I_IDCONTRIBUINTE, A.CONTRIBUINTE, A.TIPO, A.CPF, A.CNPJ, A.ENDERECO, A.COMPLEMENTO, A.CEP, A.BAIRRO, "
            "A.CIDADE, A.UF, CAST(:N_VALOR AS NUMERIC(15,2)) AS N_VALOR, CAST(:N_TEXPEDIENTE AS NUMERIC(15,2)) AS N_TEXPEDIENTE, "
            "CAST(:N_MULTA AS NUMERIC(15,2)) AS N_MULTA, CAST(:N_JUROS AS NUMERIC(15,2)) AS N_JUROS, "
            "CAST(:N_DESCONTO AS NUMERIC(15,2)) AS N_DESCONTO, CAST(:N_VALORFINAL AS NUMERIC(15,2)) AS N_VALORFINAL, "
            "CAST(:D_VENCIMENTO AS DATE) AS D_VENCIMENTO, CAST(:DOCUMENTO AS VARCHAR(30)) AS DOCUMENTO, "
            "CAST(:BB_CBARRASN AS VARCHAR(56)) AS BB_CBARRASN, CAST(:BB_ASC AS VARCHAR(24)) AS BB_ASC, "
            "CAST(:BB_CBARRAS AS VARCHAR(44)) AS BB_CBARRAS, CAST(:ANO AS VARCHAR(4)) AS ANO "
            "FROM CONTRIBUINTES A WHERE A.I_IDCONTRIBUINTE = :CODCONTRIBUINTE"));
        QR_Relatorio.orientation = fw::report::Report::Orientation::Portrait;
        // Without a row the report still appears, with the page header but neither the detail nor
        // the receipt.
        QR_Relatorio.printIfEmpty = true;
        QR_Relatorio.source = &boleto_;

        Band& topo = QR_Relatorio.pageHeader();
        cabecalho_ = core::parts::addCabecalho(topo, false);
        LDAM = &topo.addLabel(QStringLiteral("LDAM"), QRectF(0, topo.height, 190, 6), {}, reportFont(11, true), Qt::AlignHCenter);
        topo.height += 7;

        Band& d = QR_Relatorio.detail();
        // From here y is the running position down the band: the payer block returns 18, the
        // amounts start at 41, the PIX picture and bars at 52 and the cut line at 82, which gives
        // a band height of 83. Changing one step moves everything below it.
        qreal y = sacado(d, 0);
        d.addLabel(QStringLiteral("LInstrucoes"), QRectF(0, y, 190, 5), QString::fromUtf8("INSTRUÇÕES PARA RECEBIMENTO"),
                   reportFont(9, true), Qt::AlignHCenter);
        LTexto1 = &d.addLabel(QStringLiteral("LTexto1"), QRectF(0, y + 5, 190, 4), {}, reportFont(8));
        d.addLabel(QStringLiteral("LTextoA"), QRectF(0, y + 9, 190, 4), QString::fromUtf8("  -  APÓS ESSA DATA EMITA UMA GUIA ATUALIZADA"));
        LTexto2 = &d.addLabel(QStringLiteral("LTexto2"), QRectF(0, y + 13, 190, 4), {}, reportFont(8));
        d.addLabel(QStringLiteral("LTextoB"), QRectF(0, y + 17, 190, 4), QString::fromUtf8("  -  NÃO RECEBER APÓS O VENCIMENTO"));
        y += 23;
        const std::pair<const char*, const char*> valores[] = {{"Tributo/Taxa", "N_VALOR"}, {"Taxa Expediente", "N_TEXPEDIENTE"},
                                                               {"Multa", "N_MULTA"}, {"Juros", "N_JUROS"}, {"Desconto", "N_DESCONTO"}};
        // Five cells 30 wide at steps of 31 leave x at 155, where the last cell, 35 wide, ends
        // exactly at the 190 margin.
        qreal x = 0;
        for (const auto& [rotulo, campo] : valores) {
            core::parts::campo(d, QRectF(x, y, 30, 9), QString::fromUtf8(rotulo), QLatin1String(campo), kDinheiro, Qt::AlignRight);
            x += 31;
        }
        core::parts::campo(d, QRectF(x, y, 35, 9), QStringLiteral("VALOR A PAGAR"), QStringLiteral("N_VALORFINAL"), kDinheiro, Qt::AlignRight);
        y += 11;
        PPix = &d.addPicture(QStringLiteral("PPix"), QRectF(160, y, 28, 28));
        d.addPicture(QStringLiteral("LogoPix"), QRectF(150, y, 8, 8)).image = simboloPix();
        d.addField(QStringLiteral("BB_CBARRASN"), QRectF(0, y, 145, 5), QStringLiteral("BB_CBARRASN"), reportFont(10, true));
        core::parts::barrasDoBanco(d, QStringLiteral("Barras"), y + 7);
        y += 30;
        d.addHorizontalLine(QStringLiteral("Corte"), 0, y, 190);
        d.height = y + 1;

        // The taxpayer's receipt.
        Band& r = d.child();
        r.addLabel(QStringLiteral("LComprovante"), QRectF(0, 0, 190, 5), QStringLiteral("COMPROVANTE DO CONTRIBUINTE"),
                   reportFont(9, true), Qt::AlignHCenter);
        recibo_ = core::parts::addCabecalho(r, false);
        // Shifts the receipt's copy of the header down by 6, clear of the title line that occupies
        // 0 to 5. An element left out of this list would stay behind under the title.
        for (fw::report::Element* e : std::initializer_list<fw::report::Element*>{recibo_.Imagem, recibo_.LEstado, recibo_.LEMPRESA,
                                                                                  recibo_.LSetor, recibo_.LSetor_Endereco, recibo_.LCNPJ})
            e->rect.translate(0, 6);
        // The shift moved the elements but not the band's height, so the same 6 is added here.
        y = r.height + 6;
        LDAM2 = &r.addLabel(QStringLiteral("LDAM2"), QRectF(0, y, 190, 6), {}, reportFont(11, true), Qt::AlignHCenter);
        y = sacado(r, y + 7);
        r.addLabel(QStringLiteral("LCpfCnpj"), QRectF(0, y, 22, 4), QStringLiteral("CPF / CNPJ"), reportFont(7, true));
        r.addField(QStringLiteral("CPF2"), QRectF(22, y, 34, 4), QStringLiteral("CPF"));
        r.addField(QStringLiteral("CNPJ2"), QRectF(56, y, 40, 4), QStringLiteral("CNPJ"));
        r.addLabel(QStringLiteral("LRef"), QRectF(98, y, 18, 4), QString::fromUtf8("Referência"), reportFont(7, true));
        LReferencia2 = &r.addLabel(QStringLiteral("LReferencia2"), QRectF(116, y, 74, 4), {});
        r.addLabel(QStringLiteral("LDoc"), QRectF(0, y + 5, 22, 4), QStringLiteral("Documento"), reportFont(7, true));
        r.addField(QStringLiteral("DOCUMENTO2"), QRectF(22, y + 5, 40, 4), QStringLiteral("DOCUMENTO"));
        r.addLabel(QStringLiteral("LVenc"), QRectF(64, y + 5, 22, 4), QStringLiteral("Vencimento :"), reportFont(7, true));
        r.addField(QStringLiteral("VENC2"), QRectF(86, y + 5, 24, 4), QStringLiteral("D_VENCIMENTO"));
        r.addLabel(QStringLiteral("LPagar2"), QRectF(112, y + 5, 26, 4), QStringLiteral("VALOR A PAGAR"), reportFont(7, true));
        r.addField(QStringLiteral("VALOR2"), QRectF(138, y + 5, 20, 4), QStringLiteral("N_VALORFINAL"), reportFont(8, true),
                   Qt::AlignRight | Qt::AlignTop, kDinheiro);
        y += 11;
        PPix2 = &r.addPicture(QStringLiteral("PPix2"), QRectF(160, y, 28, 28));
        r.addPicture(QStringLiteral("LogoPix2"), QRectF(150, y, 8, 8)).image = simboloPix();
        Representacao_Numerica_02 = &r.addField(QStringLiteral("Representacao_Numerica_02"), QRectF(0, y, 145, 5),
                                                QStringLiteral("BB_CBARRASN"), reportFont(10, true));
        Barras_01 = &core::parts::barrasDoBanco(r, QStringLiteral("Barras_01"), y + 7);
        r.height = y + 30;

        LUsuario = core::parts::addRodape(QR_Relatorio.pageFooter());
    }

    // Fills the slip for one charge and shows it. The connection is set here, not in the
    // constructor, and must be in place before either dataset opens.
    void abre(const issqn::BoletoSICAP& b)
    {
        fw::data::Connection* conexao = core::parts::conexao();
        sqlOrgao->setConnection(conexao);
        sqlBoleto->setConnection(conexao);
        // Closes both datasets on every way out, including the early return below and an
        // exception. As it runs at the end of the method, the data stays open while the preview is
        // showing.
        struct Fecha {
            TFrm_Boleto_SICAP* s;
            ~Fecha() { s->cdsBoleto->close(); s->cdsOrgao->close(); }
        } fecha{this};

        // The parameter list is fetched on a closed dataset before values are set by name, and the
        // dataset opens only when all thirteen parameters of the SQL have their value. A parameter
        // added to the SQL needs its setParam here.
        cdsBoleto->close();
        cdsBoleto->fetchParams();
        cdsBoleto->setParam(QStringLiteral("CODCONTRIBUINTE"), b.codigoContribuinte);
        const std::pair<const char*, fw::Money> valores[] = {{"N_VALOR", b.valor}, {"N_TEXPEDIENTE", b.taxaExpediente},
                                                             {"N_MULTA", b.multa}, {"N_JUROS", b.juros}, {"N_DESCONTO", b.desconto},
                                                             {"N_VALORFINAL", b.valorFinal}};
        for (const auto& [nome, valor] : valores) cdsBoleto->setParam(QLatin1String(nome), QVariant::fromValue(valor));
        cdsBoleto->setParam(QStringLiteral("D_VENCIMENTO"), b.vencimento);
        cdsBoleto->setParam(QStringLiteral("DOCUMENTO"), b.documento);
        cdsBoleto->setParam(QStringLiteral("BB_CBARRASN"), b.linhaDigitavel);
        cdsBoleto->setParam(QStringLiteral("BB_ASC"), b.barrasTexto);
        cdsBoleto->setParam(QStringLiteral("BB_CBARRAS"), b.codigoBarras);
        cdsBoleto->setParam(QStringLiteral("ANO"), b.ano);
        cdsBoleto->open();
        // A false result ends the call without a preview; the guard above still closes what was
        // opened.
        if (!core::parts::exigeOrgao(*cdsOrgao)) return;

        // PageHeaderBand1BeforePrint: both headers, the guide's caption in place of the CNPJ.
        QByteArray logo;
        // Both headers are handed the same logo buffer, which lives until the preview has
        // returned. The caption is written after the fill so that it is the text that remains in
        // LCNPJ.
        for (const core::parts::Cabecalho* c : {&cabecalho_, &recibo_}) {
            core::parts::preencheCabecalho(*c, *cdsOrgao, logo);
            c->LCNPJ->text = QStringLiteral("G U I A  P A R A  P A G A M E N T O");
        }
        // The comparison is of text, so any difference counts: with 2024 as the working year, a
        // charge of 2023 gets the suffix, and so does one with an empty year.
        const QString titulo = b.titulo + (b.ano == core::AnoTrabalho ? QString() : QString::fromUtf8(" - Dívida Ativa"));
        LDAM->text = LDAM2->text = LReferencia2->text = titulo;
        // QR_RelatorioBeforePrint.
        LTexto1->text = QString::fromUtf8("  -  VALOR VÁLIDO PARA PAGAMENTO ATÉ ") + b.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        LTexto2->text = QStringLiteral("  -  ") + core::LocalPagamento.toUpper();
        // All three codes must be zeros; a single other value, such as "123456" for the
        // beneficiary, keeps the receipt's line and bars.
        const bool semConvenio = core::CodigoBeneficiario == QLatin1String("000000") &&
                                 core::ConvenioArrecadacao == QLatin1String("0000") && core::AgenciaBradesco == QLatin1String("0000");
        // Only the receipt's elements are switched; the typeable line and bars in the detail band
        // print in either case.
        Representacao_Numerica_02->enabled = Barras_01->enabled = !semConvenio;
        QR_Relatorio.pageFrame = core::parts::moldura(Qt::black);
        LUsuario->text = QStringLiteral("Fiscora - sistema de arrecadação municipal - 2026");
        // The image is cleared first, so a charge without a bar code prints an empty space instead
        // of a picture. The small PIX symbol was drawn by the constructor and stays.
        for (fw::report::Picture* p : {PPix, PPix2}) {
            p->image = QImage();
            if (!b.codigoBarras.isEmpty()) p->loadFile(core::CaminhoQRCode(b.codigoBarras));
        }
        // The report, its source and the logo all belong to this call or this object, so the
        // preview has to be finished when this returns.
        fw::report::ReportPreview::showModal(QR_Relatorio, qobject_cast<QWidget*>(parent()));
    }

    fw::report::Report QR_Relatorio;
    fw::data::Query* sqlOrgao;
    fw::data::ClientDataset* cdsOrgao;
    fw::data::Query* sqlBoleto;
    fw::data::ClientDataset* cdsBoleto;
    fw::report::Label *LDAM, *LDAM2, *LReferencia2, *LTexto1, *LTexto2, *LUsuario;
    fw::report::Picture *PPix, *PPix2;
    fw::report::DataField* Representacao_Numerica_02;
    fw::report::BarCode* Barras_01;

private:
    // "Sacado :" and the code, then the address lines; returns the next free line.
    static qreal sacado(Band& b, qreal y)
    {
        // The fields use the same names in both bands, as this runs once for the detail and once
        // for the receipt. The code's mask pads with zeros: 77 prints as 000077.
        b.addLabel(QStringLiteral("LSacado"), QRectF(0, y, 16, 4), QStringLiteral("Sacado :"), reportFont(8, true));
        b.addField(QStringLiteral("CONTRIBUINTE"), QRectF(16, y, 130, 4), QStringLiteral("CONTRIBUINTE"));
        b.addLabel(QStringLiteral("LCodigo"), QRectF(150, y, 14, 4), QString::fromUtf8("Código"), reportFont(8, true));
        b.addField(QStringLiteral("I_IDCONTRIBUINTE"), QRectF(164, y, 24, 4), QStringLiteral("I_IDCONTRIBUINTE"), reportFont(8),
                   Qt::AlignLeft | Qt::AlignTop, QStringLiteral("000000"));
        b.addField(QStringLiteral("ENDERECO"), QRectF(16, y + 4, 170, 4), QStringLiteral("ENDERECO"));
        b.addField(QStringLiteral("BAIRRO"), QRectF(16, y + 8, 60, 4), QStringLiteral("BAIRRO"));
        b.addField(QStringLiteral("COMPLEMENTO"), QRectF(78, y + 8, 70, 4), QStringLiteral("COMPLEMENTO"));
        b.addField(QStringLiteral("CEP"), QRectF(150, y + 8, 30, 4), QStringLiteral("CEP"));
        b.addField(QStringLiteral("CIDADE"), QRectF(16, y + 12, 80, 4), QStringLiteral("CIDADE"));
        b.addField(QStringLiteral("UF"), QRectF(98, y + 12, 10, 4), QStringLiteral("UF"));
        // The last line ends at y + 16, so this leaves a gap of 2.
        return y + 18;
    }

    // Must stay declared after cdsBoleto: members are initialised in declaration order, and this
    // one dereferences that pointer.
    fw::report::DatasetSource boleto_;
    core::parts::Cabecalho cabecalho_, recibo_;
};

}  // namespace

namespace issqn {

void ImprimeBoletoSICAP(QWidget* owner, const BoletoSICAP& boleto)
{
    // A local object although it has a parent: its destructor takes it off the owner's list of
    // children, so the owner does not delete it again.
    TFrm_Boleto_SICAP slip(owner);
    slip.abre(boleto);
}

// A key missing from the map does not fail: it gives code 0, a default amount, an invalid date or
// an empty text. The designated initialisers must keep the order of the struct's fields.
BoletoSICAP BoletoSICAPDosParametros(const QVariantMap& p)
{
    const auto t = [&](const char* nome) { return p.value(QLatin1String(nome)).toString(); };
    return {.codigoContribuinte = p.value(QStringLiteral("CODCONTRIBUINTE")).toLongLong(),
            .valor = dinheiro(p.value(QStringLiteral("N_VALOR"))),
            .taxaExpediente = dinheiro(p.value(QStringLiteral("N_TEXPEDIENTE"))),
            .multa = dinheiro(p.value(QStringLiteral("N_MULTA"))),
            .juros = dinheiro(p.value(QStringLiteral("N_JUROS"))),
            .desconto = dinheiro(p.value(QStringLiteral("N_DESCONTO"))),
            .valorFinal = dinheiro(p.value(QStringLiteral("N_VALORFINAL"))),
            .vencimento = data(p.value(QStringLiteral("D_VENCIMENTO"))),
            .documento = t("DOCUMENTO"),
            .linhaDigitavel = t("BB_CBARRASN"),
            .barrasTexto = t("BB_ASC"),
            .codigoBarras = t("BB_CBARRAS"),
            .ano = t("ANO"),
            .titulo = t("TITULO")};
}

}  // namespace issqn

// Makes the slip available by its class name, with values that may be typed text.
FISCORA_REGISTER_REPORT(TFrm_Boleto_SICAP, ([](QWidget* owner, const QVariantMap& parametros) {
                            issqn::ImprimeBoletoSICAP(owner, issqn::BoletoSICAPDosParametros(parametros));
                        }))
