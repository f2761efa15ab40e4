#include "core/startup/Aplicacao.h"
#include <QCoreApplication>

namespace core {
namespace {
bool solicitado = false;
}

void SolicitaFimDoPrograma()
{
    solicitado = true;
    QCoreApplication::quit();
}

bool FimDoProgramaSolicitado() { return solicitado; }
void LimpaFimDoPrograma() { solicitado = false; }

}  // namespace core
