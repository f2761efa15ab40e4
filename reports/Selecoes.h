#pragma once
#include "core/reports/EscolhaRelatorio.h"

// What the dialogs of one taxpayer, street, property or district part share, with or without a period: the fields a
// pick fills (in the order of the search's return values), the typed parts of the inscription, the message without
// a choice and the selection's header line.
namespace reports::selecao {

using Escolha = core::EscolhaRelatorio;

QList<Escolha::Campo> camposContribuinte();  // LCodigo, LNome, LCPF, LCNPJ
QList<Escolha::Campo> camposLogradouro();    // LCodigo, LLogradouro, LBairro
QList<Escolha::Campo> camposImovel();        // LImovel … LTipo; LCodigo is the owner's code, filled by every pick
// LDistrito (1), LSetor (3), LQuadra (3), LLote (4), LUnidade (4); `zeros`: a part left typed is filled with "0".
QList<Escolha::CampoDigitado> partesDoDistrito(bool zeros);

// "Atenção, procedimento cancelado!" and what is missing on a second line.
QString cancelado(const QString& faltando);
extern const QString kSemDistrito;  // "Informe Distrito e/ou Setor e/ou Quadra e/ou Lote e/ou Unidade."

// The text of the dialog's field named `nome`.
QString texto(const Escolha& d, const char* nome);
// The owner's code picked: the property dialogs' choice.
bool imovelEscolhido(const Escolha& d);
// Whether any part of the inscription was typed.
bool algumaParte(const Escolha& d);
// The typed parts as UM, DOIS, TRES, QUATRO and CINCO.
void partesComoParametros(const Escolha& d, QVariantMap& p);

// "Contribuinte : 000007 - MARIA DAS DORES", "Logradouro : 0003 - RUA DO SOL", "Imóvel : 1.001.001.0001.0001",
// "Distrito : 1 Setor : 001 Quadra : … Lote : … Unidade : …".
QString linhaContribuinte(const Escolha& d);
QString linhaLogradouro(const Escolha& d);
QString linhaImovel(const Escolha& d);
QString linhaDistrito(const Escolha& d);

}  // namespace reports::selecao
