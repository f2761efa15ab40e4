#pragma once
// Test rows of the dated rate, fee and factor tables that value a property.
#include "core/registers/ValoresVigentes.h"
#include "framework/data/Connection.h"
#include <QDate>

namespace core::testing {

inline fw::Decimal decimal(const char* text) { return fw::Decimal::fromString(QString::fromLatin1(text)); }

// A dated value of a rate or fee table (TEXPEDIENTE, TMELHORIA, ALIQUOTAE, ALIQUOTAT).
inline void valorDatado(fw::data::Connection& db, const QString& tabela, const QString& coluna, int id,
                        const char* valor, const QDate& data)
{
    db.execute(QStringLiteral("INSERT INTO %1 (I_D, %2, D_DATA) VALUES (:I, :V, :D)").arg(tabela, coluna),
               {{"I", id}, {"V", QVariant::fromValue(decimal(valor))}, {"D", data}});
}

// A cleaning-fee row whose n-th band amount (N_R_A … N_O_E in ColunasTaxaLimpeza order) is n, with the switch and
// the amount per m².
inline void linhaLimpeza(fw::data::Connection& db, int id, const QDate& data, const QString& porArea, const char* porM2)
{
    const QStringList colunas = ColunasTaxaLimpeza();
    fw::data::Params params{{"I", id}, {"D", data}, {"P", porArea}, {"M", QVariant::fromValue(decimal(porM2))}};
    QStringList valores;
    for (int n = 1; n <= 25; ++n) {
        valores << QStringLiteral(":V%1").arg(n);
        params.insert(QStringLiteral("V%1").arg(n), QVariant::fromValue(fw::Decimal(n)));
    }
    db.execute(QStringLiteral("INSERT INTO TLIMPEZA (I_D, D_DATA, %1) VALUES (:I, :D, %2, :P, :M)")
                   .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
               params);
}

// A dated value of a factor code (location: district and sector), with its code row when it has none.
inline void valorFator(fw::data::Connection& db, Fator fator, const QStringList& codigo, int id, const char* valor,
                       const QDate& data, const QString& descricao = QStringLiteral("FATOR"))
{
    static const QStringList colunas[] = {{"DISTRITO", "SETOR"}, {"IDCONSERVACAO"}, {"IDPEDOLOGIA"},
                                          {"IDTOPOGRAFIA"},      {"IDSITUACAO"},    {"IDTIPOIMOVEL"}};
    static const char* const tabelas[] = {"LOCALIZACAO", "CONSERVACAO", "PEDOLOGIA", "TOPOGRAFIA", "SITUACAO", "TIPOIMOVEL"};
    const QStringList& chave = colunas[static_cast<int>(fator)];
    const QString tabela = QLatin1String(tabelas[static_cast<int>(fator)]);
    QStringList condicao, marcas;
    fw::data::Params params{{"I", id}, {"V", QVariant::fromValue(decimal(valor))}, {"D", data}, {"DESCRICAO", descricao}};
    for (int i = 0; i < chave.size(); ++i) {
        condicao << QStringLiteral("%1 = :C%2").arg(chave[i]).arg(i);
        marcas << QStringLiteral(":C%1").arg(i);
        params.insert(QStringLiteral("C%1").arg(i), codigo.value(i));
    }
    const QString where = condicao.join(QStringLiteral(" AND "));
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM F%1 WHERE %2").arg(tabela, where), params).toInt() == 0) {
        const bool comDescricao = fator != Fator::Localizacao;
        db.execute(QStringLiteral("INSERT INTO F%1 (%2%3) VALUES (%4%5)")
                       .arg(tabela, chave.join(QStringLiteral(", ")), comDescricao ? QStringLiteral(", DESCRICAO") : QString(),
                            marcas.join(QStringLiteral(", ")), comDescricao ? QStringLiteral(", :DESCRICAO") : QString()),
                   params);
    }
    db.execute(QStringLiteral("INSERT INTO VF%1 (%2, I_D, N_VALOR, D_DATA) VALUES (%3, :I, :V, :D)")
                   .arg(tabela, chave.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
               params);
}

}  // namespace core::testing
