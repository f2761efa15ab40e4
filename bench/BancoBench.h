#pragma once
// What every benchmark does alike: stop with the reason when a step fails, and open a database as the server's
// administrator.
#include "framework/data/Connection.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void falha(const char* onde, const QString& motivo)
{
    std::fprintf(stderr, "%s: %s\n", onde, qPrintable(motivo));
    std::exit(1);
}

inline void abre(fw::data::Connection& c, const QString& nome, const QString& senha = QStringLiteral("masterkey"))
{
    c.setDatabaseName(nome);
    c.setUserName(QStringLiteral("SYSDBA"));
    c.setPassword(senha);
    c.open();
}
