// The special import's fixed-width files: the bytes read as FUZZ_ARQUIVO by every section that reads that file,
// each as far as the rows it would store (a section skips or refuses, never stores, a line it cannot read).
#include "fuzz/support/FuzzSupport.h"
#include "imports/FonteTextoFixo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString arquivo = QStringLiteral(FUZZ_ARQUIVO);
    const QString caminho = fuzz::asFile(data, size, arquivo);
    for (const imports::DeclaracaoSecao& d : imports::secoesEspeciais()) {
        if (d.arquivo != arquivo) continue;
        try {
            imports::FonteTextoFixo fonte(d.secao, caminho, {});
            fonte.abre();
            QVariantList valores;
            while (fonte.proxima(valores)) {
                if (!fonte.motivoDoPulo().isEmpty()) continue;
                if (valores.size() != fonte.colunas().size()) __builtin_trap();
            }
        } catch (const fw::Error& erro) {
            fuzz::refused(erro);
        }
    }
    return 0;
}
