#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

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

    // Report forms (lists, year reports) open straight into their print preview; the parameters carry
    // values such as AANO and TTRIBUTO for year reports.
    using ReportOpener = std::function<void(QWidget* owner, const QVariantMap& parameters)>;
    static void addReport(const QString& className, ReportOpener opener);
    static bool hasReport(const QString& className);
    static QStringList reportNames();
    // False when the report is not built.
    static bool showReport(const QString& className, QWidget* owner, const QVariantMap& parameters = {});

    // For tests that register stand-ins: every window and report is registered again as it was when the
    // restorer was made, once it goes.
    class Restorer {
    public:
        Restorer();
        ~Restorer();
        Restorer(const Restorer&) = delete;
        Restorer& operator=(const Restorer&) = delete;

    private:
        struct Registered;
        std::unique_ptr<Registered> registered_;
    };
};

// Registers a window class when its module is loaded:  FISCORA_REGISTER_WINDOW(TFrm_Logradouros)
#define FISCORA_REGISTER_WINDOW(ClassName)                                                                          \
    namespace {                                                                                                    \
    const bool registered_##ClassName = (::core::FeatureRegistry::add(QStringLiteral(#ClassName),                  \
                                             [](QWidget* owner) -> QDialog* { return new ClassName(owner); }), true); \
    }

// A report member (list, slip or document) opened by class name: a new instance with `owner` as owner, opened
// with the caller's parameters and freed.
template <class Member> void abreRelatorio(QWidget* owner, const QVariantMap& parameters)
{
    auto form = std::make_unique<Member>(owner);
    form->abre(owner, parameters);
}

// Registers a report opener when its module is loaded:  FISCORA_REGISTER_REPORT(TFrm_Relatorio10, openerFunction)
#define FISCORA_REGISTER_REPORT(ClassName, opener)                                                                 \
    namespace {                                                                                                    \
    const bool registeredReport_##ClassName = (::core::FeatureRegistry::addReport(QStringLiteral(#ClassName), opener), true); \
    }

}  // namespace core

// Registers a report member under its class name, opened by `abreRelatorio`.
#define FISCORA_REGISTER_MEMBER_REPORT(ClassName) \
    FISCORA_REGISTER_REPORT(ClassName, ([](QWidget* owner, const QVariantMap& parameters) { ::core::abreRelatorio<ClassName>(owner, parameters); }))
