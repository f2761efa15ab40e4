#include "core/startup/AtualizacaoPrograma.h"
#include "core/Globals.h"
#include "framework/Error.h"
#include "framework/files/ZipArchive.h"
#include "framework/ui/Messages.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace core {

fw::ftp::Server& ServidorAtualizacao()
{
    static fw::ftp::Server servidor{QStringLiteral("ftp.fiscora.com.br"), 21, QStringLiteral("fiscora"),
                                    QStringLiteral("PV864209XLNWE")};
    return servidor;
}

namespace {

// The staging folders the update makes beside the program, each name ending in a random suffix.
const QString kPastaPreparo = QStringLiteral(".Fiscora_Atualizacao-");
const QString kPastaAnteriores = QStringLiteral(".Fiscora_Anteriores-");

// What an entry's name would overwrite of the update's own files: the previous program's copy or a staging
// folder, both lost at the end with the previous program in them; empty for any other name.
QString nomeReservado(const QString& entrada, const QString& nomeBackup)
{
    const QString primeiro = QDir::cleanPath(entrada).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    if (primeiro.compare(nomeBackup, Qt::CaseInsensitive) == 0) return QStringLiteral("a cópia do programa anterior");
    for (const QString& pasta : {kPastaPreparo, kPastaAnteriores})
        if (primeiro.startsWith(pasta, Qt::CaseInsensitive)) return QStringLiteral("uma pasta de preparo da atualização");
    return {};
}

// An archive made on macOS carries, under "__MACOSX/", the Finder's data of each file ("._" files): nothing of the
// program, and left out.
bool dadosDoMac(const QString& entrada)
{
    return QDir::cleanPath(entrada).section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty) == QLatin1String("__MACOSX");
}

}  // namespace

AtualizacaoPrograma::AtualizacaoPrograma()
    : AtualizacaoPrograma(ServidorAtualizacao(), ObterDiretorioDoExecutavel(), CodigoCliente)
{
}

AtualizacaoPrograma::AtualizacaoPrograma(fw::ftp::Server servidor, QString pastaPrograma, int codigoCliente)
    : servidor_(std::move(servidor)), pasta_(std::move(pastaPrograma)), codigoCliente_(codigoCliente)
{
    if (!pasta_.endsWith(QLatin1Char('/'))) pasta_ += QLatin1Char('/');
}

QString AtualizacaoPrograma::ObterDiretorioDoExecutavel()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString AtualizacaoPrograma::arquivoRemoto() const
{
    return QStringLiteral("/public_html/downloads/exe/") + QString::number(codigoCliente_) + QStringLiteral("/Fiscora.zip");
}

bool AtualizacaoPrograma::VerificarExisteConexaoComInternet() const
{
    try {
        return fw::ftp::reachable(servidor_);
    } catch (const fw::Error&) {
        return false;
    }
}

bool AtualizacaoPrograma::TemVersaoNova() const
{
    const QFileInfo programa(arquivoPrograma());
    if (!programa.isFile()) return false;
    try {
        const QDateTime remota = fw::ftp::modificationTime(servidor_, arquivoRemoto());
        // The server states whole seconds.
        return programa.lastModified().toSecsSinceEpoch() < remota.toSecsSinceEpoch();
    } catch (const fw::Error&) {
        return false;
    }
}

void AtualizacaoPrograma::BaixarAtualizacao() const
{
    if (QFile::exists(arquivoBaixado()) && !QFile::remove(arquivoBaixado()))
        throw fw::Error(QStringLiteral("não foi possível apagar %1").arg(arquivoBaixado()));
    try {
        fw::ftp::download(servidor_, arquivoRemoto(), arquivoBaixado());
    } catch (const fw::Error& erro) {
        // The transfer library speaks English: its words go to the details.
        const QString detalhe = erro.detail().isEmpty() ? erro.message() : erro.message() + QLatin1Char('\n') + erro.detail();
        throw fw::Error(QStringLiteral("não foi possível obter %1 do servidor %2 e gravá-lo em %3")
                            .arg(arquivoRemoto(), servidor_.host, arquivoBaixado()),
                        detalhe);
    }
}

void AtualizacaoPrograma::ExtraiArquivoZip(const QString& arquivo, const QString& pasta)
{
    fw::zip::extractAll(arquivo, pasta);
}

