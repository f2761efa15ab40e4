#include "core/startup/Aplicacao.h"
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace core {
namespace {
bool solicitado = false;
int codigo = 0;

// A signal only writes to a socket; the request itself runs in the message loop.
int avisoSinal[2] = {-1, -1};

bool criaAviso()
{
    return avisoSinal[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, avisoSinal) == 0;
}

void avisaTermino()
{
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(avisoSinal[0], &byte, 1);
}

void aoReceberTermino(int) { avisaTermino(); }

sigset_t sinaisDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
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

void ReservaSinaisDeTermino()
{
    if (!criaAviso()) return;
    const sigset_t sinais = sinaisDeTermino();
    if (::pthread_sigmask(SIG_BLOCK, &sinais, nullptr) != 0) return;
    std::thread([sinais] {
        for (;;) {
            int sinal = 0;
            if (::sigwait(&sinais, &sinal) == 0) avisaTermino();
        }
    }).detach();
}

void EncerraComSinalDeTermino()
{
    static QPointer<QSocketNotifier> aviso;
    if (aviso) return;
    if (!criaAviso()) return;
    aviso = new QSocketNotifier(avisoSinal[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(aviso.data(), &QSocketNotifier::activated, aviso.data(), [] {
        char byte = 0;
        [[maybe_unused]] const auto lido = ::read(avisoSinal[1], &byte, 1);
        SolicitaFimDoPrograma();
    });
    // Where ReservaSinaisDeTermino has run the signals never reach a handler; elsewhere (tests) they do.
    struct sigaction acao {};
    acao.sa_handler = aoReceberTermino;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &acao, nullptr);
    ::sigaction(SIGINT, &acao, nullptr);
}

}  // namespace core
