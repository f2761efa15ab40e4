#pragma once
#include "framework/net/FtpClient.h"
#include <QString>

namespace core {

// The update server of the log-in (the maker's FTP server); tests point it at a local server,
// an empty host turns the check off.
fw::ftp::Server& ServidorAtualizacao();

// The program update offered when the log-in dialog opens. Everything happens in the program's folder:
// "Fiscora" is the program file, "Fiscora_Backup" keeps the previous one, "Fiscora_Novo.zip" is the download.
class AtualizacaoPrograma {
public:
    AtualizacaoPrograma();
    AtualizacaoPrograma(fw::ftp::Server servidor, QString pastaPrograma, int codigoCliente);

    // The folder of the running program file, with a trailing separator.
    static QString ObterDiretorioDoExecutavel();

    QString arquivoPrograma() const { return pasta_ + QStringLiteral("Fiscora"); }
    QString arquivoBackup() const { return pasta_ + QStringLiteral("Fiscora_Backup"); }
    QString arquivoBaixado() const { return pasta_ + QStringLiteral("Fiscora_Novo.zip"); }
    QString arquivoRemoto() const;

    // A short, bounded attempt to reach the update server.
    bool VerificarExisteConexaoComInternet() const;
    // The remote archive is newer than the program file; any failure on the way gives false.
    bool TemVersaoNova() const;
    // Throws fw::Error with the reason.
    void BaixarAtualizacao() const;
    // Tests the whole download, keeps the program under the backup name and puts the new files in place.
    // On any failure every file already replaced is back as it was and a new one is gone; throws fw::Error.
    void DescompactarAtualizacao() const;
    // Extracts every entry into `pasta` after testing the whole archive; throws fw::Error.
    static void ExtraiArquivoZip(const QString& arquivo, const QString& pasta);

    // The check of the log-in dialog: asks, downloads, installs and reports. True when the new version is in
    // place and the program must end; false when the log-in goes on (no update, declined, or failed with a message).
    bool verificarAtualizacao() const;

private:
    fw::ftp::Server servidor_;
    QString pasta_;
    int codigoCliente_ = 0;
};

}  // namespace core
