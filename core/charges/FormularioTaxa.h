#pragma once
#include "core/charges/CobrancasTaxas.h"
#include "core/charges/ConferenciaCobranca.h"
#include "core/charges/ModuloCobranca.h"

class QLabel;

// The charge module and form shared by the other fees, the fairs and the cemetery, driven by a row of the
// charge table (CobrancasTaxas.h). A member derives from both and adds only its own columns and controls:
//
//   class TdmLotesTaxas : public core::ModuloTaxa {
//   public:
//       TdmLotesTaxas(QObject* parent = nullptr) : ModuloTaxa(core::LotesTaxas, {.sqlDados = …, …}, parent) {}
//   protected:
//       void defaults(fw::data::ClientDataset& row) override { ModuloTaxa::defaults(row); row["N_VALOR"] = …; }
//   };
//   TFrm_LotesTaxas::TFrm_LotesTaxas(QWidget* owner) : FormularioTaxa(owner, {…}, new TdmLotesTaxas)
//   {
//       … the form's own controls, then adicionaValores(row) for the amounts, due date and settlement …
//       declaraAcoes();   // last: the popup finds the controls by name
//   }
namespace core {

// Table, keys and numbering from the charge's row; amounts 0 and ANO the working year on a new row; the final
// value following the five amounts; the bank columns at every post and the PIX request after the form's save.
class ModuloTaxa : public ModuloCobranca {
    Q_OBJECT
public:
    ModuloTaxa(const CobrancaTaxa& cobranca, fw::forms::RecordModuleSettings settings, QObject* parent = nullptr);
    const CobrancaTaxa& cobranca() const { return cobranca_; }

    // Bound to N_VALOR, N_TEXPEDIENTE, N_MULTA, N_JUROS and N_DESCONTO.
    void cdsDadosN_VALORChange();

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    const CobrancaTaxa& cobranca_;
};

// "&Novo" with the office fee in force (where the charge says so), the save checks after the form's own, the
// amounts with their locked fees, and the charge's popup.
class FormularioTaxa : public fw::forms::RecordForm {
    Q_OBJECT
public:
    FormularioTaxa(QWidget* owner, fw::forms::RecordFormSettings settings, ModuloTaxa* modulo);
    ModuloTaxa* dm() const { return static_cast<ModuloTaxa*>(module()); }
    const CobrancaTaxa& cobranca() const { return dm()->cobranca(); }

    AcoesCobranca* Acoes = nullptr;  // PopupMenu1 and, on the settlement fields, PopupMenu2

protected:
    // From grid row `linha`: "Valor" c100, the four locked fees C500J-C800J and "Valor Final" oiii2; two rows
    // below, "Data Vencimento" C50J and the settlement fields oiiiii3, oiii4, oiiiii5. The tab stops in order.
    // A value the module computes (`valorCalculado`) shows in the fixed field fdsfds instead of c100.
    QList<QWidget*> adicionaValores(int linha, bool valorCalculado = false);
    // Where the form's extra items go in the charge's popup.
    enum class PosicaoExtras { DepoisDoBoleto, Primeiro };
    // The popup of the charge with the form's extra items placed after "Boleto" (before "Liberação - Taxa
    // Expediente") or ahead of every item; call it last in the constructor.
    void declaraAcoes(const QList<ItemCobranca>& extras = {}, PosicaoExtras posicao = PosicaoExtras::DepoisDoBoleto);
    // The form's own checks, before the two of every charge.
    virtual bool checksProprios() { return true; }

    void afterNovo() override;
    bool formChecks() final;
};

}  // namespace core
