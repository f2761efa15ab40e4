#pragma once
#include "core/charges/ColunasCobranca.h"
#include "framework/forms/RecordModule.h"
#include <memory>

namespace core {

// The record module of a charge table. Every post, insert or edit alike: the numbering where the module numbers
// (RecordModuleSettings), the module's own derived columns, then the bank columns built from the row through
// the descriptor, refused when another open row holds one of its codes. After the form's save the PIX request
// of the row, unless it is paid or has no bar code. A charge module is its settings, its descriptor and its
// defaults; rows appended and applied without the form (batch runs) get their columns and no PIX request.
//
//   TdmTLF::TdmTLF(QObject* parent)
//       : ModuloCobranca({.table = "TLF", .keys = {{"IDINSCRICAO", 6}, {"PARCELA", 2}, {"ANO", 4}}, …},
//                        {.CodigoTributo = "05",
//                         .Identificacao = {{"IDINSCRICAO"}, {"ANO"}, {"PARCELA"}},
//                         .IdentificacaoBradesco = {{"IDINSCRICAO"}, {"PARCELA"}, QuartoDigitoAno()},
//                         .DescricaoPix = "TLF"},
//                        parent) {}
class ModuloCobranca : public fw::forms::RecordModule {
    Q_OBJECT
public:
    ModuloCobranca(fw::forms::RecordModuleSettings settings, DescritorCobranca descritor, QObject* parent = nullptr);
    ~ModuloCobranca() override;
    const DescritorCobranca& descritor() const { return colunas_->descritor(); }
    // Twin codes are checked in memory against the open rows read once (a batch of many rows).
    void carregaCodigosAbertos();

    void afterSave() override;

protected:
    // The revenue account's name in `campoNome` following its code in `campoCodigo`; empty for no code.
    void preencheNomeReceita(const QString& campoCodigo = QStringLiteral("IDRECEITA"),
                             const QString& campoNome = QStringLiteral("RECEITA"));
    // The module's own derived columns (amounts), before the bank columns are built from them.
    virtual void derivedBeforeCharge(fw::data::ClientDataset& row) { Q_UNUSED(row); }

private:
    void derived(fw::data::ClientDataset& row) final;

    std::unique_ptr<ColunasCobranca> colunas_;
};

}  // namespace core
