#pragma once
#include "core/debts/SenhaAdministrador.h"
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace fw::data {
class ClientDataset;
}
namespace fw::forms {
class RecordForm;
}

// The popup every charge form carries over the row it edits: slips and documents of the row, the guarded unlock
// of single amounts, fine and interest for a new due date, the Bradesco remittance, and on the settlement
// fields the manual settlement and its removal. No item saves: what an item changes waits in the row until the
// clerk saves or cancels. A form declares which items, in which order, and the few values that are its own:
//
//   new core::AcoesCobranca(*this, {
//       .itens = {core::Impressao("Boleto", {.relatorio = "TFrm_Boleto1", .parametros = {{"UM", core::Coluna("IDINSCRICAO")}}}),
//                 core::Liberacao("Liberação - Multa", "C600J"),
//                 core::MultaEJuros(),
//                 core::RemessaBradesco()},
//       .camposBaixa = {"DBEdit5", "DBEdit6", "DBEdit7"},
//       .remessa = {.tributo = "T L F", .chave = core::Fixo("0.000.000.0000.0000"), .documento = core::Coluna("IDINSCRICAO")}});
namespace core {

// A value taken from the charge row (a column) or fixed by the form.
struct ValorDaLinha {
    QString coluna;
    QString fixo;
    QString de(const fw::data::ClientDataset& linha) const;
};
inline ValorDaLinha Coluna(const QString& coluna) { return {coluna, {}}; }
inline ValorDaLinha Fixo(const QString& texto) { return {{}, texto}; }

// A printout of the row: a slip, certificate or document opened by its class name with parameters from the row.
struct ImpressaoCobranca {
    QString relatorio;
    QList<QPair<QString, ValorDaLinha>> parametros;
    // "Atenção, primeiro conclua a digitação." while the row is being inserted or edited.
    bool somenteNavegando = false;
    // Shown in place of printing a paid row (D_PAGAMENTO filled); empty: a paid row prints.
    QString recusaPago;
    // The paid row is refused before the state is looked at, so also while it is being edited.
    bool pagoAntes = false;
};

enum class AcaoCobranca { Impressao, Liberacao, MultaJuros, RemessaBradesco, RemessaBradescoData, Inerte, Separador };

// One entry of the popup, in the order declared.
struct ItemCobranca {
    AcaoCobranca acao = AcaoCobranca::Inerte;
    QString legenda;
    QString campo;                                    // Liberacao: the locked amount edit it opens
    Autorizacao guarda = Autorizacao::Administrador;  // Liberacao: who may open it
    ImpressaoCobranca impressao;                      // Impressao
};

ItemCobranca Impressao(const QString& legenda, ImpressaoCobranca impressao);
// The edit is locked after every state switch and opened for one visit by the item, after the guard's
// authorisation.
ItemCobranca Liberacao(const QString& legenda, const QString& campo, Autorizacao guarda = Autorizacao::Administrador);
ItemCobranca MultaEJuros(const QString& legenda = QStringLiteral("Calcular Multa e Juros"));
// The remittance of the row itself (TFrm_MandaBradesco).
ItemCobranca RemessaBradesco(const QString& legenda = QStringLiteral("Remessa Banco Bradesco"));
// The remittance of the open charges due on a date (TFrm_MandaBradescoVarios).
ItemCobranca RemessaBradescoData(const QString& legenda = QStringLiteral("Remessa Banco Bradesco - Data"));
// Present in the popup and doing nothing.
ItemCobranca Inerte(const QString& legenda);
ItemCobranca Separador();

struct MultaJurosCobranca {
    QStringList base = {QStringLiteral("N_VALOR")};  // summed into ValorBaseMultaJuros
    bool zeraDesconto = false;                       // the confirmed update also sets N_DESCONTO to 0
    bool recusaSilenciosa = false;                   // a refusal after the confirmation shows nothing
};

// What the row hands to the remittance dialogs: the tribute label and TFrm_MandaBradesco's UM, DOIS, TRES and
// QUATRO (TFrm_MandaBradescoVarios takes today and `ano`).
struct RemessaCobranca {
    QString tributo;
    ValorDaLinha chave;
    ValorDaLinha documento = Fixo(QStringLiteral("000000"));
    ValorDaLinha parcela = Coluna(QStringLiteral("PARCELA"));
    ValorDaLinha ano = Coluna(QStringLiteral("ANO"));
};

struct MenuCobranca {
    QList<ItemCobranca> itens;
    // The settlement controls (paid date, paid value, release date): their right click offers "Baixa Manual"
    // and "Remover Baixa" instead of the popup.
    QStringList camposBaixa;
    Autorizacao guardaRemoverBaixa = Autorizacao::Avancado;  // who may remove a settlement
    MultaJurosCobranca multaJuros;
    RemessaCobranca remessa;
};

// Built at the end of the form's constructor, once its controls exist; owned by the form. Refusals of an
// authorisation show the form's own text (FormMessages::authorisationRefused). The popups open by the right click,
// the context-menu key and Shift+F10, their items have letters, and the first printout runs by Ctrl+P.
class AcoesCobranca : public QObject {
    Q_OBJECT
public:
    AcoesCobranca(fw::forms::RecordForm& form, MenuCobranca menu);

    QMenu* PopupMenu1;  // the form's popup, ending with the settlement fields' items
    QMenu* PopupMenu2;  // the settlement fields' popup
    // The item of either popup with this caption, its letter aside (nullptr when none).
    QAction* item(const QString& legenda) const;

    void imprime(const ImpressaoCobranca& impressao);
    void libera(const ItemCobranca& item);
    void calculaMultaJuros();
    void remessaBradesco();
    void remessaBradescoData();
    void baixaManual();
    void removeBaixa();

private:
    fw::data::ClientDataset& linha() const;
    bool digitando() const;
    // False, with "Atenção, primeiro clique em Alterar.", while the row is only shown.
    bool editando() const;
    // False, with SemRegistro, when the form shows no row: the printouts and the row's remittance need one.
    bool temRegistro() const;
    void mostraMenu(QMenu* menu, QWidget* alvo, const QPoint& posicao);
    // A printout can be chosen while its window is built; the menu's items follow it.
    static bool disponivel(const ImpressaoCobranca& impressao);
    void habilitaImpressoes();

    fw::forms::RecordForm& form_;
    MenuCobranca menu_;
};

inline const QString PrimeiroCliqueEmAlterar = QStringLiteral("Atenção, primeiro clique em Alterar.");
inline const QString PrimeiroConcluaDigitacao = QStringLiteral("Atenção, primeiro conclua a digitação.");
inline const QString SemRegistro = QStringLiteral("Atenção, primeiro selecione ou cadastre algum Registro!");

}  // namespace core