void AtualizacaoPrograma::DescompactarAtualizacao() const
{
    const QString programa = arquivoPrograma();
    const QString nomePrograma = QFileInfo(programa).fileName();
    const QString nomeBackup = QFileInfo(arquivoBackup()).fileName();
    bool temPrograma = false;
    for (const auto& entrada : fw::zip::list(arquivoBaixado())) {  // extractAll verifies every entry
        // An archive made from inside the folder names its entries "./Fiscora".
        if (!entrada.directory && QDir::cleanPath(entrada.name) == nomePrograma) temPrograma = true;
        if (dadosDoMac(entrada.name)) continue;
        if (const QString reservado = nomeReservado(entrada.name, nomeBackup); !reservado.isEmpty())
            throw fw::Error(QStringLiteral("o pacote contém %1, nome reservado para %2").arg(entrada.name, reservado));
    }
    if (!temPrograma) throw fw::Error(QStringLiteral("o pacote não contém o programa %1").arg(nomePrograma));

    // Unpacked beside the program first, so a full disk or a bad entry stops before anything is replaced.
    QTemporaryDir preparo(pasta_ + kPastaPreparo + QStringLiteral("XXXXXX"));
    if (!preparo.isValid()) throw fw::Error(QStringLiteral("não foi possível criar pasta temporária em %1").arg(pasta_));
    const auto entradas = fw::zip::extractAll(arquivoBaixado(), preparo.path());

    const QString backup = arquivoBackup();
    if (QFile::exists(backup) && !QFile::remove(backup))
        throw fw::Error(QStringLiteral("não foi possível apagar %1").arg(backup));
    const QFile::Permissions permissoesAnteriores = QFileInfo(programa).permissions();
    if (!QFile::rename(programa, backup))
        throw fw::Error(QStringLiteral("não foi possível renomear %1 para %2").arg(programa, backup));

    // Every file already put in place goes back as it was when a later one cannot be: the previous version
    // of a replaced file waits in the staging folder, a file that is new is removed.
    const QDir origem(preparo.path());
    QTemporaryDir guardados(pasta_ + kPastaAnteriores + QStringLiteral("XXXXXX"));
    if (!guardados.isValid()) {
        QFile::rename(backup, programa);
        throw fw::Error(QStringLiteral("não foi possível criar pasta temporária em %1").arg(pasta_));
    }
    const QDir anteriores(guardados.path());
    const QDir destino(pasta_);
    struct Colocado {
        QString alvo;
        QString anterior;  // empty when the file is new
    };
    std::vector<Colocado> colocados;
    auto restaura = [&]() {
        for (auto it = colocados.rbegin(); it != colocados.rend(); ++it) {
            QFile::remove(it->alvo);
            if (!it->anterior.isEmpty()) QFile::rename(it->anterior, it->alvo);
        }
        QFile::remove(programa);
        QFile::rename(backup, programa);
    };
    for (const auto& entrada : entradas) {
        if (entrada.directory || dadosDoMac(entrada.name)) continue;
        const QString nome = QDir::cleanPath(entrada.name);
        const QString alvo = destino.filePath(nome);
        destino.mkpath(QFileInfo(nome).path());
        Colocado colocado{alvo, {}};
        const QFileInfo existente(alvo);
        bool guardado = true;
        if (existente.exists() || existente.isSymLink()) {
            colocado.anterior = anteriores.filePath(nome);
            guardado = !existente.isDir() && anteriores.mkpath(QFileInfo(nome).path()) &&
                       QFile::rename(alvo, colocado.anterior);
        }
        if (!guardado || !QFile::rename(origem.filePath(nome), alvo)) {
            if (guardado && !colocado.anterior.isEmpty()) QFile::rename(colocado.anterior, alvo);
            restaura();
            throw fw::Error(QStringLiteral("não foi possível gravar %1").arg(alvo));
        }
        colocados.push_back(colocado);
    }
    if (!QFileInfo(programa).isFile()) {
        restaura();
        throw fw::Error(QStringLiteral("o programa %1 não foi gravado").arg(programa));
    }
    // An archive made on Windows carries no Unix permissions: the new program must still run.
    if (!(QFileInfo(programa).permissions() & QFile::ExeOwner))
        QFile::setPermissions(programa, permissoesAnteriores | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                                            QFile::ExeOther);
}

bool AtualizacaoPrograma::verificarAtualizacao() const
{
    if (!VerificarExisteConexaoComInternet() || !TemVersaoNova()) return false;
    if (!fw::Messages::ask(QStringLiteral("Disponibilizada nova versão do Sistema, deseja atualizar?"), fw::Button::Yes))
        return false;
    // The messages are this program's own words; a system's or library's own (in English) go to the details.
    try {
        BaixarAtualizacao();
    } catch (const fw::Error& erro) {
        fw::Messages::inform(QStringLiteral("Erro ao baixar a atualização: ") + erro.message(), erro.detail(),
                             fw::MessageIcon::Error);
        return false;
    }
    try {
        DescompactarAtualizacao();
    } catch (const fw::Error& erro) {
        fw::Messages::inform(QStringLiteral("Erro ao descompactar a atualização: ") + erro.message() +
                                 QStringLiteral("\rA atualização não foi instalada: a versão atual do sistema foi mantida."),
                             erro.detail(), fw::MessageIcon::Error);
        return false;
    }
    fw::Messages::inform(QStringLiteral("Atualização concluída com sucesso. A aplicação será fechada."));
    return true;
}

}  // namespace core
