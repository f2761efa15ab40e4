#pragma once
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"
#include <QHash>
#include <QObject>

namespace fw::forms {

// A key column of the edited table. A text key has a width and is always stored filled on the left with "0";
// an integer key has width 0; a typed text key (asTyped) is stored and searched exactly as typed.
struct KeyColumn {
    QString name;
    int width = 0;
    bool asTyped = false;
};

// A save the module refuses with a message of its own: the form shows the text as it stands and stores nothing.
class SaveRefused : public fw::Error {
public:
    using fw::Error::Error;
};

// How a new row gets its key: MAX+1 of the key column (integer, or text filled with "0" to its width),
// typed by the clerk in a K control, or set by the module's own code.
enum class NewKeyRule { MaxPlusOne, Typed, Elsewhere };

struct RecordModuleSettings {
    QString table;
    QList<KeyColumn> keys;            // one to three; opened with the parameters UM, DOIS, TRES
    QString sqlDados;                 // the row, "… WHERE key = :UM"
    QString sqlPesquisa;              // the simple-search list
    QString sqlPesquisaC;             // base text of the composed search (ends with a line break)
    NewKeyRule newKey = NewKeyRule::MaxPlusOne;
    QString newKeySql;                // default "SELECT COALESCE(MAX(key),'0') FROM table"
    bool newKeyBeforePost = true;     // MAX+1 again just before an insert is posted (false: only on insert)
    qlonglong firstNumber = 1;        // the new key when the table is empty or its greatest number is 0
    // Parameters of sqlDados besides the key that keep their value when another row is opened (set them on
    // cdsDados in the module's constructor); the simple-search list takes them too.
    QStringList keptParams;
    // Statements run before a row's delete, in its transaction; ":COLUMN" takes the deleted row's value. A SELECT
    // among them guards the delete: when its first value is a number other than 0, nothing is deleted.
    QStringList deleteAlso;
    QString digitado = QStringLiteral("DIGITADO");
    QString alterado = QStringLiteral("ALTERADO");  // empty when the table has no such column
    QHash<QString, QString> formats;        // display formats of cdsDados fields
    QHash<QString, QString> searchFormats;  // display formats of both search lists
};

// The record module: the query chains of one table on the shared connection.
//   sqlDados → dspDados → cdsDados        the row shown and edited
//   sqlPesquisa → dspPesquisa → cdsPesquisa  the simple-search list
//   sqlPesquisaC → dspPesquisaC → cdsPesquisaC  the composed search (the client sends its own text)
//   sqlBusca → dspBusca → cdsBusca        scratch look-ups and the new-key query
// A feature's module derives from it, passes its settings and overrides the hooks it needs.
class RecordModule : public QObject {
    Q_OBJECT
public:
    explicit RecordModule(RecordModuleSettings settings, QObject* parent = nullptr);
    const RecordModuleSettings& settings() const { return settings_; }

    data::Query* sqlDados;
    data::Provider* dspDados;
    data::ClientDataset* cdsDados;
    data::Query* sqlPesquisa;
    data::Provider* dspPesquisa;
    data::ClientDataset* cdsPesquisa;
    data::Query* sqlPesquisaC;
    data::Provider* dspPesquisaC;
    data::ClientDataset* cdsPesquisaC;
    data::Query* sqlBusca;
    data::Provider* dspBusca;
    data::ClientDataset* cdsBusca;

    // Parameter names of the key columns, in order: UM, DOIS, TRES.
    static QString keyParam(int position);
    // Closes cdsDados, sets its key parameters to `key` (first value UM …) and opens it.
    void openRow(const QVariantList& key);
    // Opens the simple-search list again, with the kept parameters of the row query it shares (keptParams).
    void openSearchList();
    // MAX+1 of the key column, written into the key field of the row being inserted. A number wider than the key
    // column (its declared width, or the text column's) is refused with SaveRefused and the key is left as it was.
    void newKey();
    // The row being inserted holds the key newKey() gave it last, not one the clerk typed over it: a key another
    // station took since may be replaced by the next.
    bool holdsGivenKey() const;
    // The row being inserted may already be written under its key (its save's commit answer was lost): while set,
    // posting it keeps that key, so that saving it again finds that row and writes no second one.
    void setKeepsNewKey(bool keeps) { keepsNewKey_ = keeps; }
    // A chain of its own on the shared connection (sql<name> → dsp<name> → cds<name>), opened by the module's
    // caller with its parameters; its changes go to `table`, rows found by `keyFields`, cascades declared.
    struct Chain {
        data::Query* sql;
        data::Provider* dsp;
        data::ClientDataset* cds;
    };
    Chain addChain(const QString& name, const QString& sql, const QString& table, const QStringList& keyFields);
    // A nested detail of cdsDados on a chain of its own (sql<name> → dsp<name> → cds<name>): its query's parameter
    // named like `masterField` takes the master row's value; its changes are written by the master's apply.
    data::ClientDataset* addDetail(const QString& name, const QString& sql, const QString& table,
                                   const QStringList& keyFields, const QString& masterField,
                                   const QString& detailField);
    // The same linked on several columns (parameters named like the master's fields, paired in order).
    data::ClientDataset* addDetail(const QString& name, const QString& sql, const QString& table,
                                   const QStringList& keyFields, const QStringList& masterFields,
                                   const QStringList& detailFields);
    const QList<data::ClientDataset*>& details() const { return details_; }

    // A scalar look-up through cdsBusca (first column of the first row; null when there is none).
    QVariant lookUp(const QString& sql, const data::Params& params = {});

protected:
    // cdsDadosAfterInsert: after the new key and DIGITADO, the form's defaults.
    virtual void defaults(data::ClientDataset& row) { Q_UNUSED(row); }
    // cdsDadosBeforePost: after the key is computed again, the row's derived columns.
    virtual void derived(data::ClientDataset& row) { Q_UNUSED(row); }
    // After cdsDados is opened: field declarations and field-change handlers of the module.
    virtual void declareFields(data::ClientDataset& row) { Q_UNUSED(row); }

public:
    // After the form's save posted and applied the row (the current row of cdsDados); batch writers never call it.
    virtual void afterSave() {}

private:
    bool keepsNewKey_ = false;
    QString givenKey_;  // as newKey() last wrote it
    void afterOpenDados();
    void afterInsert();
    void afterEdit();
    void beforePost();
    static void fillKey(data::Field& field, int width);

    RecordModuleSettings settings_;
    QList<data::ClientDataset*> details_;
};

}  // namespace fw::forms
