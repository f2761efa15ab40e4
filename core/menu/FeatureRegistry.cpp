/*
 * Keeps two process-wide tables keyed by class name, one of functions that build windows and one
 * of functions that open reports. Registering a name again replaces its earlier entry. Looking up
 * an unregistered name yields nullptr or false, not an error. A Restorer copies both tables when
 * made and puts them back when destroyed.
 */
#include "core/menu/FeatureRegistry.h"
#include <QHash>

namespace core {
namespace {
// A function-local static is built on first use, so registrations running during static
// initialization of other modules find it ready.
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

struct FeatureRegistry::Restorer::Registered {
    QHash<QString, Factory> windows;
    QHash<QString, ReportOpener> reports;
};

FeatureRegistry::Restorer::Restorer() : registered_(new Registered{factories(), reports()}) {}

FeatureRegistry::Restorer::~Restorer()
{
    // Assigning the whole table also drops names added since the copy was taken.
    factories() = registered_->windows;
    reports() = registered_->reports;
}

}  // namespace core
