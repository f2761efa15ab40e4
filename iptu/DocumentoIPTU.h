#pragma once
#include "core/charges/DescritorCobranca.h"

// The bank document of an IPTU debt row: its identification digits are taken from the property code by
// position, so every writer of IPTU rows (the debt form, the instalment generation, the split) builds the same
// codes through the charge layer with this descriptor.
namespace iptu {

// The property digits of the document, by character position of the code "#.###.###.####.####":
// 11 digits for the collection-code banks, 7 for Bradesco ("237"); client 18 takes other positions.
QString NumeroImovelChave(const QString& idImovel);

// Tribute "01"; identification = the property digits + PARCELA + characters 3-4 of ANO; Bradesco's = the
// 7 property digits + the last character of PARCELA + the last of ANO; PIX description "IPTU".
core::DadosCobranca documentoIPTU(const core::LeColuna& linha);

// What the bank document reads of an IPTU row a run builds without a dataset (the generation, the split).
core::LeColuna LinhaIPTU(const QString& idImovel, const QString& parcela, const QString& ano, const QDate& vencimento,
                         const fw::Money& valorFinal);

// The charge descriptor of table IPTU (key IDIMOVEL, PARCELA, ANO).
core::DescritorCobranca DescritorIPTU();

}  // namespace iptu
