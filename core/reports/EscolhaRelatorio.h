#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QVariantMap>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace fw::ui {
class DBDateEdit;
}

namespace core {

// The report dialogs: what the clerk picks and types, then "&Visualizar" previews the report and "&Fechar" closes.
// Each part is a setting:
// - a row picked through a search dialog (its "..." button) into read-only grey fields, one per value the search
//   gives back, or picked from a register's record form, its fields taken from the row the register holds;
// - a period in two date edits ("##/##/####" with a calendar) that can be emptied, preset on every show;
// - typed fields (years, district parts);
// - the report of each kind (TipoRelatorio), opened by class name with the period, the tribute and the header's
//   period line; a kind outside the table opens nothing. A window may instead open its report in visualiza().
// It opens with the focus in the period's first date, else in the first typed field, or on the first control.
// Checks run in this order: the pick, the start date, the end date, the period (a start after the end is refused
// with "Atenção, data inicial > que data final!"), the typed fields; a missing value is refused with
// "Atenção, procedimento cancelado!" and what is missing on a second line. Both buttons are disabled while the
// preview is open and enabled again however it ends; an error is shown and the dialog stays open.
//   TFrm_PorCalculoTLF(QWidget* owner) : EscolhaRelatorio(owner, {.nome = …, .titulo = …, .pesquisa = …, .campos = …})
class EscolhaRelatorio : public QDialog {
public:
    struct Campo {
        QString rotulo;
        QString nome;
        QString origem;      // the register's field it shows (a pick from a register)
        QString nomeRotulo;  // the caption's object name, when the menu hides it by name
    };
    // A field the clerk types: its edit mask ("####") and the second line of the message when it is empty (none:
    // it may stay empty); at most `tamanho` characters, filled on the left with "0" up to them when left typed.
    struct CampoDigitado {
        QString rotulo;
        QString nome;
        QString mascara;
        QString faltando;
        int tamanho = 0;
        bool zeros = false;
        std::function<QString()> inicial;  // the text of every show; untouched when not set
        bool ano = false;  // 1 to 4 digits, else "Atenção, esse valor não é válido!"
    };
    // A drop-down list of fixed items (no free text), first in the dialog, its first item chosen.
    struct ListaFixa {
        QString rotulo;
        QString nome;
        QStringList itens;
    };
    // Which TTRIBUTO a kind passes: none, TributoTodos ("JESUS") or the menu's FiltroTributo.
    enum class Tributo { Nenhum, Todos, Filtro };
    struct Relatorio {
        QString classe;
        Tributo tributo = Tributo::Nenhum;
        // Further parameters of the kind (an account, a bank); it may also replace the period line.
        std::function<void(const EscolhaRelatorio&, QVariantMap&)> completa;
    };
    struct Configuracao {
        QString nome;       // the window's object name
        QString titulo;
        std::optional<ListaFixa> lista;
        QString pesquisa;   // the search dialog's class name; none: nothing is picked
        QString registro;   // the register whose record form is the picker, in place of a search dialog
        QString legendaEscolha = QStringLiteral("...");  // the picker button's caption ("Alt+&1": Alt+1 presses it)
        // Filled from RetornoPesquisa1, 2, … (or the register's fields); the first must be filled to preview, unless
        // it is hidden.
        QList<Campo> campos;
        bool escolhaDepoisDasDatas = false;  // the fields stand and are checked after the period
        int larguraUltimo = 320;  // the last field, the name, is the wide one
        QString semEscolha;  // the message when nothing was picked
        // Whether the selection is made (checked first, refused with semEscolha); the first picked field filled
        // when not set.
        std::function<bool(const EscolhaRelatorio&)> escolhido;
        // The selection's parameters (UM, …) and its period line, given to every kind.
        std::function<void(const EscolhaRelatorio&, QVariantMap&)> parametros;
        bool datas = false;  // the period: DataInicial and DataFinal
        std::function<QDate()> inicioPadrao;  // the start date of every show; today when not set
        QList<CampoDigitado> digitados;
        QMap<int, Relatorio> relatorios;  // report kind → report
    };
    EscolhaRelatorio(QWidget* owner, const Configuracao& configuracao);

    QLineEdit* campo(int i) const { return campos_.at(i); }
    QLineEdit* digitado(int i) const { return digitados_.at(i); }

    QComboBox* lista = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    fw::ui::DBDateEdit* DataInicial = nullptr;
    fw::ui::DBDateEdit* DataFinal = nullptr;
    QPushButton* Botao_Novo;
    QPushButton* Botao_Fechar;

    void SpeedButton1Click();
    // The checks, then both buttons disabled while visualiza() runs; an error it raises is shown.
    void Botao_NovoClick();

    // The dates as typed (valid once the checks passed).
    QDate dataInicial() const;
    QDate dataFinal() const;
    // "Período : " the start date " à " the end date, as typed.
    QString textoPeriodo() const;
    // The class name of the report a kind opens; empty for a kind outside the table.
    QString relatorioDoTipo(int tipo) const { return relatorios_.value(tipo).classe; }

protected:
    // Opens the report of TipoRelatorio from the table with DTI, DTF, TTRIBUTO, the typed fields by name and the
    // period line.
    virtual void visualiza();
    void showEvent(QShowEvent* event) override;

private:
    bool confere();
    bool escolhaFalta() const;
    QString pesquisa_, registro_, semEscolha_;
    QStringList origens_;
    bool escolhaDepoisDasDatas_;
    QList<QLineEdit*> campos_;
    QList<QLineEdit*> digitados_;
    QList<CampoDigitado> configuracaoDigitados_;
    std::function<QDate()> inicioPadrao_;
    std::function<bool(const EscolhaRelatorio&)> escolhido_;
    std::function<void(const EscolhaRelatorio&, QVariantMap&)> parametros_;
    QMap<int, Relatorio> relatorios_;
};

}  // namespace core
