#pragma once
#include "framework/money/Decimal.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fw::data {
class Connection;
}

namespace fw::forms {

// Who may authorise a deletion: nobody needs to, an administrator, or an administrator or advanced user.
enum class DeletionGuard { None, Administrador, Avancado };

// What the record forms take from the program around them. The core fills it in when it is loaded
// (the shared connection, the log-in values, the authorisation dialogs and the shared globals),
// so the toolkit itself knows nothing of the program's globals.
struct Environment {
    // The program's database connection (the record modules' chains run on it).
    std::function<data::Connection*()> connection;
    // Text written into the audit columns: the user's CPF, " - " and the user's name.
    std::function<QString()> userStamp;
    // Runs the authorisation protocol of a guard with `owner` as the dialog's owner; true when granted.
    // A refusal has already been told to the clerk with `refusal` (nothing is shown when it is empty).
    std::function<bool(DeletionGuard guard, QWidget* owner, const QString& refusal)> authorise;
    // The first fields of the row picked in a search grid (CamposSelecionados).
    std::function<void(const QStringList& values)> picked;
    // Result of the mandatory-field test (CamposObrigatoriosOk).
    std::function<void(bool ok)> mandatoryResult;
    // Text of the last new-key query (SQLNovoCodigo).
    std::function<void(const QString& sql)> newKeyQuery;
    // The values a search dialog returns for the chosen row (RetornoPesquisa1, RetornoPesquisa2, …).
    std::function<void(const QStringList& values)> searchReturned;
    // The numbers it returns (RetornoPesquisaIPTU, RetornoPesquisaTaxas).
    std::function<void(const QList<Decimal>& values)> searchReturnedNumbers;
};

Environment& environment();

}  // namespace fw::forms
