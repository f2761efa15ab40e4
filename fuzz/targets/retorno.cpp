// Bank return files, read in every layout the settlement reads (each with a bank whose header it accepts): the
// payments it would settle, or why the file is not whole.
#include "bank/RetornoBancario.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString caminho = fuzz::asFile(data, size, QStringLiteral("RETORNO.RET"));
    for (const int banco : {1, 2237}) {
        try {
            const bank::ArquivoRetorno arquivo = bank::leRetorno(caminho, bank::layoutDoBanco(banco), banco, QDate(2022, 3, 31));
            for (const bank::LinhaPagamento& p : arquivo.pagamentos)
                if (!p.recusada() && (p.linha < 1 || p.linha > arquivo.linhasLidas)) __builtin_trap();
        } catch (const fw::Error& erro) {
            fuzz::refused(erro);
        }
    }
    return 0;
}
