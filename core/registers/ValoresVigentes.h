#pragma once
#include "framework/money/Decimal.h"
#include "schema/SchemaBuilder.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>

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
// The IPTU of a venal value at a rate in percent: the exact product to the cent, an exact half to the even cent.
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

// The ISSQN rate row in force on a date (ALIQUOTAISSQN): sixteen rate slots, a null rate read as 0, and the
// slot flagged "S" as the default rate. The service-tax charges (launches, stand-alone invoices) read it once.
struct AliquotasISSQN {
    static constexpr int Slots = 16;
    bool vigente = false;                      // false: no row is in force on the date (every slot 0)
    std::array<fw::Decimal, Slots> aliquota{};
    std::array<bool, Slots> padrao{};          // PALIQUOTAn = "S"

    // The default rate: the rate of the flagged slot of this row (the highest-numbered flagged slot, should a
    // row flag more than one); 0 when none is flagged or its rate is not above 0.
    fw::Decimal aliquotaPadrao() const;
    // The rates a clerk may choose: every rate above 0, in slot order.
    QList<fw::Decimal> aliquotasOferecidas() const;
};
// Latest D_DATA not after the date (a bound parameter), then the highest I_D; one query.
AliquotasISSQN AliquotasISSQNVigentes(const QDate& referencia);
AliquotasISSQN AliquotasISSQNVigentes(fw::data::Connection& conexao, const QDate& referencia);

// The income-tax bracket row in force on a date (IRRF): five brackets, the deduction per dependant and the flat
// rate of legal persons; amounts null read as 0.
struct FaixasIRRF {
    struct Faixa {
        fw::Decimal inicial, final, aliquota, deduzir;  // lower bound (exclusive), upper bound (inclusive), %, deduction
    };
    static constexpr int Quantidade = 5;
    bool vigente = false;  // false: no row is in force on the date (every amount 0)
    std::array<Faixa, Quantidade> faixas{};
    fw::Decimal deducaoDependente;
    fw::Decimal aliquotaJuridica;
};
// Latest D_DATA not after the date (a bound parameter), then the highest IDIRRF; one query.
FaixasIRRF FaixasIRRFVigentes(const QDate& referencia);
FaixasIRRF FaixasIRRFVigentes(fw::data::Connection& conexao, const QDate& referencia);

// The six property factors, each a code table with its dated values (VFLOCALIZACAO … VFTIPOIMOVEL).
enum class Fator { Localizacao, Conservacao, Pedologia, Topografia, Situacao, TipoImovel };
// The land factor is the property-type factor of this code.
inline const QString CodigoFatorTerreno = QStringLiteral("T000");

// What a property's valuation looks its values up by.
struct ChavesAvaliacao {
    QString distrito, setor;
    QString idConservacao, idPedologia, idTopografia, idSituacao, idTipoImovel;
    QString tipo;                 // use label; its first two characters choose the cleaning-fee row's column
    fw::Decimal areaConstruida;   // chooses the rate table and the cleaning-fee band
};

// The eleven values in force that value a property; each is 0 when no row is in force or its value is empty.
struct ValoresAvaliacao {
    fw::Decimal fatorLocalizacao, fatorConservacao, fatorPedologia, fatorTopografia, fatorSituacao;
    fw::Decimal fatorTerreno;  // property-type factor of the land code
    fw::Decimal fatorTipo;     // property-type factor of the building
    fw::Money taxaExpediente, taxaMelhoria;
    fw::Decimal aliquota;      // ALIQUOTAE with built area, else ALIQUOTAT
    // The cleaning-fee row: the amount of the property's use and band (built area 0 is band A), the switch to
    // charge by built area instead (PORAREACONSTRUIDA "S") and the amount per m².
    fw::Money limpezaFaixa;
    bool limpezaPorArea = false;
    fw::Decimal limpezaPorM2;
};

// The factor of a code (location: district and setor) in force on a date, one query; 0 when none is.
fw::Decimal FatorVigente(fw::data::Connection& conexao, Fator fator, const QStringList& codigo,
                         const QDate& referencia = QDate::currentDate());
// The values of one property, one query per table (the property being edited).
ValoresAvaliacao ValoresAvaliacaoVigentes(fw::data::Connection& conexao, const ChavesAvaliacao& chaves,
                                          const QDate& referencia = QDate::currentDate());

// The rate, fee and factor tables read once and asked for any number of properties and dates (valuation and
// IPTU runs).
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
    fw::Decimal fator(Fator fator, const QStringList& codigo, const QDate& referencia) const;
    // The same, none when no row of the code is in force (a printout leaves the place empty); a null value is 0.
    std::optional<fw::Decimal> fatorEmVigor(Fator fator, const QStringList& codigo, const QDate& referencia) const;
    ValoresAvaliacao avaliacao(const ChavesAvaliacao& chaves, const QDate& referencia) const;

private:
    schema::DatedRows expediente_, melhoria_, terreno_, edificacao_, limpeza_;
    std::map<Fator, std::map<QStringList, schema::DatedRows>> fatores_;
};

}  // namespace core
