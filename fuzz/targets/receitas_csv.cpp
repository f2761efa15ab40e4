// receitas.csv, the accounts "Ajusta Receitas" replaces: the accounts it would write, or one refusal.
#include "fuzz/support/FuzzSupport.h"
#include "tables/LeituraReceitas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString caminho = fuzz::asFile(data, size, QStringLiteral("receitas.csv"));
    try {
        tables::LeArquivoReceitas(caminho);
    } catch (const fw::Error& erro) {
        fuzz::refused(erro);
    }
    return 0;
}
