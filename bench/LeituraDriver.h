#pragma once
#include "framework/data/Connection.h"
#include "framework/data/Query.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <vector>

// The plain driver's side of a benchmark: each statement read forward-only with its named parameters bound,
// every row kept, as a program holding the rows would.
inline std::vector<QVector<QVariant>> leComODriver(QSqlDatabase& d, const QStringList& textos,
                                                   const QVariantMap& parametros)
{
    std::vector<QVector<QVariant>> linhas;
    for (const QString& texto : textos) {
        const fw::data::ParsedSql sql = fw::data::parseNamedParameters(texto);
        QSqlQuery q(d);
        q.setForwardOnly(true);
        q.prepare(sql.text);
        for (int i = 0; i < sql.names.size(); ++i) q.bindValue(i, parametros.value(sql.names[i]));
        if (!q.exec()) qFatal("driver select failed");
        const int n = q.record().count();
        while (q.next()) {
            QVector<QVariant> linha(n);
            for (int i = 0; i < n; ++i) linha[i] = q.value(i);
            linhas.push_back(std::move(linha));
        }
    }
    return linhas;
}

// The milliseconds the plain driver takes to read the statements in one transaction; the run stops unless it
// read `esperadas` rows, so a timing never stands for a failed read.
inline qint64 tempoDoDriver(fw::data::Connection& c, const QStringList& textos, const QVariantMap& parametros,
                            int esperadas)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase d = c.database();
    d.transaction();
    const std::vector<QVector<QVariant>> linhas = leComODriver(d, textos, parametros);
    d.commit();
    if (int(linhas.size()) != esperadas) qFatal("driver read %d rows, %d expected", int(linhas.size()), esperadas);
    return t.elapsed();
}
