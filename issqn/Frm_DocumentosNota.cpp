#include "core/Globals.h"
#include "core/reports/DocumentReport.h"
#include "framework/text/PtBr.h"
#include <QBuffer>
#include <QPainter>

using fw::report::Band;
using fw::report::reportFont;

namespace {

const QString kDinheiro = QStringLiteral("###,###,##0.00");

// The printed stand-alone service invoice: both parties, the five lines with their descriptions justified in
// boxes that do not grow, the totals and, for a withheld tax, "RETIDO NA FONTE" and the net of what the taker
// withholds. The second layout (client 24) gives the right half of the header to a QR picture and the number.
class DocumentoNota : public core::DocumentReport {
public:
    explicit DocumentoNota(QWidget* owner, bool comNumeroNoCabecalho) : DocumentReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.IDNOTA, A.ANO, A.D_EMISSAO, A.I_IDPRESTADOR, A.I_IDTOMADOR, A.N_VALOR, A.N_TEXPEDIENTE, A.N_MULTA, "
            "A.N_JUROS, A.N_DESCONTO, A.N_VALORFINAL, A.D_VENCIMENTO, A.RETIDO, A.N_ALIQUOTA, A.N_QUANTIDADE1, "
            "A.N_QUANTIDADE2, A.N_QUANTIDADE3, A.N_QUANTIDADE4, A.N_QUANTIDADE5, A.DESCRICAO1, A.DESCRICAO2, A.DESCRICAO3, "
            "A.DESCRICAO4, A.DESCRICAO5, A.N_VUNITARIO1, A.N_VUNITARIO2, A.N_VUNITARIO3, A.N_VUNITARIO4, A.N_VUNITARIO5, "
            "A.N_VSUBTOTAL1, A.N_VSUBTOTAL2, A.N_VSUBTOTAL3, A.N_VSUBTOTAL4, A.N_VSUBTOTAL5, A.N_TOTALNOTA, A.N_IRRF, "
            "A.N_INSS, B.CONTRIBUINTE AS PRESTADOR, B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, "
            "B.ENDERECO AS ENDERECO_PRESTADOR, B.UF AS UF_PRESTADOR, B.TELEFONE AS TELEFONE_PRESTADOR, "
            "B.CIDADE AS CIDADE_PRESTADOR, B.BAIRRO AS BAIRRO_PRESTADOR, C.CONTRIBUINTE AS TOMADOR, C.CPF AS CPF_TOMADOR, "
            "C.CNPJ AS CNPJ_TOMADOR, C.ENDERECO AS ENDERECO_TOMADOR, C.UF AS UF_TOMADOR, C.TELEFONE AS TELEFONE_TOMADOR, "
            "C.CIDADE AS CIDADE_TOMADOR, C.BAIRRO AS BAIRRO_TOMADOR FROM NOTAAVULSA A "
            "LEFT JOIN CONTRIBUINTES B ON A.I_IDPRESTADOR = B.I_IDCONTRIBUINTE "
            "LEFT JOIN CONTRIBUINTES C ON A.I_IDTOMADOR = C.I_IDCONTRIBUINTE WHERE A.IDNOTA=:UM"));
        Band& b = corpo();
        addTitulo(b, 1, QStringLiteral("N O T A   F I S C A L   D E   S E R V I Ç O S  -  A V U L S A"));
        addCampo(b, 0, 9, QStringLiteral("Nota Fiscal Avulsa Nº :"), 38, QStringLiteral("IDNOTA"), 20);
        addCampo(b, 62, 9, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 15);
        LRetido = &b.addLabel(QStringLiteral("LRetido"), QRectF(120, 9, 60, 5), QStringLiteral("RETIDO NA FONTE"),
                              reportFont(9, true));
        LRetido->color = Qt::blue;
        parte(b, 16, QStringLiteral("P R E S T A D O R   D O S   S E R V I Ç O S"), QStringLiteral("PRESTADOR"));
        parte(b, 42, QStringLiteral("T O M A D O R   D O S   S E R V I Ç O S"), QStringLiteral("TOMADOR"));

        // The lines: quantity, description, unit price, total.
        qreal y = 70;
        const std::pair<qreal, const char*> titulos[] = {{0, "Quant."}, {18, "Discriminação dos Serviços"},
                                                         {140, "Valor Unitário ( R$ )"}, {166, "Valor Total ( R$ )"}};
        for (const auto& [x, t] : titulos)
            b.addLabel(QStringLiteral("LT") + QString::number(x), QRectF(x, y, x == 18 ? 120 : 26, 4), QString::fromUtf8(t), reportFont(7, true));
        const QFont mono(QStringLiteral("Liberation Mono"), core::CodigoCliente == 17 ? 9 : 6);
        for (int n = 1; n <= 5; ++n) {
            const qreal linha = y + 5 + (n - 1) * 16;
            const QString s = QString::number(n);
            b.addField(QStringLiteral("Q") + s, QRectF(0, linha, 16, 4), QStringLiteral("N_QUANTIDADE") + s, reportFont(8),
                       Qt::AlignRight | Qt::AlignTop, kDinheiro);
            auto& texto = addTexto(b, QStringLiteral("QRRichText") + s, QRectF(18, linha, 120, 15), QString());
            texto.font = mono;
            texto.justified = true;
            texto.grows = false;
            Descricoes[n - 1] = &texto;
            b.addField(QStringLiteral("U") + s, QRectF(140, linha, 24, 4), QStringLiteral("N_VUNITARIO") + s, reportFont(8),
                       Qt::AlignRight | Qt::AlignTop, kDinheiro);
            b.addField(QStringLiteral("T") + s, QRectF(166, linha, 24, 4), QStringLiteral("N_VSUBTOTAL") + s, reportFont(8),
                       Qt::AlignRight | Qt::AlignTop, kDinheiro);
        }
        y += 5 + 5 * 16;
        addCampo(b, 110, y, QStringLiteral("Total da Nota Fiscal Avulsa R$ :"), 52, QStringLiteral("N_TOTALNOTA"), 28, kDinheiro);
        y += 7;
        const std::pair<const char*, const char*> totais[] = {
            {"Tx. Expediente :", "N_TEXPEDIENTE"}, {"Vlr. Serviços :", "N_TOTALNOTA"}, {"Alíquota :", "N_ALIQUOTA"},
            {"Valor do I S S  R$ :", "N_VALOR"},  {"Total a Pagar R$", "N_VALORFINAL"}, {"I R R F", "N_IRRF"},
            {"I N S S", "N_INSS"}};
        qreal x = 0;
        for (const auto& [rotulo, campo] : totais) {
            b.addLabel(QStringLiteral("LTot") + QLatin1String(campo), QRectF(x, y, 23, 4), QString::fromUtf8(rotulo), reportFont(6, true));
            b.addField(QStringLiteral("F") + QLatin1String(campo) + QString::number(x), QRectF(x, y + 4, 23, 4),
                       QLatin1String(campo), reportFont(8), Qt::AlignLeft | Qt::AlignTop, kDinheiro);
            x += 24;
        }
        b.addLabel(QStringLiteral("LTotLiquido"), QRectF(x, y, 22, 4), QString::fromUtf8("Total Líquido"), reportFont(6, true));
        LLiquido = &b.addLabel(QStringLiteral("LLiquido"), QRectF(x, y + 4, 22, 4), QString(), reportFont(8, true));
        y += 14;
        const char* const assinaturas[] = {"Assinatura do Emitente", "Diretoria de Arrecadação",
                                           "Afirmo ter recebido a Nota Fiscal"};
        for (int i = 0; i < 3; ++i) {
            b.addHorizontalLine(QStringLiteral("LA%1").arg(i), i * 48, y + 10, 44);
            b.addLabel(QStringLiteral("LAss%1").arg(i), QRectF(i * 48, y + 11, 44, 4), QString::fromUtf8(assinaturas[i]),
                       reportFont(7), Qt::AlignHCenter | Qt::AlignTop);
        }
        b.addLabel(QStringLiteral("LDataEmissao"), QRectF(150, y + 2, 40, 4), QString::fromUtf8("Data de Emissão"), reportFont(7));
        b.addField(QStringLiteral("FD_EMISSAO"), QRectF(150, y + 7, 40, 4), QStringLiteral("D_EMISSAO"), reportFont(9));
        b.height = y + 17;

        if (comNumeroNoCabecalho) {
            for (fw::report::Label* l : {LEstado, LEMPRESA, LSetor, LSetor_Endereco, LCNPJ}) l->rect.setWidth(l->rect.width() / 2);
            Band& cabecalho = QR_Relatorio.pageHeader();
            auto& qr = cabecalho.addPicture(QStringLiteral("ImagemQR"), QRectF(170, 1, 18, 18));
            qr.image = quadroQR();
            LNota = &cabecalho.addLabel(QStringLiteral("LNota"), QRectF(150, 19, 40, 3), QString(), reportFont(6),
                                        Qt::AlignRight | Qt::AlignTop);
        }
    }

    void preencheTextos(const QVariantMap&) override
    {
        const fw::data::ClientDataset& row = *cdsDados;
        const bool temLinha = !row.isEmpty();
        for (int n = 1; n <= 5; ++n)
            Descricoes[n - 1]->text = temLinha ? row.field(QStringLiteral("DESCRICAO%1").arg(n)).asString() : QString();
        // The net of what the taker withholds; negative when the withheld sums exceed the total.
        const auto v = [&](const char* c) { return temLinha ? row.field(QLatin1String(c)).asDecimal() : fw::Decimal(); };
        const bool retido = temLinha && row.field(QStringLiteral("RETIDO")).asString() == QLatin1String("S");
        LRetido->enabled = retido;
        const fw::Decimal liquido =
            retido ? v("N_TOTALNOTA") - (v("N_VALORFINAL") + v("N_IRRF") + v("N_INSS")) : v("N_TOTALNOTA");
        LLiquido->text = fw::ptbr::formatNumber(liquido, 2);
        if (LNota)
            LNota->text = QStringLiteral("Nota : ") +
                          (temLinha ? row.field(QStringLiteral("IDNOTA")).asString() + row.field(QStringLiteral("ANO")).asString()
                                    : QString());
    }

    fw::report::RichText* Descricoes[5] = {};
    fw::report::Label* LRetido = nullptr;
    fw::report::Label* LLiquido = nullptr;
    fw::report::Label* LNota = nullptr;

