/*
 * Accepts connections on a loopback port the kernel picks, opens one to the server for each, and
 * copies bytes between the two on a single background thread. That thread alone touches the socket
 * pairs; callers see only the atomic count and the port, which is set before the thread starts.
 * The destructor stops the thread through a pipe.
 */
#include "bench/ContadorIdasVoltas.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void falha(const char* oQue)
{
    std::perror(oQue);
    std::exit(1);
}

sockaddr_in loopback(int porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Without this, Nagle's algorithm could hold a small packet back until earlier ones are
// acknowledged, adding delay to the relayed traffic.
void semAtraso(int s)
{
    const int sim = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
}

// send may take only part of the block, so it repeats from where it stopped. MSG_NOSIGNAL turns a
// closed peer into a false result instead of a SIGPIPE that would end the process.
bool enviaTudo(int s, const char* dados, ssize_t n)
{
    while (n > 0) {
        const ssize_t e = send(s, dados, size_t(n), MSG_NOSIGNAL);
        if (e <= 0) return false;
        dados += e, n -= e;
    }
    return true;
}

struct Par {
    int cliente, servidor;
    bool servidorRespondeu = true;  // the client's first bytes open a round trip
};

}  // namespace

ContadorIdasVoltas::ContadorIdasVoltas(int portaServidor) : portaServidor_(portaServidor)
{
    escuta_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    if (escuta_ < 0 || bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(escuta_, 16) != 0)
        falha("relay listen");
    socklen_t tamanho = sizeof a;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &tamanho);
    porta_ = ntohs(a.sin_port);
    if (pipe(parada_) != 0) falha("relay pipe");
    fio_ = std::thread([this] { repassa(); });
}

ContadorIdasVoltas::~ContadorIdasVoltas()
{
    const char fim = 0;
    (void)!write(parada_[1], &fim, 1);
    // The descriptors are closed only after the join, because the thread polls them until it sees
    // the pipe readable.
    fio_.join();
    close(parada_[0]);
    close(parada_[1]);
    close(escuta_);
}

QString ContadorIdasVoltas::databaseName(const QString& caminhoNoServidor) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(porta_).arg(caminhoNoServidor);
}

void ContadorIdasVoltas::repassa()
{
    std::vector<Par> pares;
    std::vector<char> bloco(1 << 16);
    for (;;) {
        // Pair i sits at 2 + 2i (client) and 3 + 2i (server), so pair 1 is at 4 and 5. New pairs
        // are added only after the loop over pares, which keeps the two lists in step.
        std::vector<pollfd> espera{{parada_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
        for (const Par& p : pares) espera.push_back({p.cliente, POLLIN, 0}), espera.push_back({p.servidor, POLLIN, 0});
        if (poll(espera.data(), espera.size(), -1) < 0) continue;
        if (espera[0].revents) break;
        std::vector<Par> vivos;
        for (size_t i = 0; i < pares.size(); ++i) {
            Par p = pares[i];
            bool aberto = true;
            for (int lado = 0; lado < 2 && aberto; ++lado) {
                if (!espera[2 + 2 * i + lado].revents) continue;
                const bool doCliente = lado == 0;
                const ssize_t n = recv(doCliente ? p.cliente : p.servidor, bloco.data(), bloco.size(), 0);
                // Zero is an orderly close and a negative value an error; either one ends both
                // sides of the pair.
                if (n <= 0) {
                    aberto = false;
                    break;
                }
                // A request split over several reads counts once: blocks from client, client,
                // server, client give 2.
                if (doCliente && p.servidorRespondeu) ++idasVoltas_;
                p.servidorRespondeu = !doCliente;
                aberto = enviaTudo(doCliente ? p.servidor : p.cliente, bloco.data(), n);
            }
            if (aberto) {
                vivos.push_back(p);
            } else {
                close(p.cliente);
                close(p.servidor);
            }
        }
        pares = std::move(vivos);
        if (espera[1].revents & POLLIN) {
            const int cliente = accept(escuta_, nullptr, nullptr);
            const int servidor = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in a = loopback(portaServidor_);
            if (cliente >= 0 && servidor >= 0 && connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
                semAtraso(cliente), semAtraso(servidor);
                pares.push_back({cliente, servidor});
            } else {
                if (cliente >= 0) close(cliente);
                if (servidor >= 0) close(servidor);
            }
        }
    }
    for (const Par& p : pares) close(p.cliente), close(p.servidor);
}
