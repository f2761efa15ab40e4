#pragma once
#include "framework/money/Decimal.h"
#include "schema/SchemaBuilder.h"
#include <QDate>
#include <QString>

namespace fw::data {
class Connection;
}

// The land and building rates and the expedient, improvement and cleaning fees in force on a reference date,
// read from their dated tables through the shared value-in-force choice (latest D_DATA not after the date,
// then the highest I_D; 0 when no row is in force).
namespace core {

// The rate table of a property: ALIQUOTAE when it has built area, otherwise ALIQUOTAT.
QString TabelaAliquota(const fw::Decimal& areaConstruida);

// The rate a property is charged: 0 when it is exempt or immune (ISENTOIMUNE "S") or void (NULO "S").
fw::Decimal AliquotaCobrada(const fw::Decimal& aliquotaVigente, const QString& isentoImune, const QString& nulo);
// The IPTU of a venal value at a rate in percent: the venal value divided by 100, times the rate, to the cent.
fw::Money IPTUPelaAliquota(const fw::Money& valorVenal, const fw::Decimal& aliquota);

// Cleaning fee: the use letter from the first two characters of the property's TIPO ("01" R, "02" C, "03" I,
// "04" S, "05" O, anything else R) and the band letter of its built area (A up to 50 m², B up to 100, C up to 200,
// D up to 300, E above).
QChar LetraUsoLimpeza(const QString& tipo);
QChar LetraFaixaLimpeza(const fw::Decimal& areaConstruida);
// The TLIMPEZA column of the use and band, e.g. "N_I_D".
QString ColunaTaxaLimpeza(const QString& tipo, const fw::Decimal& areaConstruida);
// Columns a cleaning-fee row must carry for TaxaLimpeza.
QStringList ColunasTaxaLimpeza();
// The fee of one TLIMPEZA row: 0 without built area; the built area times N_PORAREACONSTRUIDA, to the cent, when
// PORAREACONSTRUIDA is "S"; else the band value.
fw::Money TaxaLimpeza(const QSqlRecord& linha, const QString& tipo, const fw::Decimal& areaConstruida);

// Single look-ups, one query each, on the program's connection (the forms that start one charge).
fw::Money TaxaExpedienteVigente(const QDate& referencia = QDate::currentDate());
fw::Money TaxaMelhoriaVigente(const QDate& referencia = QDate::currentDate());
fw::Decimal AliquotaVigente(const fw::Decimal& areaConstruida, const QDate& referencia = QDate::currentDate());
fw::Money TaxaLimpezaVigente(const QString& tipo, const fw::Decimal& areaConstruida,
                             const QDate& referencia = QDate::currentDate());

// The five tables read once and asked for any number of properties and dates (valuation and IPTU runs).
class ValoresVigentes {
public:
    ValoresVigentes() = default;
    // Throws fw::Error.
    static ValoresVigentes carrega(fw::data::Connection& conexao);
    // The same on the program's connection.
    static ValoresVigentes carrega();

    fw::Money taxaExpediente(const QDate& referencia) const;
    fw::Money taxaMelhoria(const QDate& referencia) const;
    fw::Decimal aliquota(const fw::Decimal& areaConstruida, const QDate& referencia) const;
    fw::Money taxaLimpeza(const QString& tipo, const fw::Decimal& areaConstruida, const QDate& referencia) const;

private:
    schema::DatedRows expediente_, melhoria_, terreno_, edificacao_, limpeza_;
};

}  // namespace core
