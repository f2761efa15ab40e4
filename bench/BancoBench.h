#pragma once
// What every benchmark does alike: stop with the reason when a step fails or a message box would wait for a clerk,
// open a database as the server's administrator, and start each run from a fresh copy of a model database.
#include "framework/data/Connection.h"
#include "framework/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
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

// Fresh copies of a model database beside it, one per run, so every run starts from the same rows.
class CopiasDoModelo {
public:
    explicit CopiasDoModelo(QString modelo) : modelo_(std::move(modelo)) {}

    // A new copy under a name of its own; a copy that fails stops the benchmark.
    QString nova()
    {
        const QString nome = QFileInfo(modelo_).dir().filePath(QStringLiteral("COPIA%1.FDB").arg(++numero_));
        if (!QFile::copy(modelo_, nome)) falha("copy", nome);
        feitas_ << nome;
        return nome;
    }

    // Removes the copies made so far, so big runs do not fill the disk.
    void removeFeitas()
    {
        for (const QString& nome : std::as_const(feitas_)) QFile::remove(nome);
        feitas_.clear();
    }

private:
    QString modelo_;
    int numero_ = 0;
    QStringList feitas_;
};
