#pragma once
#include <QString>

namespace core {

// The program's main block: configuration, splash, database module, main window, message loop.
int runProgram(int argc, char** argv);

// The main block on the running application object: installs the question asked before a lost connection is
// opened again under a row being typed (for every connection of the program), refuses to start without a
// configured client code, shows
// the splash, pauses 3000 ms (skipped when FISCORA_SEM_PAUSA=1), creates the database module TdmPrincipal and
// then the window `janelaPrincipal` through the feature registry, shows it maximised and runs the message loop
// until it closes or SIGTERM comes. Returns the exit code: not 0 when it refuses to start or cannot open the database.
int ExecutaBlocoPrincipal(const QString& janelaPrincipal = QStringLiteral("TFrm_Principal"));

}  // namespace core
