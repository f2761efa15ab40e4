// clientes.ini of the working folder, as the program reads it when it starts: the configuration, or why the
// program cannot start with it.
#include "core/startup/Configuracao.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::asFile(data, size, QStringLiteral("clientes.ini"));
    try {
        core::InicializaConfiguracao(fuzz::folder());
        core::MotivoRecusaInicio();
    } catch (const fw::Error& erro) {
        fuzz::refused(erro);
    }
    return 0;
}
