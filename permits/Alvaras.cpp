#include "permits/Alvaras.h"
#include "core/Globals.h"
#include "core/menu/FeatureRegistry.h"

namespace permits {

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

}  // namespace permits

FISCORA_REGISTER_WINDOW(TFrm_AlvaraDemolicao)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraLoteamento)
FISCORA_REGISTER_WINDOW(TFrm_AlvaraOutros)
FISCORA_REGISTER_WINDOW(TFrm_Habitese)
