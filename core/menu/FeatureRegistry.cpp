#include "core/menu/FeatureRegistry.h"
#include "framework/Error.h"
#include "framework/ui/Messages.h"
#include <QHash>
#include <QMap>
#include <exception>

namespace core {
namespace {
QHash<QString, FeatureRegistry::Factory>& factories()
{
    static QHash<QString, FeatureRegistry::Factory> map;
    return map;
}
QHash<QString, FeatureRegistry::ReportOpener>& reports()
{
    static QHash<QString, FeatureRegistry::ReportOpener> map;
    return map;
}
struct TarefaInicio {
    QString descricao;
    FeatureRegistry::StartTask tarefa;
};
QMap<QString, TarefaInicio>& startTasks()
{
    static QMap<QString, TarefaInicio> map;
    return map;
}
void contaFalha(const QString& descricao, const QString& motivo, const QString& detalhe)
{
    QString texto = QStringLiteral("Atenção, a tarefa de início \"%1\" não foi concluída.").arg(descricao);
    if (!motivo.isEmpty()) texto += QStringLiteral("\r\r") + motivo;
    fw::Messages::inform(texto, detalhe, fw::MessageIcon::Error);
}
}  // namespace

void FeatureRegistry::add(const QString& className, Factory factory) { factories().insert(className, std::move(factory)); }
bool FeatureRegistry::has(const QString& className) { return factories().contains(className); }

QDialog* FeatureRegistry::create(const QString& className, QWidget* owner)
{
    auto it = factories().constFind(className);
    return it == factories().constEnd() ? nullptr : (*it)(owner);
}

QStringList FeatureRegistry::names() { return factories().keys(); }

void FeatureRegistry::addReport(const QString& className, ReportOpener opener) { reports().insert(className, std::move(opener)); }
bool FeatureRegistry::hasReport(const QString& className) { return reports().contains(className); }
QStringList FeatureRegistry::reportNames() { return reports().keys(); }

bool FeatureRegistry::showReport(const QString& className, QWidget* owner, const QVariantMap& parameters)
{
    auto it = reports().constFind(className);
    if (it == reports().constEnd()) return false;
    (*it)(owner, parameters);
    return true;
}

void FeatureRegistry::addStartTask(const QString& name, const QString& description, StartTask task)
{
    startTasks().insert(name, {description, std::move(task)});
}

int FeatureRegistry::runStartTasks()
{
    int falhas = 0;
    for (const TarefaInicio& t : std::as_const(startTasks())) {
        try {
            t.tarefa();
            continue;
        } catch (const fw::Error& erro) {
            contaFalha(t.descricao, erro.message(), erro.detail());
        } catch (const std::exception& erro) {
            contaFalha(t.descricao, {}, QString::fromUtf8(erro.what()));  // a library's own words go to the details
        }
        ++falhas;
    }
    return falhas;
}

}  // namespace core
