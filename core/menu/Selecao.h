#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QPushButton;
class QWidget;

namespace fw::data {
class ClientDataset;
}
namespace fw::forms {
class RecordForm;
}

namespace core {

// The calling protocol of every search dialog, opened by its class name: RetornoPesquisa1 … 15 emptied and
// RetornoPesquisaIPTU and RetornoPesquisaTaxas set to 0, the dialog shown modally with `owner` as owner and
// freed (also when an error leaves it). True when a row was chosen, that is when RetornoPesquisa1 came back
// filled; the caller uses the values only then.
bool abrePesquisa(const QString& className, QWidget* owner);

// A register's record form used as a picker by a feature form: the register opens modally; after it closes,
// when `destino` (the feature's own row) is being inserted or edited, "Deseja usar registro incluido ou
// selecionado ?" is asked and Yes copies the key `campoOrigem` of the register's current row into
// `campoDestino`. Returns whether the key was copied.
bool usaRegistro(const QString& className, QWidget* owner, fw::data::ClientDataset& destino,
                 const QString& campoDestino, const QString& campoOrigem);
// A register's record form used as a picker by a dialog that holds no row of its own: the register opens
// modally in its browse state and, once closed (also after an error, which is shown), "Deseja usar registro
// incluido ou selecionado ?" is always asked, Yes preselected. Yes gives the texts of `campos` of the row the
// register holds (empty texts when it holds none); No gives nothing.
std::optional<QStringList> escolheRegistro(const QString& className, QWidget* owner, const QStringList& campos);

// The wide buttons of a register form that open the charges (or other lists) hanging on the row it shows: refused
// with "Atenção, primeiro conclua digitação!" while the row is inserted or edited and with "Atenção, primeiro
// selecione ou cadastre algum Registro!" when no row with a `campoChave` is shown; otherwise the key's text goes
// into InscricaoSelecionada and the window of `className` is created with the register as owner, its state switch
// pressed, shown modally and freed (an error that leaves it is shown). True when the window was shown.
bool abreFormularioDoRegistro(const QString& className, fw::forms::RecordForm& registro, const QString& campoChave);
// One such wide button, named `nome`, that opens `className` on the register's row keyed by `campoChave`.
QPushButton* botaoDoRegistro(fw::forms::RecordForm& registro, const QString& nome, const QString& legenda,
                             const QString& className, const QString& campoChave);

// A window of another subsystem opened on the caller's values, by its class name: the window is created with
// `owner` as owner, its invokable `abre(const QVariantMap&)` takes the parameters (for example UM, the key it
// lists), it is shown modally and freed. An error while it opens or runs is shown. False when the window is
// not built or takes no parameters; nothing is shown then.
bool abreJanela(const QString& className, QWidget* owner, const QVariantMap& parametros);

}  // namespace core
