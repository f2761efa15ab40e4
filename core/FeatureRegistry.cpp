/*
 * Keeps one process-wide map from class name to window factory; windows add themselves while their
 * modules load, and callers then ask for them by name.
 */
#include "core/FeatureRegistry.h"
#include <QHash>

namespace core {
namespace {
QHash<QString, FeatureRegistry::Factory>& factories()
{
    // Built on first use: registrations run during static initialisation, when a namespace-level
    // map might not be constructed yet.
    static QHash<QString, FeatureRegistry::Factory> map;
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

}  // namespace core
