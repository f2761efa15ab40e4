#include "documents/ImpressosDocumentos.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/reports/ListReport.h"
#include "core/reports/ReportParts.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace documents {

using fw::report::Band;
using fw::report::reportFont;

namespace {

const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignTop;

QFont courier(qreal pontos)
{
    QFont f(QStringLiteral("Courier New"), 1, QFont::Bold);
    f.setPointSizeF(pontos);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

// "Caption" in bold and the stored row's field beside it, 8 pt.
void campo(Band& b, qreal xRotulo, const QString& rotulo, qreal xCampo, const QString& nome, const QString& formato = {})
{
    b.addLabel(QStringLiteral("Rotulo_") + nome, QRectF(xRotulo, 20.1, xCampo - xRotulo, 4), rotulo, reportFont(8, true));
    b.addField(nome, QRectF(xCampo, 20.1, 25, 4), nome, reportFont(8), Qt::AlignLeft | Qt::AlignTop, formato);
}

// One row of a statement with bound values; empty when there is none.
QSqlRecord linha(const QString& sql, const QVariant& valor)
{
    fw::data::Cursor q = core::parts::conexao()->prepareStatement(sql);
    q.addBindValue(valor);
    q.run();
    return q.next() ? q.record() : QSqlRecord();
}

QString texto(const QSqlRecord& r, const char* coluna) { return r.value(QLatin1String(coluna)).toString().trimmed(); }

}  // namespace

DocumentoOficial::DocumentoOficial(QWidget* owner, const EspecieDocumento& e) : DocumentReport(owner), especie_(e)
{
    const QString& k = e.Chave;
    const QString destinatario = e.Destinatario ? QStringLiteral("A.DESTINO_EXMO, A.DESTINO_FUNCAO, A.DESTINO_NOME, ") : QString();
    setQuery(QStringLiteral("SELECT A.%2, A.ANO, A.D_EMISSAO, A.I_IDCONTRIBUINTE, A.%3, %4A.DIGITADO, A.ALTERADO, "
                            "B.CPF, B.CNPJ, B.ENDERECO, B.COMPLEMENTO, B.BAIRRO, B.CEP, B.CIDADE, B.UF "
                            "FROM %1 A LEFT JOIN CONTRIBUINTES B ON B.I_IDCONTRIBUINTE = A.I_IDCONTRIBUINTE WHERE A.%2 = :UM")
                 .arg(e.Tabela, k, e.ColunaTexto, destinatario));
    const bool oficio = e.Destinatario, requerimento = e.ExigeContribuinte;
    if (!requerimento)
        setAssinaturaNaData(oficio ? core::DocumentoAssinado::Oficio : core::DocumentoAssinado::Declaracao,
                            QStringLiteral("D_EMISSAO"));

    Band& b = corpo();
    b.height = 240.0;
    b.addHorizontalLine(QStringLiteral("Linha"), 0, 0, 189.2);
    QString titulo;
    for (const QChar c : e.Nome.toUpper()) titulo += (titulo.isEmpty() ? QString() : QStringLiteral(" ")) + c;
    addTitulo(b, oficio ? 4.0 : 4.8, titulo, 15);

    if (oficio) {
        LOficio = &b.addLabel(QStringLiteral("LOficio"), QRectF(2.7, 14.0, 186.0, 4), {}, reportFont(8, true));
    } else if (requerimento) {
        campo(b, 32.8, QStringLiteral("Requerimento :"), 56.4, k);
        campo(b, 88.4, QStringLiteral("Ano :"), 96.8, QStringLiteral("ANO"));
        campo(b, 119.6, QStringLiteral("Emissão :"), 134.4, QStringLiteral("D_EMISSAO"), QStringLiteral("dd/MM/yyyy"));
    } else {
        campo(b, 38.1, QStringLiteral("Declaração :"), 56.1, k);
        campo(b, 84.7, QStringLiteral("Ano :"), 92.9, QStringLiteral("ANO"));
        campo(b, 114.3, QStringLiteral("Emissão :"), 129.1, QStringLiteral("D_EMISSAO"), QStringLiteral("dd/MM/yyyy"));
    }

    if (oficio) {
        LTratamento1 = &b.addLabel(QStringLiteral("LTratamento1"), QRectF(2.7, 30.2, 184.7, 4), {}, reportFont(8, true));
        LTratamento2 = &b.addLabel(QStringLiteral("LTratamento2"), QRectF(2.7, 36.5, 184.7, 4), {}, reportFont(8, true));
        LTratamento3 = &b.addLabel(QStringLiteral("LTratamento3"), QRectF(2.7, 42.9, 184.7, 4), {}, reportFont(8, true));
        b.addShape(QStringLiteral("QuadroTexto"), QRectF(1.3, 55.0, 187.3, 101.9));
        QRRichText << &addTexto(b, QStringLiteral("QRRichText1"), QRectF(4.2, 57.2, 178.1, 95.5), {});
    } else {
        b.addShape(QStringLiteral("QuadroTexto"), QRectF(1.3, 31.8, 187.3, 125.2));
        if (requerimento) {
            for (int i = 0; i < 4; ++i)
                QRRichText << &addTexto(b, QStringLiteral("QRRichText%1").arg(i + 1), QRectF(4.2, 36.0 + 14.8 * i, 178.1, 13.0), {});
            QRRichText << &addTexto(b, QStringLiteral("QRRichText5"), QRectF(4.2, 95.3, 178.1, 59.5), {});
        } else {
            QRRichText << &addTexto(b, QStringLiteral("QRRichText1"), QRectF(4.2, 36.0, 178.1, 118.8), {});
        }
    }
    for (fw::report::RichText* t : QRRichText) t->font = courier(requerimento && t != QRRichText.last() ? 10 : 12);

    b.addShape(QStringLiteral("QuadroAssinatura"), QRectF(1.3, 156.6, 187.3, 82.8));
    LDataExtenso = &b.addLabel(QStringLiteral("LDataExtenso"), oficio ? QRectF(2.7, 21.2, 184.7, 4) : QRectF(2.7, 166.7, 184.7, 4), {},
                               reportFont(8, true), oficio ? Qt::AlignRight | Qt::AlignTop : kCentro);
    if (oficio)
        b.addLabel(QStringLiteral("LAtenciosamente"), QRectF(2.7, 170.9, 184.7, 4), QStringLiteral("Atenciosamente,"),
                   reportFont(8, true), kCentro);
    if (requerimento) {
        b.addLabel(QStringLiteral("LNestesTermos"), QRectF(2.7, 177.3, 184.7, 4), QStringLiteral("Nestes Termos,"), reportFont(8, true), kCentro);
        b.addLabel(QStringLiteral("LPedeDeferimento"), QRectF(2.7, 183.6, 184.7, 4), QStringLiteral("Pede Deferimento"),
                   reportFont(8, true), kCentro);
        b.addHorizontalLine(QStringLiteral("LinhaAssinatura"), 35.5, 199.0, 119.1);
        LContribuinte = &b.addLabel(QStringLiteral("LContribuinte"), QRectF(2.7, 200.3, 184.7, 4), {}, reportFont(8, true), kCentro);
        LCPF_CNPJ = &b.addLabel(QStringLiteral("LCPF_CNPJ"), QRectF(2.7, 205.1, 184.7, 4), {}, reportFont(8, true), kCentro);
        b.addLabel(QStringLiteral("LDeferido"), QRectF(2.7, 232.6, 103.5, 5),
                   QStringLiteral("Deferido em :  ____________/ ____________/ ____________"), reportFont(10, true), kCentro);
    } else {
        addSignatario(b, 199.0, 35.5, 119.1, core::LocalAssinatura::Unico, 8);
    }
}

void DocumentoOficial::preencheTextos(const QVariantMap& p)
{
    const QDate emissao = p.value(QStringLiteral("D_EMISSAO")).toDate();
    LDataExtenso->text = emissao.isValid() ? core::DataPorExtenso(core::CidadePrefeitura, emissao) : QString();
    QRRichText.last()->text = p.value(QStringLiteral("B_TEXTO")).toString();
    if (LOficio) {
        LOficio->text = QStringLiteral("Ofício nº ") + p.value(especie_.Chave).toString() + QStringLiteral("/") +
                        p.value(QStringLiteral("ANO")).toString();
        LTratamento1->text = p.value(QStringLiteral("DESTINO_EXMO")).toString();
        LTratamento2->text = p.value(QStringLiteral("DESTINO_FUNCAO")).toString();
        LTratamento3->text = p.value(QStringLiteral("DESTINO_NOME")).toString();
    }
    if (LContribuinte) preencheRequerente(p);
}

// The requester's lines, for the taxpayer on the form's row, and the request addressed to the head of the
// organisation.
void DocumentoOficial::preencheRequerente(const QVariantMap& p)
{
    const QSqlRecord c = linha(QStringLiteral("SELECT CONTRIBUINTE, TIPO, CPF, CNPJ, ENDERECO, BAIRRO, CIDADE, UF FROM CONTRIBUINTES "
                                              "WHERE I_IDCONTRIBUINTE = ?"),
                               p.value(QStringLiteral("I_IDCONTRIBUINTE")));
    const QString nome = texto(c, "CONTRIBUINTE");
    const bool juridica = texto(c, "TIPO") == QStringLiteral("J");
    LContribuinte->text = nome;
    LCPF_CNPJ->text = texto(c, juridica ? "CNPJ" : "CPF");
    QRRichText[0]->text = nome + (juridica ? QStringLiteral("  CNPJ : ") : QStringLiteral("  Portador(a) do CPF : ")) + LCPF_CNPJ->text;
    QRRichText[1]->text = QStringLiteral("Endereço : ") + texto(c, "ENDERECO");
    QRRichText[2]->text = QStringLiteral("Bairro : ") + texto(c, "BAIRRO") + QStringLiteral("  Município : ") + texto(c, "CIDADE") +
                          QStringLiteral("  UF : ") + texto(c, "UF");
    const QSqlRecord o = linha(QStringLiteral("SELECT GESTOR, TRATAMENTO, MUNICIPIO, UF, EXCELENCIA FROM ORGAO WHERE CNPJ = ?"),
                               core::CNPJPrefeitura);
    QRRichText[3]->text = QStringLiteral("Vem requerer de Vossa Excelência ") + texto(o, "TRATAMENTO") + QStringLiteral(" de ") +
                          texto(o, "MUNICIPIO") + QStringLiteral("-") + texto(o, "UF") + QStringLiteral(" ") + texto(o, "EXCELENCIA") +
                          QStringLiteral(" ") + texto(o, "GESTOR") + QStringLiteral(" : ");
}

}  // namespace documents

