#include "core/registers/ChaveImovel.h"
#include "core/Globals.h"
#include "framework/ui/EditMask.h"

namespace core {

fw::forms::Normaliser NormalizaChaveImovel()
{
    namespace masks = fw::ui::masks;
    if (!ClientePesquisaImovelPelaUnidade()) return fw::forms::maskFill(masks::ChaveImovel);
    return [](const QString& typed) {
        return masks::fill(QStringLiteral("0.000.000.0000.") + typed.rightJustified(4, QLatin1Char('0')),
                           masks::ChaveImovel);
    };
}

}  // namespace core
