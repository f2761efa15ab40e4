#include "core/menu/FeatureRegistry.h"
#include "core/reports/ListaImoveis.h"

// The property listings: all properties, or those of one taxpayer, one street, one property or the typed parts of
// the inscription, each with the selection's header line that its dialog gives.
namespace {

using Declaracao = core::ListaImoveis::Declaracao;

const Declaracao kTodosImoveis{};
const Declaracao kImoveisDoContribuinte{QStringLiteral("B.I_IDCONTRIBUINTE = :UM"), QStringLiteral("Contribuinte")};
const Declaracao kImoveisDoLogradouro{QStringLiteral("C.I_IDLOGRADOURO = :UM"), QStringLiteral("Logradouro")};
const Declaracao kImovel{QStringLiteral("A.IDIMOVEL = :UM"), QStringLiteral("Imovel")};
const Declaracao kImoveisDoDistrito{core::partesDaInscricao(QStringLiteral("A")), QStringLiteral("Distrito")};

}  // namespace

FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio25, core::ListaImoveis, kTodosImoveis)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio48, core::ListaImoveis, kImoveisDoContribuinte)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio49, core::ListaImoveis, kImoveisDoLogradouro)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio50, core::ListaImoveis, kImovel)
FISCORA_REGISTER_DECLARED_REPORT(TFrm_Relatorio51, core::ListaImoveis, kImoveisDoDistrito)
