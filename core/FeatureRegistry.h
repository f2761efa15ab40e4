#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

namespace core {

// Windows of every subsystem, known by their class name (for example "TFrm_Logradouros").
// The menu and other subsystems open a window only through this registry, never by including its header.
class FeatureRegistry {
public:
    using Factory = std::function<QDialog*(QWidget* owner)>;

    static void add(const QString& className, Factory factory);
    static bool has(const QString& className);
    // A new instance owned by `owner`, or nullptr when the window is not built.
    static QDialog* create(const QString& className, QWidget* owner);
    static QStringList names();
};

// Registers a window class when its module is loaded:  FISCORA_REGISTER_WINDOW(TFrm_Logradouros)
#define FISCORA_REGISTER_WINDOW(ClassName)                                                                          \
    namespace {                                                                                                    \
    const bool registered_##ClassName = (::core::FeatureRegistry::add(QStringLiteral(#ClassName),                  \
                                             [](QWidget* owner) -> QDialog* { return new ClassName(owner); }), true); \
    }

}  // namespace core
