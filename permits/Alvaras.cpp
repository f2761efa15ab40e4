/*
 * Describes seven kinds of permit as constant records and registers one window for each. There is
 * no logic here: a record says which table and key hold the permit, which tax code and revenue
 * account it is charged under, which slip and document classes print it, and which texts and
 * options apply. Differences between kinds are therefore changed in the data. Fields that a record
 * leaves out keep the defaults of EspecieAlvara, so a changed default reaches every record that
 * does not name the field.
 */
#include "permits/Alvaras.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"

namespace permits {

// Receita holds the address of the global account, not its text, so a value set after start-up is
// the one seen through the record; a copy would keep whatever was there when the record was built.
// The designators must follow the order in which the struct declares its fields, so a new one has
// to go in its declared place.
const EspecieAlvara AlvaraDemolicao{.Tabela = QStringLiteral("ALVARADEMOLICAO"),
                                    .Chave = QStringLiteral("IDALVARA"),
                                    .CodigoTributo = QStringLiteral("22"),
                                    .Receita = &core::ReceitaAlvaras,
                                    .TipoAlvara = QStringLiteral("Alvará de Demolição"),
                                    .Especificacoes = QStringLiteral("RESTRICÕES:"),
                                    .DescricaoPix = QStringLiteral("Alvara Demolicao"),
                                    .Titulo = QStringLiteral("Alvará de Demolição"),
                                    .ItemDocumento = QStringLiteral("AlvardeDemolio1"),
                                    .LegendaDocumento = QStringLiteral("Alvará de Demolição"),
                                    .Boleto = QStringLiteral("TFrm_Boleto8"),
                                    .Documento = QStringLiteral("TFrm_Documento8"),
                                    .TituloBoleto = QStringLiteral("DAM Alvará de Demolição"),
                                    .FormatoContribuinte = QStringLiteral("000000"),
                                    .TituloDocumento = QStringLiteral("A L V A R Á   D E   D E M O L I Ç Ã O"),
                                    .Assinatura = core::DocumentoAssinado::AlvaraDemolicao};

// Names the same fields as the demolition record, with its own table, code and classes. The seven
// tax codes all differ, and a new kind needs one of its own. They are text, which keeps the
// leading zero of "08" and "09".
const EspecieAlvara AlvaraLoteamento{.Tabela = QStringLiteral("ALVARALOTEAMENTO"),
                                     .Chave = QStringLiteral("IDALVARA"),
                                     .CodigoTributo = QStringLiteral("24"),
                                     .Receita = &core::ReceitaAlvaras,
                                     .TipoAlvara = QStringLiteral("Alvará de Loteamento"),
                                     .Especificacoes = QStringLiteral("RESTRICÕES:"),
                                     .DescricaoPix = QStringLiteral("Alvara Loteamento"),
                                     .Titulo = QStringLiteral("Alvará de Loteamento"),
                                     .ItemDocumento = QStringLiteral("AlvardeLoteamento1"),
                                     .LegendaDocumento = QStringLiteral("Alvará de Loteamento"),
                                     .Boleto = QStringLiteral("TFrm_Boleto10"),
                                     .Documento = QStringLiteral("TFrm_Documento10"),
                                     .TituloBoleto = QStringLiteral("DAM Alvará de Loteamento"),
                                     .FormatoContribuinte = QStringLiteral("000000"),
                                     .TituloDocumento = QStringLiteral("A L V A R Á   D E   L O T E A M E N T O"),
                                     .Assinatura = core::DocumentoAssinado::AlvaraLoteamento};

// The only record that does not name TituloDocumento, so the document title is the struct's
// default here and not a spaced-out heading like those of the other kinds.
const EspecieAlvara AlvaraOutros{.Tabela = QStringLiteral("ALVARAOUTROS"),
                                 .Chave = QStringLiteral("IDALVARA"),
                                 .CodigoTributo = QStringLiteral("25"),
                                 .Receita = &core::ReceitaAlvaras,
                                 .TipoAlvara = QStringLiteral("Alvará Outros"),
                                 .Especificacoes = QStringLiteral("RESTRICÕES:"),
                                 .DescricaoPix = QStringLiteral("Alvara Outros"),
                                 .Titulo = QStringLiteral("Alvará Outros"),
                                 .ItemDocumento = QStringLiteral("AlvarOutros1"),
                                 .LegendaDocumento = QStringLiteral("Alvará Outros"),
                                 .Boleto = QStringLiteral("TFrm_Boleto11"),
                                 .Documento = QStringLiteral("TFrm_Documento11"),
                                 .TituloBoleto = QStringLiteral("DAM Alvará Outros"),
                                 .FormatoContribuinte = QStringLiteral("000000"),
                                 .Assinatura = core::DocumentoAssinado::AlvaraOutros};

// Differs most from the others: its own key column, its own revenue account and no
// FormatoContribuinte. ParcelaBoleto = {} is not the same as leaving the field out: it sets an
// empty value even where the struct has a default. The slip is number 4 and the document number 6,
// so one class name cannot be derived from the other, although the numbers agree in the other six
// records. The space at the end of "CERTIFICAMOS " is part of the text.
const EspecieAlvara Habitese{.Tabela = QStringLiteral("HABITESE"),
                             .Chave = QStringLiteral("IDHABITESE"),
                             .CodigoTributo = QStringLiteral("09"),
                             .Receita = &core::ReceitaHabitese,
                             .TipoAlvara = QStringLiteral("H A B I T E - S E"),
                             .Especificacoes = QStringLiteral("CERTIFICAMOS "),
                             .DescricaoPix = QStringLiteral("Habitese"),
                             .Titulo = QStringLiteral("Habite-se"),
                             .TituloChave = QStringLiteral("Habite-se"),
                             .LarguraEmissao = 80,
                             .GradeAntesDaProcura = true,
                             .ItemDocumento = QStringLiteral("Habitese1"),
                             .LegendaDocumento = QStringLiteral("Habite-se"),
                             .Boleto = QStringLiteral("TFrm_Boleto4"),
                             .Documento = QStringLiteral("TFrm_Documento6"),
                             .TituloBoleto = QStringLiteral("DAM Habite-se"),
                             .RotuloValor = QStringLiteral("Valor Habite-se :"),
                             .ParcelaBoleto = {},
                             .TituloDocumento = QStringLiteral("H  A  B  I  T  E  -  S  E"),
                             .Assinatura = core::DocumentoAssinado::Habitese,
                             .ComplementoNoEndereco = true};

// The only record that sets Validade, AnosValidade, AceitaFinalZero, NomeValor and MarcaDagua, so
// a change to how those fields are handled has to be tried with this kind. AnosValidade and
// Validade are separate fields, and both are set here. BoletoSICAP is shared with the renovation
// permit alone.
const EspecieAlvara AlvaraConstrucao{.Tabela = QStringLiteral("ALVARACONSTRUCAO"),
    .Chave = QStringLiteral("IDALVARA"),
    .CodigoTributo = QStringLiteral("08"),
    .Receita = &core::ReceitaAlvaras,
    .TipoAlvara = QStringLiteral("Alvará de Construção"),
    .Especificacoes = QStringLiteral("RESTRICÕES:"),
    .DescricaoPix = QStringLiteral("Alvara Construcao"),
    .AnosValidade = 1,
    .Titulo = QStringLiteral("Alvará de Construção"),
    .ItemDocumento = QStringLiteral("AlvardeConstruo1"),
    .LegendaDocumento = QStringLiteral("Alvará de Construção"),
    .NomeValor = QStringLiteral("c77"),
    .Validade = true,
    .AceitaFinalZero = true,
    .BoletoSICAP = true,
    .Boleto = QStringLiteral("TFrm_Boleto7"),
    .Documento = QStringLiteral("TFrm_Documento7"),
    .TituloBoleto = QStringLiteral("DAM Alvará de Construção"),
    .FormatoContribuinte = QStringLiteral("000000"),
    .TituloDocumento = QStringLiteral("A L V A R Á   D E   C O N S T R U Ç Ã O"),
    .Assinatura = core::DocumentoAssinado::AlvaraConstrucao,
    .MarcaDagua = true};

// Has BoletoSICAP like the construction permit, but neither its validity fields nor
// AceitaFinalZero, so the two are not interchangeable. TituloChave is given as "Código", which
// only the desmembramento record below does as well.
const EspecieAlvara AlvaraReforma{.Tabela = QStringLiteral("ALVARAREFORMA"),
    .Chave = QStringLiteral("IDALVARA"),
    .CodigoTributo = QStringLiteral("26"),
    .Receita = &core::ReceitaAlvaras,
    .TipoAlvara = QStringLiteral("Alvará de Reforma"),
    .Especificacoes = QStringLiteral("RESTRICÕES:"),
    .DescricaoPix = QStringLiteral("Alvara Reforma"),
    .Titulo = QStringLiteral("Alvará de Reforma"),
    .TituloChave = QStringLiteral("Código"),
    .ItemDocumento = QStringLiteral("AlvardeReforma1"),
    .LegendaDocumento = QStringLiteral("Alvará de Reforma"),
    .BoletoSICAP = true,
    .Boleto = QStringLiteral("TFrm_Boleto12"),
    .Documento = QStringLiteral("TFrm_Documento12"),
    .TituloBoleto = QStringLiteral("DAM Alvará de Reforma"),
    .FormatoContribuinte = QStringLiteral("000000"),
    .TituloDocumento = QStringLiteral("A L V A R Á   D E   R E F O R M A"),
    .Assinatura = core::DocumentoAssinado::AlvaraReforma};

// Names the same fields as the renovation record except BoletoSICAP, which is left at its default.
// As in all seven, DescricaoPix is written without accents while Titulo keeps them, so the one
// must not be copied over the other.
const EspecieAlvara AlvaraDesmembramento{.Tabela = QStringLiteral("ALVARADESMEMBRAMENTO"),
    .Chave = QStringLiteral("IDALVARA"),
    .CodigoTributo = QStringLiteral("23"),
    .Receita = &core::ReceitaAlvaras,
    .TipoAlvara = QStringLiteral("Alvará de Desmembramento"),
    .Especificacoes = QStringLiteral("RESTRICÕES:"),
    .DescricaoPix = QStringLiteral("Alvara Desmembramento"),
    .Titulo = QStringLiteral("Alvará de Desmembramento"),
    .TituloChave = QStringLiteral("Código"),
    .ItemDocumento = QStringLiteral("AlvardeDesmembramento1"),
    .LegendaDocumento = QStringLiteral("Alvará de Desmembramento"),
    .Boleto = QStringLiteral("TFrm_Boleto9"),
    .Documento = QStringLiteral("TFrm_Documento9"),
    .TituloBoleto = QStringLiteral("DAM Alvará de Desmembramento"),
    .FormatoContribuinte = QStringLiteral("000000"),
    .TituloDocumento = QStringLiteral("A L V A R Á   D E   D E S M E M B R A M E N T O"),
    .Assinatura = core::DocumentoAssinado::AlvaraDesmembramento};

}  // namespace permits

// One registration for each record above, placed after the namespace closes because the window
// classes are named without a qualifier. The slip and document classes appear in the records only
// as text, so the compiler does not notice when one of them is renamed; the string has to be
// changed by hand.
FISCORA_REGISTER_WINDOW(TFrm_AlvaraDemolicao)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraLoteamento)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraOutros)
FISCORA_REGISTER_WINDOW(TFrm_Habitese)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraConstrucao)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraReforma)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraDesmembramento)
