#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The application's terminate request: the message loop ends once the running handler returns. When it comes
// before the loop runs (while the main window is being created: log-in cancelled, database unreachable,
// update installed), the main block does not start the loop at all. `codigoSaida` is the program's exit status:
// not 0 when the program ends because it cannot work (the database cannot be opened).
void SolicitaFimDoPrograma(int codigoSaida = 0);
bool FimDoProgramaSolicitado();
int CodigoSaidaSolicitado();
// For tests that run several program ends in one process: the next loop runs as if no end had been asked, also
// where the end was asked with no loop running or inside a window's own loop.
void LimpaFimDoPrograma();

// SIGTERM (a shutdown of the workstation, a service manager, `kill`) and SIGINT (Ctrl+C in the terminal that
// started it) end the program as a terminate request does: the message loop and any modal window end and the
// database module closes the database on the way out, so the next start finds it free.
void EncerraComSinalDeTermino();

// Called first thing in the program, before any thread exists: SIGTERM and SIGINT are blocked in every thread
// and taken by one thread of ours that passes them to the message loop. The Firebird client library reacts to
// these signals on its own, stopping the engine from one of its threads while the program closes its
// connection; the two raced and left the process spinning inside the engine, holding the engine's lock, so
// every later start on the machine waited. Taken here, the signals never reach the library.
// A second signal before the program has ended (its main thread not answering) ends it at once, killed by it.
void ReservaSinaisDeTermino();

// Starts a program apart from this one (in its own session, outliving it, in `pasta` when given) with no signal
// blocked or ignored, whatever this process does with SIGTERM and SIGINT, so `kill` stops it. It holds no file
// of this process beyond standard input, output and error, whoever opened them. Returns its process id, or 0
// when it could not be started.
qint64 IniciaProgramaSeparado(const QString& programa, const QStringList& argumentos = {}, const QString& pasta = {});
// Whether a program started by IniciaProgramaSeparado still runs.
bool ProgramaSeparadoEmExecucao(qint64 pid);

}  // namespace core
