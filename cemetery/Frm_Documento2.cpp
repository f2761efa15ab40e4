#include "core/reports/DocumentReport.h"

// The burial guide of a guide row (UM = IDLOTE, DOIS = DOCUMENTO, TRES = ANO), paid or not: the lot, its owner,
// the declarant and the deceased, signed by the clerk flagged for burial guides on the issue date.
class TFrm_Documento2 : public core::DocumentReport {
public:
    explicit TFrm_Documento2(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(QStringLiteral(
            "SELECT A.*, C.CONTRIBUINTE, C.CPF, C.CNPJ, D.CEMITERIO FROM LOTESGUIAS A "
            "LEFT JOIN LOTES B ON A.IDLOTE = B.IDLOTE "
            "LEFT JOIN CONTRIBUINTES C ON B.I_IDCONTRIBUINTE = C.I_IDCONTRIBUINTE "
            "LEFT JOIN CEMITERIOS D ON B.IDCEMITERIO = D.IDCEMITERIO "
            "WHERE A.IDLOTE = :UM AND A.DOCUMENTO = :DOIS AND A.ANO = :TRES"));
        setAssinatura(core::DocumentoAssinado::GuiaSepultamento, QStringLiteral("D_EMISSAO"));
        using fw::report::reportFont;
        fw::report::Band& b = corpo();
        addTitulo(b, 4, QString::fromUtf8("G U I A  D E  S E P U L T A M E N T O"), 14);
        struct Par {
            qreal x;
            const char* rotulo;
            qreal larguraRotulo;
            const char* campo;
            qreal larguraCampo;
            qreal altura = 5;
        };
        // Place and cause of death hold up to 500 characters: boxes of several lines, where a long text wraps.
        constexpr qreal kTextoLongo = 12;
        // One line of label and value pairs each.
        const QList<QList<Par>> linhas{
            {{0, "Lote :", 22, "IDLOTE", 28}, {52, "Documento :", 22, "DOCUMENTO", 18}, {94, "Ano :", 10, "ANO", 12},
             {120, "Emissão :", 18, "D_EMISSAO", 30}},
            {{0, "Proprietário :", 28, "CONTRIBUINTE", 82}, {112, "CPF :", 10, "CPF", 28}, {152, "CNPJ :", 11, "CNPJ", 27}},
            {{0, "Declarante :", 28, "DECLARANTE", 100}, {130, "CPF :", 10, "DECLARANTE_CPF", 50}},
            {{0, "Cemitério :", 28, "CEMITERIO", 162}},
            {{0, "Falecido :", 28, "FALECIDO", 92}, {122, "Sexo :", 12, "FALECIDO_SEXO", 8}, {144, "Idade :", 13, "FALECIDO_IDADE", 33}},
            {{0, "Naturalidade :", 28, "FALECIDO_NATURALIDADE", 92}, {122, "Dt. Nascimento :", 30, "D_FALECIDO_NASC", 38}},
            {{0, "Pai :", 28, "FALECIDO_PAI", 162}},
            {{0, "Mãe :", 28, "FALECIDO_MAE", 162}},
            {{0, "Residia :", 28, "FALECIDO_ENDERECO", 92}, {122, "Bairro :", 16, "FALECIDO_BAIRRO", 52}},
            {{0, "Cidade :", 28, "FALECIDO_CIDADE", 92}, {122, "UF :", 10, "FALECIDO_UF", 10}},
            {{0, "Dt. Óbito :", 28, "D_FALECIDO_OBITO", 40}, {72, "Hora Óbito :", 24, "T_FALECIDO_HORA", 30}},
            {{0, "Local Óbito :", 28, "FALECIDO_LOCAL", 162, kTextoLongo}},
            {{0, "Causa da Morte :", 30, "FALECIDO_CAUSA_MORTE", 160, kTextoLongo}},
            {{0, "Atestado Assinado por :", 42, "FALECIDO_ATESTADO", 148}}};
        qreal y = 16;
        for (const QList<Par>& linha : linhas) {
            // 2 mm in from the page frame on both sides.
            qreal altura = 5;
            for (const Par& p : linha) {
                addCampo(b, p.x + 2, y, QString::fromUtf8(p.rotulo), p.larguraRotulo, QLatin1String(p.campo),
                         std::min(p.larguraCampo, 186 - p.x - p.larguraRotulo))
                    .rect.setHeight(p.altura);
                altura = std::max(altura, p.altura);
            }
            y += altura + 2;
        }
        addSignatario(b, y + 20, 50, 90, core::LocalAssinatura::Unico);
        b.addLabel(QStringLiteral("LAssinatura"), QRectF(50, y + 34, 90, 5),
                   QString::fromUtf8("Assinatura do Funcionário Responsável"), reportFont(9), Qt::AlignHCenter | Qt::AlignTop);
        b.height = y + 40;
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento2)
