#pragma once
#include "core/registers/AssinaturaDocumento.h"
#include <QString>

// The permit and habite-se charges are one design: a kind says only what differs, and its module and form
// (ModuloAlvara, FormularioAlvara) read the rest from here.
namespace permits {

// How the document lays out the property's address: one line ending with the district; the street, then the
// taxpayer's complement with the district (habite-se); or street, complement and district on three lines.
enum class EnderecoDocumento { UmaLinha, ComComplemento, TresLinhas };

struct EspecieAlvara {
    // The charge row.
    QString Tabela;               // "ALVARADEMOLICAO"
    QString Chave;                // its number, six digits, key with ANO: "IDALVARA" or "IDHABITESE"
    QString CodigoTributo;        // two digits inside the document key: "22"
    const QString* Receita;       // the configured revenue account given to a new row (read when the row starts)
    QString TipoAlvara;           // TIPOALVARA of a new row
    QString Especificacoes;       // ESPECIFICACOES of a new row
    QString DescricaoPix;         // the tribute's name in the PIX request
    int AnosValidade = 0;         // D_VALIDADE of a new row so many years from today (client 10: one more); 0: none

    // The form.
    QString Titulo;               // window title
    QString TituloChave = QStringLiteral("Registro");  // the number's title in the simple search
    QString RotuloNumero = QStringLiteral("Código");   // the number's label on the record page
    int LarguraEmissao = 100;     // width of the issue date in the simple search
    bool GradeAntesDaProcura = false;  // the simple-search grid comes before the search box in tab order
    QString ItemDocumento;        // the document's item of the form's popup menu: name and caption
    QString LegendaDocumento;
    QString NomeValor = QStringLiteral("C100");  // the value control
    bool Validade = false;        // the validity date C22 "Data de Validade"
    bool AceitaFinalZero = false; // the save refuses only a final below 0, not one of 0
    bool BoletoSICAP = false;     // the slip is TFrm_Boleto_SICAP where UsaBoletoSICAP is set
    QString Boleto;               // class names of the slip and the document the popup prints
    QString Documento;

    // The slip (BoletoAlvara).
    QString TituloBoleto;         // "DAM Alvará de Demolição"; " - Dívida Ativa" is added for a row of another year
    QString RotuloValor = QStringLiteral("Valor Alvará :");
    QString ParcelaBoleto = QStringLiteral("00");  // the instalment box
    QString FormatoContribuinte;  // the taxpayer code: "000000" for six digits, empty as stored

    // The document (DocumentoAlvara).
    QString TituloDocumento;      // empty: the row's TIPOALVARA
    core::DocumentoAssinado Assinatura = core::DocumentoAssinado::AlvaraOutros;  // whose flag column signs it
    EnderecoDocumento Endereco = EnderecoDocumento::UmaLinha;
    bool VirgulaAntesDoNumero = true;  // "street, number"; false: the street and the number side by side
    bool MarcaDagua = false;      // the page overlay over the document
    bool CondicoesDaObra = false; // a second box under the specifications: the work's conditions (client 11)
};

extern const EspecieAlvara AlvaraDemolicao;
extern const EspecieAlvara AlvaraLoteamento;
extern const EspecieAlvara AlvaraOutros;
extern const EspecieAlvara Habitese;
extern const EspecieAlvara AlvaraConstrucao;
extern const EspecieAlvara AlvaraReforma;
extern const EspecieAlvara AlvaraDesmembramento;

}  // namespace permits
