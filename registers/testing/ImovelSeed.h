#pragma once
// Properties with their owner and street, and IPTU rows, written straight into a test database.
#include "framework/data/Connection.h"
#include "framework/money/Decimal.h"
#include <QDate>

namespace registers::testing {

inline QVariant dinheiro(const char* valor) { return QVariant::fromValue(fw::Money::fromString(valor)); }

// Owner `contribuinte` and street `logradouro` are created when missing; a code of 0 leaves the property without.
inline void semeiaImovel(fw::data::Connection& c, const QString& id, int contribuinte = 1, int logradouro = 1,
                         const char* iptuTotal = "108.00")
{
    if (contribuinte && c.scalar("SELECT COUNT(*) FROM CONTRIBUINTES WHERE I_IDCONTRIBUINTE = :C", {{"C", contribuinte}}).toInt() == 0)
        c.execute("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) VALUES (:C, :N, '111.444.777-35', NULL)",
                  {{"C", contribuinte}, {"N", QStringLiteral("JOSE DA SILVA %1").arg(contribuinte)}});
    if (logradouro && c.scalar("SELECT COUNT(*) FROM LOGRADOUROS WHERE I_IDLOGRADOURO = :L", {{"L", logradouro}}).toInt() == 0)
        c.execute("INSERT INTO LOGRADOUROS (I_IDLOGRADOURO, LOGRADOURO, BAIRRO) VALUES (:L, :N, 'CENTRO')",
                  {{"L", logradouro}, {"N", QStringLiteral("RUA DAS FLORES %1").arg(logradouro)}});
    c.execute("INSERT INTO IMOVEIS (IDIMOVEL, I_IDCONTRIBUINTE, I_IDLOGRADOURO, NUMERO, DISTRITO, SETOR, ISENTOIMUNE, NULO, "
              "N_AREATERRENO, N_AREACONSTRUIDA, N_VTERRENO, N_VEDIFICACAO, N_VVENAL, N_ALIQUOTA, N_IPTU, N_VDESCONTO, "
              "N_IPTULIQUIDO, N_TEXPEDIENTE, N_TLIMPEZA, N_TMELHORIA, N_TAXAS, N_IPTUTOTAL, TIPO) VALUES (:ID, :C, :L, '12', "
              ":D, :S, 'N', 'N', 300, 80, 15000, 40000, 55000, 1, 100, 10, 90, 5, 8, 5, 18, :T, '01 - RESIDENCIAL')",
              {{"ID", id}, {"C", contribuinte ? QVariant(contribuinte) : QVariant()},
               {"L", logradouro ? QVariant(logradouro) : QVariant()}, {"D", id.left(1)}, {"S", id.mid(2, 3)},
               {"T", dinheiro(iptuTotal)}});
}

// An IPTU row of the amount `valor`, paid on `pagamento` when that is a date.
inline void semeiaIPTU(fw::data::Connection& c, const QString& imovel, const QString& parcela, const QString& ano,
                       const QDate& vencimento, const char* valor, const QDate& pagamento = {})
{
    c.execute("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, D_VENCIMENTO, N_VALOR, N_DESCONTO, N_TAXAS, N_MULTA, N_JUROS, "
              "N_VALORFINAL, D_PAGAMENTO) VALUES (:I, :P, :A, :V, :X, 0, 0, 0, 0, :X, :DP)",
              {{"I", imovel}, {"P", parcela}, {"A", ano}, {"V", vencimento}, {"X", dinheiro(valor)},
               {"DP", pagamento.isValid() ? QVariant(pagamento) : QVariant()}});
}

}  // namespace registers::testing
