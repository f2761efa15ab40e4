#include "core/Relogio.h"
#include "core/Globals.h"
#include "core/Rotinas.h"
#include "core/reports/DocumentReport.h"
#include "tlf/ConsultaDocumentoTLF.h"

using namespace tlf;

// The municipal inscription document of a TLF charge's inscription, with its secondary and informed activities.
class TFrm_Documento22 : public core::DocumentReport {
public:
    explicit TFrm_Documento22(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(kColunasDocumento + QStringLiteral(", C.CEP, C.COMPLEMENTO, F.DESCRICAO") + kJuncoesDocumento +
                 QStringLiteral(" LEFT JOIN CALCULO_TLF F ON B.NIVEL1 = F.ITEM AND :TRES = F.ANO") + kSelecaoDocumento);
        setAssinatura(core::DocumentoAssinado::TLF, QStringLiteral("D_EMISSAO"));
        setMarcaDagua(true);
        using fw::report::reportFont;
        fw::report::Band& b = corpo();
        b.height = 84;
        addTitulo(b, 4, QStringLiteral("I N S C R I Ç Ã O    M U N I C I P A L"), 14);
        // Present on the design but not printed.
        for (auto* e : {&addCampo(b, 0, 14, QStringLiteral("Documento :"), 21, QStringLiteral("PARCELA"), 8),
                        &addCampo(b, 40, 14, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 12),
                        &addCampo(b, 70, 14, QStringLiteral("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 20),
                        &addCampo(b, 120, 14, QStringLiteral("Validade :"), 18, QStringLiteral("D_VALIDADE"), 20)}) {
            e->enabled = false;
            b.element(QStringLiteral("Rotulo_") + e->field)->enabled = false;
        }
        b.addLabel(QStringLiteral("LExibicao"), QRectF(0, 20, 190, 5), QStringLiteral("Fica obrigatória  a exibição desta licença em lugar visível."),
                   reportFont(9), Qt::AlignHCenter | Qt::AlignTop).enabled = false;
        addCampo(b, 0, 20, QStringLiteral("Inscrição TLF :"), 38, QStringLiteral("IDINSCRICAO"), 30);
        addCampo(b, 0, 27, QStringLiteral("Inscrição Municipal :"), 38, QStringLiteral("I_IDCONTRIBUINTE"), 30);
        addCampo(b, 0, 34, QStringLiteral("Nome Fantasia :"), 38, QStringLiteral("NOME_FANTASIA"), 152);
        addCampo(b, 0, 41, QStringLiteral("Razão Social :"), 38, QStringLiteral("CONTRIBUINTE"), 152);
        addCampo(b, 0, 48, QStringLiteral("C N P J :"), 38, QStringLiteral("CNPJ"), 60);
        addCampo(b, 0, 55, QStringLiteral("Município :"), 38, QStringLiteral("CIDADE"), 70);
        addCampo(b, 110, 55, QStringLiteral("C E P : "), 14, QStringLiteral("CEP"), 30);
        addCampo(b, 156, 55, QStringLiteral("UF : "), 10, QStringLiteral("UF"), 24);
        addCampo(b, 0, 62, QStringLiteral("Endereço : "), 38, QStringLiteral("ENDERECO"), 80);
        addCampo(b, 120, 62, QStringLiteral("Bairro : "), 16, QStringLiteral("BAIRRO"), 54);
        addCampo(b, 0, 69, QStringLiteral("Complemento : "), 38, QStringLiteral("COMPLEMENTO"), 152);
        addCampo(b, 0, 76, QStringLiteral("Atividade Principal :"), 38, QStringLiteral("NIVEL1"), 25);
        b.addField(QStringLiteral("DESCRICAO"), QRectF(64, 76, 126, 5), QStringLiteral("DESCRICAO"), reportFont(9));
        b.addLabel(QStringLiteral("LSecundarias"), QRectF(0, 83, 190, 5), QStringLiteral("Atividade(s) Secundária(s) : "), reportFont(9, true));
        b.height = 89;

        fw::report::Band& cnaes = addLista(QStringLiteral("CNAES"), QStringLiteral(
            "SELECT A.IDINSCRICAO, A.CNAE, A.DIGITADO, A.ALTERADO, C.DESCRICAO AS ATIVIDADE, C.N_VALOR AS N_ATIVIDADEVALOR "
            "FROM TLF_CNAES A LEFT JOIN TLF_INSCRICAO B ON A.IDINSCRICAO = B.IDINSCRICAO "
            "LEFT JOIN CALCULO_TLF C ON A.CNAE = C.ITEM AND :ANO = C.ANO WHERE A.IDINSCRICAO = :UM"));
        cnaes.addField(QStringLiteral("CNAE"), QRectF(4, 0.5, 30, 4.5), QStringLiteral("CNAE"), reportFont(8));
        cnaes.addWrappingText(QStringLiteral("ATIVIDADE"), QRectF(36, 0.5, 154, 4.5), {}, reportFont(8)).field = QStringLiteral("ATIVIDADE");
        fw::report::Band& informados = addLista(QStringLiteral("CNAESINF"), QStringLiteral(
            "SELECT A.IDINSCRICAO, A.CNAE, A.DESCRICAO FROM TLF_CNAESINF A WHERE A.IDINSCRICAO = :UM"));
        informados.addField(QStringLiteral("CNAE"), QRectF(4, 0.5, 30, 4.5), QStringLiteral("CNAE"), reportFont(8));
        informados.addWrappingText(QStringLiteral("DESCRICAO"), QRectF(36, 0.5, 154, 4.5), {}, reportFont(8)).field = QStringLiteral("DESCRICAO");

        fw::report::Band& f = fecho();
        f.height = 60;
        L_Data = &f.addLabel(QStringLiteral("L_Data"), QRectF(0, 8, 190, 5), {}, reportFont(9), Qt::AlignRight | Qt::AlignTop);
        f.addShape({}, QRectF(45, 22, 100, 20));
        addSignatario(f, 25, 50, 90, core::LocalAssinatura::Unico, 12);
        f.addLabel(QStringLiteral("LExposto"), QRectF(0, 48, 190, 5),
                   QStringLiteral("Esse documento deverá permanecer exposto em local visívil no estabelecimento empresarial."),
                   reportFont(9, true), Qt::AlignHCenter | Qt::AlignTop);
    }

    fw::report::Label* L_Data;

    // The place and date of issue: the caller's, or the city and today.
    void preencheTextos(const QVariantMap& parameters) override
    {
        L_Data->text = parameters.contains(QStringLiteral("L_Data"))
                           ? parameters.value(QStringLiteral("L_Data")).toString()
                           : core::DataPorExtensoComDia(core::CidadePrefeitura, core::Hoje());
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento22)
