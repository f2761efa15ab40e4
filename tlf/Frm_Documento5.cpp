#include "core/reports/DocumentReport.h"
#include "tlf/ConsultaDocumentoTLF.h"

using namespace tlf;

// The operating licence ("Alvará de Licença para Localização e Funcionamento") of a TLF charge.
class TFrm_Documento5 : public core::DocumentReport {
public:
    explicit TFrm_Documento5(QWidget* owner = nullptr) : DocumentReport(owner)
    {
        setQuery(kColunasDocumento + kJuncoesDocumento + kSelecaoDocumento);
        setAssinatura(core::DocumentoAssinado::TLF, QStringLiteral("D_EMISSAO"));
        setMarcaDagua(true);
        fw::report::Band& b = corpo();
        b.height = 200;
        addTitulo(b, 4, QStringLiteral("A L V A R Á   D E   L I C E N Ç A   P A R A   L O C A L I Z A Ç Ã O   E   F U N C I O N A M E N T O"), 10);
        addCampo(b, 0, 20, QStringLiteral("Inscrição TLF :"), 27, QStringLiteral("IDINSCRICAO"), 15);
        addCampo(b, 44, 20, QStringLiteral("Documento :"), 21, QStringLiteral("PARCELA"), 8);
        addCampo(b, 75, 20, QStringLiteral("Ano :"), 10, QStringLiteral("ANO"), 12);
        addCampo(b, 99, 20, QStringLiteral("Emissão :"), 17, QStringLiteral("D_EMISSAO"), 20, QStringLiteral("dd/MM/yyyy"));
        addCampo(b, 138, 20, QStringLiteral("Validade :"), 18, QStringLiteral("D_VALIDADE"), 32, QStringLiteral("dd/MM/yyyy"));
        b.addLabel(QStringLiteral("LExibicao"), QRectF(0, 30, 190, 5), QStringLiteral("Fica obrigatória  a exibição desta licença em lugar visível."),
                   fw::report::reportFont(9, false, true), Qt::AlignHCenter | Qt::AlignTop);
        addCampo(b, 0, 44, QStringLiteral("Contribuinte ...:"), 30, QStringLiteral("I_IDCONTRIBUINTE"), 15);
        b.addField(QStringLiteral("CONTRIBUINTE"), QRectF(46, 44, 144, 5), QStringLiteral("CONTRIBUINTE"), fw::report::reportFont(9, true));
        addCampo(b, 0, 52, QStringLiteral("Nome Fantasia :"), 30, QStringLiteral("NOME_FANTASIA"), 160);
        addCampo(b, 0, 60, QStringLiteral("Endereço :"), 30, QStringLiteral("ENDERECO"), 95);
        addCampo(b, 126, 60, QStringLiteral("Bairro :"), 15, QStringLiteral("BAIRRO"), 49);
        addCampo(b, 0, 68, QStringLiteral("Município :"), 30, QStringLiteral("CIDADE"), 95);
        addCampo(b, 126, 68, QStringLiteral("UF :"), 15, QStringLiteral("UF"), 20);
        addCampo(b, 0, 76, QStringLiteral("Inscrição TLF :"), 30, QStringLiteral("IDINSCRICAO"), 20).name = QStringLiteral("IDINSCRICAO2");
        addCampo(b, 52, 76, QStringLiteral("Inscrição Comercial :"), 37, QStringLiteral("NIVEL1"), 30);
        addCampo(b, 120, 76, QStringLiteral("Inscrição Municipal :"), 36, QStringLiteral("INSCRICAO_MUNICIPAL"), 34);
        b.addLabel(QStringLiteral("Rotulo_TIPOATIVIDADE"), QRectF(0, 84, 45, 5), QStringLiteral("Tipo de Estabelecimento :"),
                   fw::report::reportFont(9, true));
        b.addShape({}, QRectF(45, 84, 145, 26));
        fw::report::Memo& tipo = b.addMemo(QStringLiteral("TIPOATIVIDADE"), QRectF(46, 85, 143, 24), {}, fw::report::reportFont(9));
        tipo.field = QStringLiteral("TIPOATIVIDADE");
        addCampo(b, 0, 114, QStringLiteral("Início das Atividades :"), 40, QStringLiteral("D_INICIOATIVIDADES"), 22, QStringLiteral("dd/MM/yyyy"));
        addCampo(b, 64, 114, QStringLiteral("CPF :"), 10, QStringLiteral("CPF"), 40);
        addCampo(b, 116, 114, QStringLiteral("CNPJ :"), 12, QStringLiteral("CNPJ"), 62);
        addCampo(b, 0, 122, QStringLiteral("Código do Imóvel :"), 33, QStringLiteral("IDIMOVEL"), 40);
        b.addHorizontalLine({}, 0, 165, 80);
        b.addLabel(QStringLiteral("LContribuinte"), QRectF(0, 165.5, 80, 5), QStringLiteral("Contribuinte"), fw::report::reportFont(9),
                   Qt::AlignHCenter | Qt::AlignTop);
        addSignatario(b, 165);
    }
};

FISCORA_REGISTER_DOCUMENT(TFrm_Documento5)

