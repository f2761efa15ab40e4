#pragma once
// IPTU rows with a bar code and typeable line of their own, as the debt form stores them.
#include "registers/testing/ImovelSeed.h"

namespace iptu::testing {

// The typeable line stored with a test bar code.
inline QString linhaDeTeste(const QString& codigo) { return QStringLiteral("LINHA ") + codigo.left(11); }

// An IPTU row (paid on `pagamento` when that is a date) with a 44-digit bar code drawn from its key; returns the code.
inline QString semeiaIPTUComBarras(fw::data::Connection& c, const QString& imovel, const QString& parcela, const QString& ano,
                                   const QDate& vencimento, const char* valor, const QDate& pagamento = {})
{
    registers::testing::semeiaIPTU(c, imovel, parcela, ano, vencimento, valor, pagamento);
    const QString codigo = QStringLiteral("8160000000%1").arg(qHash(imovel + parcela + ano) % 100000000, 8, 10, QLatin1Char('0'))
                               .leftJustified(44, '7');
    c.execute("UPDATE IPTU SET BB_CBARRAS = :C, BB_CBARRASN = :L WHERE IDIMOVEL = :I AND PARCELA = :P AND ANO = :A",
              {{"C", codigo}, {"L", linhaDeTeste(codigo)}, {"I", imovel}, {"P", parcela}, {"A", ano}});
    return codigo;
}

}  // namespace iptu::testing
