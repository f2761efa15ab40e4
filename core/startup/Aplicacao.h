#pragma once

namespace core {

// The application's terminate request: the message loop ends once the running handler returns. When it comes
// before the loop runs (while the main window is being created: log-in cancelled, database unreachable,
// update installed), the main block does not start the loop at all.
void SolicitaFimDoPrograma();
bool FimDoProgramaSolicitado();
// For tests that run several program ends in one process.
void LimpaFimDoPrograma();

}  // namespace core
