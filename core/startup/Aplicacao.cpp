#include "core/startup/Aplicacao.h"
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <set>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace core {
namespace {
bool solicitado = false;
int codigo = 0;
bool pedidoAoQt = false;  // QCoreApplication::exit was called since the last clean-up

// A signal only writes to a socket; the request itself runs in the message loop.
int avisoSinal[2] = {-1, -1};

// Signals taken since the program last started its main block, by either way they arrive.
std::atomic<int> sinaisRecebidos{0};

bool criaAviso()
{
    return avisoSinal[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, avisoSinal) == 0;
}

void avisaTermino()
{
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(avisoSinal[0], &byte, 1);
}

// Only async-signal-safe calls: this also runs inside a signal handler.
[[noreturn]] void encerraPeloSinal(int sinal)
{
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    ::sigaction(sinal, &padrao, nullptr);
    sigset_t so;
    sigemptyset(&so);
    sigaddset(&so, sinal);
    ::pthread_sigmask(SIG_UNBLOCK, &so, nullptr);
    ::raise(sinal);
    ::_exit(128 + sinal);
}

// The first signal asks the message loop to end; a second one means the loop is not answering (a hung main
// thread), and the program ends at once, as the signal's default would end it.
void recebeTermino(int sinal)
{
    if (sinaisRecebidos.fetch_add(1) > 0) encerraPeloSinal(sinal);
    avisaTermino();
}

void aoReceberTermino(int sinal)
{
    const int erroAnterior = errno;
    recebeTermino(sinal);
    errno = erroAnterior;
}

sigset_t sinaisDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
}

// Programs started apart and not yet collected: the id stays theirs until their end is collected here.
std::mutex programasMutex;
std::set<qint64> programasEmExecucao;
}  // namespace

void SolicitaFimDoPrograma(int codigoSaida)
{
    if (!solicitado || codigo == 0) codigo = codigoSaida;
    solicitado = true;
    pedidoAoQt = true;
    QCoreApplication::exit(codigo);
}

bool FimDoProgramaSolicitado() { return solicitado; }
int CodigoSaidaSolicitado() { return codigo; }

void LimpaFimDoPrograma()
{
    solicitado = false;
    codigo = 0;
    sinaisRecebidos = 0;
    // Qt keeps an end asked for until its application loop next runs, and until then every loop ends as soon as it
    // starts (a window's, a message box's): that loop runs for a moment here, which clears it.
    if (pedidoAoQt && QCoreApplication::instance() && QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    pedidoAoQt = false;
}

void ReservaSinaisDeTermino()
{
    if (!criaAviso()) return;
    const sigset_t sinais = sinaisDeTermino();
    if (::pthread_sigmask(SIG_BLOCK, &sinais, nullptr) != 0) return;
    std::thread([sinais] {
        for (;;) {
            int sinal = 0;
            if (::sigwait(&sinais, &sinal) == 0) recebeTermino(sinal);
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

qint64 IniciaProgramaSeparado(const QString& programa, const QStringList& argumentos, const QString& pasta)
{
    // Everything the child needs is made here: between its creation and the program it runs it may only call
    // what the spawn itself does.
    std::vector<QByteArray> textos{QFile::encodeName(programa)};
    for (const QString& argumento : argumentos) textos.push_back(argumento.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& texto : textos) argv.push_back(texto.data());
    argv.push_back(nullptr);
    const QByteArray diretorio = QFile::encodeName(pasta);

    posix_spawn_file_actions_t acoes;
    posix_spawnattr_t atributos;
    posix_spawn_file_actions_init(&acoes);
    posix_spawnattr_init(&atributos);
    // This process keeps SIGTERM and SIGINT blocked (and may ignore SIGPIPE); the child starts as any program
    // started from a shell, so `kill` reaches it. Its own session, as a program started apart.
    sigset_t nenhum;
    sigemptyset(&nenhum);
    sigset_t padrao = sinaisDeTermino();
    sigaddset(&padrao, SIGPIPE);
    posix_spawnattr_setsigmask(&atributos, &nenhum);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    if (!diretorio.isEmpty()) posix_spawn_file_actions_addchdir_np(&acoes, diretorio.constData());
    // The child takes nothing of ours but the standard three: the database engine and other libraries open
    // files without close-on-exec, and the database file's lock, held on by a calculator left open, kept the
    // program from opening its database again.
    const bool fechaOsDemais = posix_spawn_file_actions_addclosefrom_np(&acoes, STDERR_FILENO + 1) == 0;

    pid_t pid = 0;
    const int erro = fechaOsDemais ? ::posix_spawnp(&pid, argv.front(), &acoes, &atributos, argv.data(), environ) : ENOMEM;
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    if (erro != 0) return 0;

    {
        const std::lock_guard trava(programasMutex);
        programasEmExecucao.insert(pid);
    }
    // Its end is collected here, so it leaves no defunct entry behind while this program runs.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        const std::lock_guard trava(programasMutex);
        programasEmExecucao.erase(pid);
    }).detach();
    return pid;
}

bool ProgramaSeparadoEmExecucao(qint64 pid)
{
    const std::lock_guard trava(programasMutex);
    return programasEmExecucao.count(pid) > 0;
}

}  // namespace core