class TFrm_Documento14 : public documents::DocumentoOficial {
public:
    explicit TFrm_Documento14(QWidget* owner = nullptr) : DocumentoOficial(owner, documents::Declaracao) {}
};

class TFrm_Documento15 : public documents::DocumentoOficial {
public:
    explicit TFrm_Documento15(QWidget* owner = nullptr) : DocumentoOficial(owner, documents::Oficio) {}
};

class TFrm_Documento13 : public documents::DocumentoOficial {
public:
    explicit TFrm_Documento13(QWidget* owner = nullptr) : DocumentoOficial(owner, documents::Requerimento) {}
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento14)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento15)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento13)

// The lists of the three kinds: number, year and date of issue.

class TFrm_Relatorio63 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio63(QWidget* owner = nullptr)
        : ListaEmissoes(owner, documents::Declaracao.Tabela, documents::Declaracao.Chave, documents::Declaracao.Nome) {}
};

class TFrm_Relatorio64 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio64(QWidget* owner = nullptr)
        : ListaEmissoes(owner, documents::Oficio.Tabela, documents::Oficio.Chave, documents::Oficio.Nome) {}
};

class TFrm_Relatorio65 : public core::ListaEmissoes {
public:
    explicit TFrm_Relatorio65(QWidget* owner = nullptr)
        : ListaEmissoes(owner, documents::Requerimento.Tabela, documents::Requerimento.Chave, documents::Requerimento.Nome) {}
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio63)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio64)
FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio65)
