#pragma once
// The plain driver's side of an import benchmark: the rows an import wrote, read back whole, then inserted again with
// one prepared statement per table in one transaction.
#include "framework/data/Connection.h"
#include <QElapsedTimer>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <cstdio>
#include <cstdlib>

struct TabelaLida {
    QString nome;
    QStringList colunas;
    QList<QVariantList> linhas;
};

inline TabelaLida leTabela(fw::data::Connection& c, const QString& nome, const QStringList& colunas)
{
    TabelaLida t{nome, colunas, {}};
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(','), nome))) {
        std::fprintf(stderr, "read back: %s\n", qPrintable(nome));
        std::exit(1);
    }
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < colunas.size(); ++i) v << q.value(i);
        t.linhas << v;
    }
    return t;
}

// Milliseconds to insert every row of `tabelas`.
inline qint64 insereComODriver(fw::data::Connection& c, const QList<TabelaLida>& tabelas)
{
    QElapsedTimer t;
    t.start();
    c.database().transaction();
    for (const TabelaLida& tabela : tabelas) {
        QSqlQuery q(c.database());
        QStringList marcas;
        for (int i = 0; i < tabela.colunas.size(); ++i) marcas << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela.nome, tabela.colunas.join(','), marcas.join(',')));
        for (const QVariantList& linha : tabela.linhas) {
            for (int i = 0; i < linha.size(); ++i) q.bindValue(i, linha[i]);
            if (!q.exec()) {
                std::fprintf(stderr, "driver insert: %s\n", qPrintable(tabela.nome));
                std::exit(1);
            }
        }
    }
    c.database().commit();
    return t.elapsed();
}
