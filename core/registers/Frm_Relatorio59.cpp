#include "core/reports/ListReport.h"

// The signatories list ("Relatório das Assinaturas"): per signatory its name line, then ten document flags
// in two lines of five.
class TFrm_Relatorio59 : public core::ListReport {
public:
    explicit TFrm_Relatorio59(QWidget* owner = nullptr) : ListReport(owner)
    {
        setQuery(QStringLiteral("SELECT IDASSINATURA, NOME, FUNCAO, REGISTRO, D_CADASTRO, OFICIO, DECLARACAO, ITBI, "
                                "HABITESE, NOTAFISCAL, TLF, TAXI, ALVARA_CONSTRUCAO, CERTIDAO, TAXACEMITERIO "
                                "FROM ASSINATURAS ORDER BY NOME"));
        addColumn(QStringLiteral("Código"), QStringLiteral("IDASSINATURA"), 60, Qt::AlignHCenter);
        addColumn(QStringLiteral("Nome"), QStringLiteral("NOME"), 289);
        // A function or registration longer than its column wraps, smaller, into the room left above the flags.
        constexpr int kAteAsMarcas = 17;
        addColumn(QStringLiteral("Função"), QStringLiteral("FUNCAO"), 120, Qt::AlignHCenter).rect.setHeight(mm(kAteAsMarcas));
        addColumn(QStringLiteral("Registro"), QStringLiteral("REGISTRO"), 120, Qt::AlignHCenter).rect.setHeight(mm(kAteAsMarcas));
        const std::pair<const char*, const char*> flags[2][5] = {
            {{"Ofício : ", "OFICIO"}, {"Declaração : ", "DECLARACAO"}, {"ITBI : ", "ITBI"}, {"Habitese : ", "HABITESE"},
             {"Nota Fiscal : ", "NOTAFISCAL"}},
            {{"TLF : ", "TLF"}, {"Táxi : ", "TAXI"}, {"Alvará : ", "ALVARA_CONSTRUCAO"}, {"Certidão : ", "CERTIDAO"},
             {"Taxa Cemitério : ", "TAXACEMITERIO"}}};
        for (int line = 0; line < 2; ++line) {
            const int top = 19 + 18 * line;
            for (int i = 0; i < 5; ++i) {
                const auto& [caption, field] = flags[line][i];
                const int left = 8 + 200 * i;
                addDetailLabel(QStringLiteral("Rotulo_") + QLatin1String(field), QString::fromUtf8(caption), left, top, 96,
                               Qt::AlignRight);
                addColumnAt(QString(), QString::fromLatin1(field), left + 100, top, 100);
            }
        }
        setDetailHeight(56);
    }
};

FISCORA_REGISTER_LIST_REPORT(TFrm_Relatorio59)
