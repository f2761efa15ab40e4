#pragma once

namespace core {

// The application's terminate request: the message loop ends once the running handler returns. When it comes
// before the loop runs (while the main window is being created: log-in cancelled, database unreachable,
// update installed), the main block does not start the loop at all. `codigoSaida` is the program's exit status:
// not 0 when the program ends because it cannot work (the database cannot be opened).
void SolicitaFimDoPrograma(int codigoSaida = 0);
bool FimDoProgramaSolicitado();
int CodigoSaidaSolicitado();
// For tests that run several program ends in one process.
void LimpaFimDoPrograma();

// SIGTERM (a shutdown of the workstation, a service manager) ends the program as a terminate request does:
// the message loop and any modal window end and the database module closes the database on the way out.
void EncerraComSinalDeTermino();

}  // namespace core
