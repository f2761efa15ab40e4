#pragma once
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

// A loopback TCP relay between the benchmarks and the test server that counts the network round trips the client
// library makes: one each time the client sends after the server has answered (or first on a connection). The
// client library keeps no such count, so it is taken at the socket. Bytes pass unchanged both ways.
class ContadorIdasVoltas {
public:
    explicit ContadorIdasVoltas(int portaServidor);
    ~ContadorIdasVoltas();
    ContadorIdasVoltas(const ContadorIdasVoltas&) = delete;
    ContadorIdasVoltas& operator=(const ContadorIdasVoltas&) = delete;

    int porta() const { return porta_; }
    // "127.0.0.1/porta:caminho": a database of the server reached through the relay.
    QString databaseName(const QString& caminhoNoServidor) const;
    long long idasVoltas() const { return idasVoltas_.load(); }

private:
    void repassa();

    int portaServidor_;
    int escuta_ = -1;
    int porta_ = 0;
    int parada_[2] = {-1, -1};
    std::atomic<long long> idasVoltas_{0};
    std::thread fio_;
};
