#pragma once
#include "core/charges/AcoesCobranca.h"
#include "core/charges/DescritorCobranca.h"
#include "framework/forms/RecordForm.h"
#include <optional>

// The charges of the other fees, the fairs and the cemetery: one row of this table each. A row says how the
// module numbers and keys its rows, how the bank document is composed (tribute code, identification, Bradesco
// nosso número, Caixa route, PIX description) and which items its form's popup carries; ModuloTaxa and
// FormularioTaxa (core/charges/FormularioTaxa.h) read the rest from here. A new charge of these subsystems is a
// row below, its `extern`, and a module and form deriving from those two.
namespace core {

struct CobrancaTaxa {
    // The charge row.
    QString Tabela;                        // "OUTRASTAXAS"
    QList<fw::forms::KeyColumn> Chaves;    // opened with UM, DOIS, TRES in this order
    fw::forms::NewKeyRule Numero = fw::forms::NewKeyRule::MaxPlusOne;
    DescritorCobranca Documento;           // tribute code, identification, Bradesco tail, Caixa route, PIX text

    // The form.
    bool TaxaExpedienteNoNovo = true;      // "&Novo" puts the office fee in force into N_TEXPEDIENTE
    bool MultaEJuros = true;               // "Calcular Multa e Juros" in the popup
    std::optional<RemessaCobranca> Remessa;  // "Remessa do Banco Bradesco" of the row, with what it hands over
    QString Boleto;                        // class name of the DAM slip ("Boleto"), opened with the key columns
};

// The popup of a charge form of this table: "Boleto", the four releases, the fine where the row has it and the
// remittance where it has one; "Baixa Manual" and "Remover Baixa" on oiiiii3, oiii4 and oiiiii5.
MenuCobranca MenuDaCobranca(const CobrancaTaxa& cobranca);

// The state-step variants of the record forms of these subsystems (pages shown and kinds of control governed).
enum class VarianteQuadro {
    Completa,          // both search pages; edits, combo boxes and look-ups
    Memo,              // as Completa, memos too
    UmaPagina,         // the simple search only
    SemPagina,         // no search page (the charge lists of one inscription or lot)
    SoEdicao,          // edits and combo boxes alone, both pages
    SoEdicaoUmaPagina  // edits and combo boxes alone, the simple search only
};
// The form's settings with the variant's pages and governed kinds.
fw::forms::RecordFormSettings ComVariante(VarianteQuadro variante, fw::forms::RecordFormSettings settings);

extern const CobrancaTaxa OutrasTaxas;    // TdmOutrasTaxas
extern const CobrancaTaxa Feira;          // TdmFeira
extern const CobrancaTaxa FeiraAbate;     // TdmFeira_Abate
extern const CobrancaTaxa FeiraMetros;    // TdmFeira_Metros
extern const CobrancaTaxa FeiraTarimba;   // TdmFeira_Tarimba
extern const CobrancaTaxa LotesVendas;    // TdmLotesVendas
extern const CobrancaTaxa LotesTaxas;     // TdmLotesTaxas
extern const CobrancaTaxa LotesGuias;     // TdmLotesGuias
extern const CobrancaTaxa Taxi;           // TdmTaxi

}  // namespace core
