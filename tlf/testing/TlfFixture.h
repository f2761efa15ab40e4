#pragma once
// Test support for the TLF windows: the core's record-form fixture with a working year, the maintenance password
// and rows of the value table.
#include "core/testing/RecordFormFixture.h"
#include "framework/money/Decimal.h"

namespace tlf::testing {

using core::testing::joined;
using core::testing::key;
using core::testing::retype;
using core::testing::showActive;
using core::testing::type;

class TlfFixture : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
        core::SenhaManutencao = QStringLiteral("KRAVOTELMINO");
    }

    // A row of the value table; the value as written in SQL ("150.00").
    void item(const QString& item, const QString& ano, const QString& descricao, const char* valor,
              const QString& digitado = {}, const QString& alterado = {})
    {
        exec(QStringLiteral("INSERT INTO CALCULO_TLF (ITEM, ANO, DESCRICAO, N_VALOR, I_NIVEL, DIGITADO, ALTERADO) "
                            "VALUES (:I, :A, :D, :V, 1, :DIG, :ALT)"),
             {{"I", item}, {"A", ano}, {"D", descricao},
              {"V", valor ? QVariant::fromValue(fw::Decimal::fromString(QString::fromLatin1(valor))) : QVariant()},
              {"DIG", digitado.isEmpty() ? QVariant() : QVariant(digitado)},
              {"ALT", alterado.isEmpty() ? QVariant() : QVariant(alterado)}});
    }
    // The fee of an item in a year, as "165.00"; empty when the row is missing.
    QString valor(const QString& item, const QString& ano)
    {
        const QVariant v = scalar(QStringLiteral("SELECT N_VALOR FROM CALCULO_TLF WHERE ITEM = :I AND ANO = :A"),
                                  {{"I", item}, {"A", ano}});
        return v.isNull() ? QString() : fw::Decimal::fromVariant(v).toString(2);
    }
};

}  // namespace tlf::testing
