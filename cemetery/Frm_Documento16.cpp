#include "core/Globals.h"
#include "core/reports/DocumentReport.h"
#include "core/reports/ReportParts.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include <QSqlError>
#include <QSqlQuery>

// The licence to build a vault on the lot of a sale (UM = IDLOTE, DOIS = DOCUMENTO, TRES = ANO), paid or not:
// the lot and its owner, the organisation's grant in one justified paragraph, the two signatories flagged for
// lot sales on the issue date and the owner's line.
class TFrm_Documento16 : public core::DocumentReport {
public:
    explicit TFrm_Documento16(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.*, B.IDCEMITERIO, B.ISENTO, B.N_AREALOTE, B.I_IDCONTRIBUINTE, C.CEMITERIO, D.CONTRIBUINTE, D.CPF, "
            "D.CNPJ, D.ENDERECO, D.COMPLEMENTO, D.BAIRRO, D.CEP, D.CIDADE, D.UF FROM LOTESVENDAS A "
            "LEFT JOIN LOTES B ON A.IDLOTE = B.IDLOTE "
            "LEFT JOIN CEMITERIOS C ON B.IDCEMITERIO = C.IDCEMITERIO "
            "LEFT JOIN CONTRIBUINTES D ON B.I_IDCONTRIBUINTE = D.I_IDCONTRIBUINTE "
            "WHERE A.IDLOTE = :UM AND A.DOCUMENTO = :DOIS AND A.ANO = :TRES"));
        setAssinatura(core::DocumentoAssinado::LotesVendas, QStringLiteral("D_EMISSAO"));
        const auto t = [](const char* s) { return QString::fromUtf8(s); };
        fw::report::Band& b = corpo();
        b.height = 232;
        addTitulo(b, 4, t("A L V A R Á   D E   L I C E N Ç A"), 14);

        addCampo(b, 2, 18, t("Lote :"), 11, QStringLiteral("IDLOTE"), 24);
        addCampo(b, 39, 18, t("Documento :"), 21, QStringLiteral("DOCUMENTO"), 15);
        addCampo(b, 77, 18, t("Ano :"), 10, QStringLiteral("ANO"), 10);
        addCampo(b, 99, 18, t("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 22, QStringLiteral("dd/MM/yyyy"));
        addCampo(b, 140, 18, t("Requerimento :"), 26, QStringLiteral("ANO"), 15).name = QStringLiteral("REQUERIMENTO");

        b.addShape(QStringLiteral("QuadroProprietario"), QRectF(0, 26, 190, 30));
        addCampo(b, 2, 28, t("Proprietário :"), 26, QStringLiteral("CONTRIBUINTE"), 160);
        addCampo(b, 2, 35, t("CPF :"), 11, QStringLiteral("CPF"), 50);
        addCampo(b, 95, 35, t("CNPJ :"), 12, QStringLiteral("CNPJ"), 60);
        addCampo(b, 2, 42, t("Endereço :"), 20, QStringLiteral("ENDERECO"), 166);
        addCampo(b, 2, 49, t("Bairro :"), 15, QStringLiteral("BAIRRO"), 60);
        addCampo(b, 80, 49, t("Cidade :"), 15, QStringLiteral("CIDADE"), 70);
        addCampo(b, 168, 49, t("UF :"), 9, QStringLiteral("UF"), 10);

        b.addShape(QStringLiteral("QuadroLote"), QRectF(0, 58, 190, 9));
        addCampo(b, 2, 60, t("Cemitério :"), 20, QStringLiteral("CEMITERIO"), 100);
        addCampo(b, 130, 60, t("Área Ocupada :"), 27, QStringLiteral("N_AREALOTE"), 30, QStringLiteral("###,###,##0.00"));

        // The grant: what does not fit the box is not printed.
        b.addShape(QStringLiteral("QuadroTexto"), QRectF(0, 69, 190, 60));
        QRRichText1 = &addTexto(b, QStringLiteral("QRRichText1"), QRectF(2, 71, 186, 56), {});
        QFont courier(QStringLiteral("Courier New"), 12, QFont::Bold);
        courier.setStyleHint(QFont::TypeWriter);
        QRRichText1->font = courier;

        addSignatario(b, 160, 100, 90, core::LocalAssinatura::Acima);
        b.addHorizontalLine(QStringLiteral("LinhaContribuinte"), 0, 200, 80);
        b.addLabel(QStringLiteral("LContribuinte"), QRectF(0, 200.5, 80, 5), QStringLiteral("Contribuinte"),
                   fw::report::reportFont(9), Qt::AlignHCenter | Qt::AlignTop);
        addSignatario(b, 200, 100, 90, core::LocalAssinatura::Abaixo);
    }

    fw::report::RichText* QRRichText1;

    // The organisation's name and state, and its head with the form of address, first letter in lower case.
    void preencheTextos(const QVariantMap&) override
    {
        fw::data::Cursor q =
            core::parts::conexao()->prepareStatement(QStringLiteral("SELECT TRATAMENTO, GESTOR FROM ORGAO WHERE CNPJ = ?"));
        q.addBindValue(core::CNPJPrefeitura);
        q.run();
        QString tratamento, gestor;
        if (q.next()) {
            tratamento = q.value(0).toString();
            gestor = q.value(1).toString();
        }
        // "através d" + "o" + " " + " Prefeito": the blank after the first letter stays, as the licence has always read.
        QRRichText1->text = QString::fromUtf8("        Conforme solicitação feita no requerimento acima citado à ") +
                            core::NomePrefeitura + QStringLiteral(" - ") + core::UFPrefeitura + QString::fromUtf8(", através d") +
                            tratamento.left(1).toLower() + QStringLiteral(" ") + tratamento.mid(1, 100) + QStringLiteral(" ") + gestor +
                            QString::fromUtf8(", resolve conceder licença de construção de um carneiro, nesta cidade no "
                                              "cemitério, área ocupada e proprietário identificados neste alvará.");
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento16)
