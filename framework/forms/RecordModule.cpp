/*
 * Builds four query-to-dataset chains on the environment's connection and attaches handlers to
 * cdsDados that run the module's rules as a row is opened, inserted, edited or posted. openRow
 * binds the key and kept parameters and opens the row, which then receives its formats, key flags
 * and the derived module's declarations. An insert asks newKey for a number, and beforePost may
 * ask again before the derived columns are computed. newKey reads the highest key through lookUp,
 * which shares the single scratch dataset cdsBusca with other look-ups.
 */
#include "framework/forms/RecordModule.h"
#include "framework/forms/Environment.h"
#include "framework/Error.h"

namespace fw::forms {
namespace {

// Both the callback and the connection it returns may be missing, and either case throws. The
// constructor calls this before it creates any chain.
data::Connection* sharedConnection()
{
    auto& env = environment();
    data::Connection* connection = env.connection ? env.connection() : nullptr;
    if (!connection) throw fw::Error(QStringLiteral("Banco de dados não conectado."));
    return connection;
}

// Names the dataset lacks are skipped, so one format table can serve the two search lists even
// when their columns differ.
void applyFormats(data::ClientDataset& ds, const QHash<QString, QString>& formats)
{
    for (auto it = formats.begin(); it != formats.end(); ++it)
        if (data::Field* f = ds.findField(it.key())) f->setDisplayFormat(it.value());
}

}  // namespace

RecordModule::RecordModule(RecordModuleSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
    data::Connection* connection = sharedConnection();
    // The pointers are taken by reference, so each call fills three members. Command text is
    // allowed only for the composed search and the scratch chain, whose SQL is set at run time.
    auto chain = [&](data::Query*& query, data::Provider*& provider, data::ClientDataset*& dataset, const QString& sql,
                     bool commandText) {
        query = new data::Query(connection, this);
        query->setSql(sql);
        provider = new data::Provider(query, this);
        provider->setAllowCommandText(commandText);
        dataset = new data::ClientDataset(provider, this);
    };
    chain(sqlDados, dspDados, cdsDados, settings_.sqlDados, false);
    chain(sqlPesquisa, dspPesquisa, cdsPesquisa, settings_.sqlPesquisa, false);
    chain(sqlPesquisaC, dspPesquisaC, cdsPesquisaC, settings_.sqlPesquisaC, true);
    chain(sqlBusca, dspBusca, cdsBusca, QString(), true);

    dspDados->setCascadeDeletes(true);
    dspDados->setCascadeUpdates(true);
    dspDados->setUpdateTable(settings_.table);
    QStringList keyNames;
    for (const auto& key : settings_.keys) keyNames << key.name;
    dspDados->setKeyFields(keyNames);
    dspDados->setDeleteStatements(settings_.deleteAlso);
    dspPesquisa->setKeyFields(keyNames);

    cdsDados->onAfterOpen = [this](data::ClientDataset&) { afterOpenDados(); };
    cdsDados->onAfterInsert = [this](data::ClientDataset&) { afterInsert(); };
    cdsDados->onAfterEdit = [this](data::ClientDataset&) { afterEdit(); };
    cdsDados->onBeforePost = [this](data::ClientDataset&) { beforePost(); };
    cdsPesquisa->onAfterOpen = [this](data::ClientDataset& ds) { applyFormats(ds, settings_.searchFormats); };
    cdsPesquisaC->onAfterOpen = [this](data::ClientDataset& ds) { applyFormats(ds, settings_.searchFormats); };
}

// Positions outside 0 to 2 are clamped: -1 gives UM and 5 gives TRES.
QString RecordModule::keyParam(int position)
{
    static const QString names[] = {QStringLiteral("UM"), QStringLiteral("DOIS"), QStringLiteral("TRES")};
    return names[qBound(0, position, 2)];
}

void RecordModule::openRow(const QVariantList& key)
{
    // The kept values are read before fetchParams and written back after it, so refreshing the
    // parameter list cannot lose them.
    QVariantMap kept;
    for (const QString& name : settings_.keptParams) kept.insert(name, cdsDados->param(name));
    cdsDados->close();
    cdsDados->fetchParams();
    for (auto it = kept.begin(); it != kept.end(); ++it) cdsDados->setParam(it.key(), it.value());
    // The limit of three matches keyParam, whose clamping would make a fourth key overwrite TRES.
    // A key list shorter than the columns gives an invalid QVariant for the missing positions.
    for (int i = 0; i < settings_.keys.size() && i < 3; ++i) {
        QVariant value = key.value(i);
        bool numeric = false;
        const qlonglong number = value.toString().toLongLong(&numeric);
        // An integer key opened by its text ("0001") is sent as the number; a typed text key goes as it stands.
        const KeyColumn& column = settings_.keys[i];
        if (column.width == 0 && !column.asTyped && value.typeId() == QMetaType::QString && numeric) value = number;
        cdsDados->setParam(keyParam(i), value);
    }
    cdsDados->open();
}

data::ClientDataset* RecordModule::addDetail(const QString& name, const QString& sql, const QString& table,
                                            const QStringList& keyFields, const QString& masterField,
                                            const QString& detailField)
{
    return addDetail(name, sql, table, keyFields, QStringList{masterField}, QStringList{detailField});
}

RecordModule::Chain RecordModule::addChain(const QString& name, const QString& sql, const QString& table,
                                           const QStringList& keyFields)
{
    Chain chain;
    // Takes the connection from sqlDados, so a chain added later works on the same one as the row.
    chain.sql = new data::Query(sqlDados->connection(), this);
    chain.sql->setObjectName(QStringLiteral("sql") + name);
    chain.sql->setSql(sql);
    chain.dsp = new data::Provider(chain.sql, this);
    chain.dsp->setObjectName(QStringLiteral("dsp") + name);
    chain.dsp->setUpdateTable(table);
    chain.dsp->setKeyFields(keyFields);
    chain.dsp->setCascadeDeletes(true);
    chain.dsp->setCascadeUpdates(true);
    chain.cds = new data::ClientDataset(chain.dsp, this);
    chain.cds->setObjectName(QStringLiteral("cds") + name);
    return chain;
}

data::ClientDataset* RecordModule::addDetail(const QString& name, const QString& sql, const QString& table,
                                            const QStringList& keyFields, const QStringList& masterFields,
                                            const QStringList& detailFields)
{
    data::ClientDataset* detail = addChain(name, sql, table, keyFields).cds;
    cdsDados->addDetail(detail, masterFields, detailFields);
    details_ << detail;
    return detail;
}

void RecordModule::openSearchList()
{
    cdsPesquisa->close();
    cdsPesquisa->fetchParams();
    const QStringList names = sqlPesquisa->paramNames();
    // A kept parameter that the list's query does not name is skipped. Values come from cdsDados,
    // so they must be set there before the list is opened.
    for (const QString& name : settings_.keptParams)
        if (names.contains(name, Qt::CaseInsensitive)) cdsPesquisa->setParam(name, cdsDados->param(name));
    cdsPesquisa->open();
}

// Each call closes the previous result, so a caller must not rely on cdsBusca still holding an
// earlier look-up. The command text is set before the parameters that belong to it.
QVariant RecordModule::lookUp(const QString& sql, const data::Params& params)
{
    cdsBusca->close();
    cdsBusca->setCommandText(sql);
    for (auto it = params.begin(); it != params.end(); ++it) cdsBusca->setParam(it.key(), it.value());
    cdsBusca->open();
    return cdsBusca->isEmpty() ? QVariant() : cdsBusca->field(0).value();
}

void RecordModule::newKey()
{
    if (settings_.keys.isEmpty()) return;
    const KeyColumn& key = settings_.keys.first();
    // MAX on a text column compares characters, which follows number order only at equal widths:
    // "9" ranks above "10", but "0009" ranks below "0010".
    const QString sql = !settings_.newKeySql.isEmpty()
                            ? settings_.newKeySql
                            : QStringLiteral("SELECT COALESCE(MAX(%1),'0') FROM %2").arg(key.name, settings_.table);
    if (environment().newKeyQuery) environment().newKeyQuery(sql);
    const QVariant highest = lookUp(sql);
    const qlonglong greatest = highest.isNull() ? 0 : highest.toString().trimmed().toLongLong();
    // An empty table, a null or a text that is no number all give 0 and lead to firstNumber; a
    // highest key of "0041" gives 42.
    const qlonglong next = greatest == 0 ? settings_.firstNumber : greatest + 1;
    data::Field& field = cdsDados->field(key.name);
    // The declared width comes first, then the size of a text column; 0 means no limit. With width
    // 4, a highest key of 9999 gives 10000, whose five digits are refused before the field is
    // touched.
    const int width = key.width > 0 ? key.width : (field.type() == data::FieldType::String ? field.size() : 0);
    const QString digits = QString::number(next);
    if (width > 0 && digits.size() > width)
        throw SaveRefused(QStringLiteral("Atenção, procedimento cancelado!\nO próximo número, %1, não cabe nas %2 "
                                         "posições do campo %3: a numeração de %4 chegou ao fim.")
                              .arg(digits)
                              .arg(width)
                              .arg(field.displayLabel(), settings_.table));
    field.setValue(next);
    // Read back from the field rather than taken from next, so it has the same text form that
    // holdsGivenKey compares.
    givenKey_ = field.asString();
}

bool RecordModule::holdsGivenKey() const
{
    return !settings_.keys.isEmpty() && !givenKey_.isEmpty() &&
           cdsDados->field(settings_.keys.first().name).asString() == givenKey_;
}

// Runs as the key's onChange handler and writes to the same field. Once filled, the text has the
// full width, so a repeated call stops at the guard. With width 4, "42" becomes "0042"; null and
// longer texts stay as they are.
void RecordModule::fillKey(data::Field& field, int width)
{
    const QString text = field.asString();
    if (field.isNull() || text.size() >= width) return;
    field.setValue(text.rightJustified(width, QLatin1Char('0')));
}

void RecordModule::afterOpenDados()
{
    applyFormats(*cdsDados, settings_.formats);
    for (const auto& key : settings_.keys) {
        data::Field& f = cdsDados->field(key.name);
        f.setKey(true);
        f.setRequired(true);
        if (key.width > 0) {
            const int width = key.width;
            f.onChange = [width](data::Field& changed) { fillKey(changed, width); };
        }
    }
    // Comes last, so an override finds the key flags and handlers in place; assigning onChange to
    // a key field there replaces the zero filling.
    declareFields(*cdsDados);
}

void RecordModule::afterInsert()
{
    // The key comes before the stamp and defaults, so defaults can read it. If newKey refuses,
    // neither of them runs.
    if (settings_.newKey == NewKeyRule::MaxPlusOne) newKey();
    const QString stamp = environment().userStamp ? environment().userStamp() : QString();
    if (!settings_.digitado.isEmpty()) cdsDados->field(settings_.digitado).setValue(stamp);
    defaults(*cdsDados);
}

void RecordModule::afterEdit()
{
    const QString stamp = environment().userStamp ? environment().userStamp() : QString();
    if (!settings_.alterado.isEmpty()) cdsDados->field(settings_.alterado).setValue(stamp);
}

void RecordModule::beforePost()
{
    // Another station may have stored the number given at insert: if 42 was taken meanwhile, this
    // gives 43. Edited rows keep their key, as does an insert while keepsNewKey_ is set.
    if (cdsDados->state() == data::ClientDataset::State::Insert && settings_.newKey == NewKeyRule::MaxPlusOne &&
        settings_.newKeyBeforePost && !keepsNewKey_)
        newKey();
    // Runs for edits as well as inserts, after the key is final, so derived columns may be built
    // from it.
    derived(*cdsDados);
}

}  // namespace fw::forms
