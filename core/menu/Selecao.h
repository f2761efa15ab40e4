#pragma once
#include <QString>

class QWidget;

namespace fw::data {
class ClientDataset;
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

}  // namespace core
