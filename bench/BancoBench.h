#pragma once
// What every benchmark does alike: stop with the reason when a step fails or a message box would wait for a clerk,
// and open a database as the server's administrator.
#include "framework/data/Connection.h"
#include "framework/ui/Messages.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void falha(const char* onde, const QString& motivo)
{
    std::fprintf(stderr, "%s: %s\n", onde, qPrintable(motivo));
    std::exit(1);
}

// No clerk answers a benchmark: a message box stops it with its text instead of waiting for ever.
class ParaNaMensagem : public fw::MessageSink {
public:
    static void instala() { fw::Messages::setSink(std::make_shared<ParaNaMensagem>()); }
    void inform(const fw::Message& m) override { falha("message", m.text); }
    bool ask(const fw::Message& m) override { falha("question", m.text); }
    std::optional<QString> askText(const fw::Message& m, const QString&) override { falha("question", m.text); }
};

inline void abre(fw::data::Connection& c, const QString& nome, const QString& senha = QStringLiteral("masterkey"))
{
    c.setDatabaseName(nome);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(senha);
    c.open();
}
