// Workbooks (.xlsx) the imports read: every sheet, its first rows and columns as texts and as amounts.
#include "framework/files/Workbook.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString caminho = fuzz::asFile(data, size, QStringLiteral("PLANILHA.xlsx"));
    try {
        fw::files::Workbook pasta(caminho);
        for (int s = 1; s <= pasta.sheetCount(); ++s) {
            const fw::files::Worksheet& folha = pasta.sheet(s);
            for (int linha = 1; linha <= 20; ++linha) {
                for (const char* coluna : {"A", "B", "C", "D", "E", "F", "AA"}) {
                    const QString c = QString::fromLatin1(coluna);
                    try {
                        folha.text(linha, c);
                        folha.number(linha, c);
                        folha.amount(linha, c);
                    } catch (const fw::Error& erro) {
                        fuzz::refused(erro);  // one cell refused, the sheet read on
                    }
                }
            }
        }
    } catch (const fw::Error& erro) {
        fuzz::refused(erro);
    }
    return 0;
}
