#pragma once
#include <QList>
#include <QString>

namespace core {

// Fills the configuration record (core/Globals.h) once at start: reads clientes.ini of the working folder,
// sets the fixed values, the defaults of the log-in and selection values and the built-in settings of the
// client code. The working folder is the process's current folder.
void InicializaConfiguracao();
// The same with an explicit working folder (tests, tools).
void InicializaConfiguracao(const QString& diretorio);

// The five years of debt before the working year (AnoDivida1 to AnoDivida5), as the log-in sets them.
void DefineAnosDivida();

// The client codes that carry built-in settings, ascending.
const QList<int>& CodigosClientesConfigurados();
bool ClienteConfigurado(int codigo);

// Full path of clientes.ini in the working folder.
QString ArquivoClientes();

// Why the program cannot start with the configuration read by the last InicializaConfiguracao (clientes.ini
// missing, or a client code without built-in settings), naming the file and the valid codes; empty when it can.
QString MotivoRecusaInicio();

// A file or folder under the working folder, for names written with either separator.
QString CaminhoSistema(const QString& relativo);

}  // namespace core
