#include "core/startup/Aplicacao.h"
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace core {
namespace {
bool solicitado = false;
int codigo = 0;

// The signal handler only writes to a socket; the request itself runs in the message loop.
int avisoSinal[2] = {-1, -1};

void aoReceberTermino(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(avisoSinal[0], &byte, 1);
}
}  // namespace

void SolicitaFimDoPrograma(int codigoSaida)
{
    if (!solicitado || codigo == 0) codigo = codigoSaida;
    solicitado = true;
    QCoreApplication::exit(codigo);
}

bool FimDoProgramaSolicitado() { return solicitado; }
int CodigoSaidaSolicitado() { return codigo; }

void LimpaFimDoPrograma()
{
    solicitado = false;
    codigo = 0;
}

void EncerraComSinalDeTermino()
{
    static QPointer<QSocketNotifier> aviso;
    if (aviso) return;
    if (avisoSinal[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, avisoSinal) != 0) return;
    aviso = new QSocketNotifier(avisoSinal[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso.data(), &QSocketNotifier::activated, aviso.data(), [] {
        char byte = 0;
        [[maybe_unused]] const auto lido = ::read(avisoSinal[1], &byte, 1);
        SolicitaFimDoPrograma();
    });
    struct sigaction acao {};
    acao.sa_handler = aoReceberTermino;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &acao, nullptr);
}

}  // namespace core