private:
    void parte(Band& b, qreal y, const QString& titulo, const QString& quem)
    {
        addTitulo(b, y, titulo, 9);
        const auto c = [&](const char* nome) { return QLatin1String(nome) + QStringLiteral("_") + quem; };
        addCampo(b, 0, y + 6, QStringLiteral("Nome / Razão :"), 24, quem, 110);
        addCampo(b, 140, y + 6, QStringLiteral("Fone :"), 12, c("TELEFONE"), 38);
        addCampo(b, 0, y + 11, QStringLiteral("Endereço :"), 18, c("ENDERECO"), 100);
        addCampo(b, 120, y + 11, QStringLiteral("Município :"), 18, c("CIDADE"), 36);
        addCampo(b, 176, y + 11, QStringLiteral("UF :"), 7, c("UF"), 7);
        addCampo(b, 0, y + 16, QStringLiteral("CPF :"), 9, c("CPF"), 30);
        addCampo(b, 40, y + 16, QStringLiteral("CNPJ :"), 10, c("CNPJ"), 34);
        addCampo(b, 86, y + 16, QStringLiteral("Código Contribuinte :"), 32, QStringLiteral("I_ID") + quem, 14, QStringLiteral("000000"));
        addCampo(b, 134, y + 16, QStringLiteral("Bairro :"), 13, c("BAIRRO"), 43);
    }

    // A fixed square pattern in the manner of a QR code, drawn once (the layout's own picture).
    static QImage quadroQR()
    {
        QImage imagem(21, 21, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                const bool canto = (x < 7 && y < 7) || (x > 13 && y < 7) || (x < 7 && y > 13);
                const bool marca = canto ? (x % 20 == 0 || y % 20 == 0 || x == 6 || y == 6 || x == 14 || y == 14 ||
                                            ((x % 14) >= 2 && (x % 14) <= 4 && (y % 14) >= 2 && (y % 14) <= 4))
                                         : ((x * 7 + y * 13) % 5 == 0);
                if (marca) imagem.setPixel(x, y, qRgb(0, 0, 0));
            }
        return imagem;
    }
};

}  // namespace

class TFrm_Documento3 : public DocumentoNota {
public:
    explicit TFrm_Documento3(QWidget* owner = nullptr) : DocumentoNota(owner, false) {}
};
FISCORA_REGISTER_DOCUMENT(TFrm_Documento3)

// Client 24's layout: the invoice number under a QR picture at the top right of the header.
class TFrm_Documento30 : public DocumentoNota {
public:
    explicit TFrm_Documento30(QWidget* owner = nullptr) : DocumentoNota(owner, true) {}
};
FISCORA_REGISTER_DOCUMENT(TFrm_Documento30)
