// The legacy desktop tables the general import reads beside its database (FUZZ_ARQUIVO: a dBASE or a Paradox
// table): every field of every row, as the import asks for it.
#include "framework/files/TableFile.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString arquivo = QStringLiteral(FUZZ_ARQUIVO);
    const QString caminho = fuzz::asFile(data, size, arquivo);
    try {
        auto tabela = arquivo.endsWith(QStringLiteral(".DB")) ? fw::files::openParadoxTable(caminho) : fw::files::openDbaseTable(caminho);
        while (tabela->next()) {
            for (int i = 0; i < tabela->fields().size(); ++i) {
                if (!tabela->readable(i)) continue;
                tabela->value(i);
                tabela->text(i);
            }
        }
    } catch (const fw::Error& erro) {
        fuzz::refused(erro);
    }
    return 0;
}
