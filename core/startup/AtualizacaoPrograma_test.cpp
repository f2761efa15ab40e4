#include "core/startup/AtualizacaoPrograma.h"
#include "framework/files/ZipArchive.h"
#include "framework/Error.h"
#include "framework/testing/FtpServer.h"
#include "framework/testing/Loopback.h"
#include "framework/testing/MessageRecorder.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>
#include <utility>
#include <vector>

using core::AtualizacaoPrograma;
using fw::testing::FtpServer;

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;  // name, content

// A ZIP archive with stored (uncompressed) entries, so a test can damage a known byte; the entries named in
// `links` are symbolic links whose content is their target.
QByteArray makeZip(const Entries& entries, const QList<QByteArray>& links = {})
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("a.zip"));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        info.external_fa = (links.contains(name) ? 0120777u : 0100755u) << 16;
        zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, content.constData(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QDateTime kArchiveTime(QDate(2022, 6, 1), QTime(10, 0, 0), Qt::UTC);

struct UpdateFixture : ::testing::Test {
    FtpServer server;
    QTemporaryDir programFolder;
    fw::testing::MessageRecorder messages;

    void SetUp() override { ASSERT_TRUE(server.started()) << server.error().toStdString(); }

    fw::ftp::Server settings() const
    {
        return {QStringLiteral("127.0.0.1"), server.port(), server.user(), server.password()};
    }
    AtualizacaoPrograma updater(int code = 10) const { return {settings(), programFolder.path(), code}; }

    void putProgram(const QByteArray& content, const QDateTime& modified)
    {
        const QString path = programFolder.filePath("Fiscora");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        f.open(QIODevice::ReadWrite);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    void publish(const QByteArray& archive, int code = 10)
    {
        server.putFile(QStringLiteral("/public_html/downloads/exe/%1/Fiscora.zip").arg(code), archive, kArchiveTime);
    }
};

}  // namespace

TEST_F(UpdateFixture, NewerArchiveIsOfferedAndInstalled)
{
    putProgram("versao antiga", kArchiveTime.addDays(-1));
    publish(makeZip({{"Fiscora", "versao nova"}, {"leiame/notas.txt", "novidades"}}));
    messages.answer(true);

    EXPECT_TRUE(updater().verificarAtualizacao());

    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Disponibilizada nova versão do Sistema, deseja atualizar?"));
    EXPECT_EQ(messages.messages()[0].preselected, fw::Button::Yes);
    EXPECT_EQ(messages.messages()[1].text, QStringLiteral("Atualização concluída com sucesso. A aplicação será fechada."));
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao nova");
    EXPECT_TRUE(QFileInfo(programFolder.filePath("Fiscora")).permissions() & QFile::ExeOwner);
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora_Backup")), "versao antiga");
    EXPECT_TRUE(QFile::exists(programFolder.filePath("Fiscora_Novo.zip")));
    EXPECT_EQ(readFile(programFolder.filePath("leiame/notas.txt")), "novidades");
    // No staging folder is left behind.
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot), QStringList{"leiame"});
}

// Archives as packers make them: each installed with its files where they belong.
TEST_F(UpdateFixture, ArchivesMadeFromInsideTheFolderAreInstalled)
{
    const struct { const char* packer; QByteArray archive; } cases[] = {
        {"names starting with ./", makeZip({{"./", ""}, {"./Fiscora", "versao nova"}, {"./leiame/notas.txt", "novidades"}})},
        {"plain names", makeZip({{"Fiscora", "versao nova"}, {"leiame/", ""}, {"leiame/notas.txt", "novidades"}})},
        {"macOS, with the Finder's data under __MACOSX/",
         makeZip({{"Fiscora", "versao nova"}, {"leiame/notas.txt", "novidades"}, {"__MACOSX/", ""},
                  {"__MACOSX/._Fiscora", "AppleDouble"}, {"__MACOSX/leiame/", ""},
                  {"__MACOSX/leiame/._notas.txt", "AppleDouble"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packer);
        QDir(programFolder.path()).removeRecursively();
        QDir().mkpath(programFolder.path());
        putProgram("versao antiga", kArchiveTime.addDays(-1));
        publish(c.archive);
        messages.clear();
        messages.answer(true);
        EXPECT_TRUE(updater().verificarAtualizacao());
        EXPECT_EQ(messages.last(), QStringLiteral("Atualização concluída com sucesso. A aplicação será fechada."));
        EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao nova");
        EXPECT_TRUE(QFileInfo(programFolder.filePath("Fiscora")).permissions() & QFile::ExeOwner);
        EXPECT_EQ(readFile(programFolder.filePath("Fiscora_Backup")), "versao antiga");
        EXPECT_EQ(readFile(programFolder.filePath("leiame/notas.txt")), "novidades");
        EXPECT_FALSE(QFileInfo::exists(programFolder.filePath("__MACOSX")));
    }
}

// A link "lib" and a file "lib/x": refused before anything is written, in Portuguese.
TEST_F(UpdateFixture, AnArchiveWithALinkAndAFileInsideItIsRefusedInPortuguese)
{
    QTemporaryDir fora;
    putProgram("versao antiga", kArchiveTime.addDays(-1));
    publish(makeZip({{"Fiscora", "nova"}, {"lib", fora.path().toUtf8()}, {"lib/x", "x"}}, {"lib"}));
    messages.answer(true);
    EXPECT_FALSE(updater().verificarAtualizacao());
    EXPECT_EQ(messages.last(), QStringLiteral("Erro ao descompactar a atualização: entrada \"lib/x\" fica dentro de \"lib\", "
                                              "que o pacote traz como arquivo, não como pasta\rA atualização não foi "
                                              "instalada: a versão atual do sistema foi mantida."));
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao antiga");
    EXPECT_FALSE(QFile::exists(programFolder.filePath("Fiscora_Backup")));
    EXPECT_FALSE(QFileInfo::exists(programFolder.filePath("lib")));
    EXPECT_TRUE(QDir(fora.path()).isEmpty());
}

// A download that fails is told in Portuguese; the transfer library's English goes to the details.
TEST_F(UpdateFixture, AFailedDownloadIsToldInPortuguese)
{
    try {
        updater(7).BaixarAtualizacao();  // nothing published for code 7
        FAIL() << "downloaded";
    } catch (const fw::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("não foi possível obter /public_html/downloads/exe/7/Fiscora.zip do servidor "
                                              "127.0.0.1 e gravá-lo em %1").arg(programFolder.filePath("Fiscora_Novo.zip")));
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(programFolder.filePath("Fiscora_Novo.zip")));
}

TEST_F(UpdateFixture, ArchiveOfTheSameTimeOrOlderIsNotOffered)
{
    publish(makeZip({{"Fiscora", "versao nova"}}));
    for (const QDateTime& programTime : {kArchiveTime, kArchiveTime.addSecs(1), kArchiveTime.addDays(30)}) {
        putProgram("versao atual", programTime);
        EXPECT_FALSE(updater().TemVersaoNova());
        EXPECT_FALSE(updater().verificarAtualizacao());
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao atual");
}

TEST_F(UpdateFixture, ClientCodeChoosesTheRemoteFolderAndAProgramOfAnotherNameIsNeverOffered)
{
    EXPECT_EQ(updater(0).arquivoRemoto(), QStringLiteral("/public_html/downloads/exe/0/Fiscora.zip"));
    publish(makeZip({{"Fiscora", "nova"}}), 0);
    EXPECT_FALSE(updater(0).TemVersaoNova());  // no file named Fiscora in the program folder
    putProgram("antiga", kArchiveTime.addDays(-1));
    EXPECT_TRUE(updater(0).TemVersaoNova());
    EXPECT_FALSE(updater(7).TemVersaoNova());  // nothing published for code 7
}

TEST_F(UpdateFixture, DeclinedUpdateDownloadsNothing)
{
    putProgram("antiga", kArchiveTime.addDays(-1));
    publish(makeZip({{"Fiscora", "nova"}}));
    messages.answer(false);
    EXPECT_FALSE(updater().verificarAtualizacao());
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_FALSE(QFile::exists(programFolder.filePath("Fiscora_Novo.zip")));
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "antiga");
}

TEST_F(UpdateFixture, DamagedOrEscapingArchiveReplacesNothingAndSaysWhy)
{
    QByteArray damaged = makeZip({{"Fiscora", "versao nova completa"}, {"outro.txt", "abc"}});
    damaged[damaged.indexOf("versao nova completa") + 3] = 'X';
    struct Case { const char* what; QByteArray archive; const char* reason; };
    const Case cases[] = {
        {"damaged", damaged, "CRC"},
        {"escaping", makeZip({{"Fiscora", "nova"}, {"../fora.txt", "x"}}), "../fora.txt"},
        {"absolute", makeZip({{"Fiscora", "nova"}, {"/tmp/fora.txt", "x"}}), "/tmp/fora.txt"},
        {"no program", makeZip({{"outro", "nova"}}), "Fiscora"},
        {"not a zip", QByteArray("isto não é um zip"), "ZIP"},
        // Names of the update's own files: the previous program would be lost with them.
        {"backup", makeZip({{"Fiscora", "nova"}, {"Fiscora_Backup", "falsa"}}),
         "o pacote contém Fiscora_Backup, nome reservado para a cópia do programa anterior"},
        {"backup folder", makeZip({{"Fiscora", "nova"}, {"fiscora_backup/x", "falsa"}}), "fiscora_backup/x"},
        {"staging", makeZip({{"Fiscora", "nova"}, {".Fiscora_Anteriores-abc123/Fiscora", "x"}}),
         "nome reservado para uma pasta de preparo da atualização"},
        {"unpacking", makeZip({{"Fiscora", "nova"}, {"./.Fiscora_Atualizacao-x/y", "x"}}), "pasta de preparo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putProgram("versao antiga", kArchiveTime.addDays(-1));
        publish(c.archive);
        messages.clear();
        messages.answer(true);
        EXPECT_FALSE(updater().verificarAtualizacao());
        ASSERT_EQ(messages.messages().size(), 2u);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Erro ao descompactar a atualização: "))) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.reason))) << messages.last().toStdString();
        EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao antiga");
        EXPECT_FALSE(QFile::exists(programFolder.filePath("Fiscora_Backup")));
        EXPECT_FALSE(QFile::exists(programFolder.filePath("outro.txt")));
        EXPECT_FALSE(QFile::exists(QDir(programFolder.path()).absoluteFilePath("../fora.txt")));
    }
}

TEST_F(UpdateFixture, UnpackingFailureAfterTheBackupPutsThePreviousProgramBack)
{
    putProgram("versao antiga", kArchiveTime.addDays(-1));
    // A folder where the archive wants a file: everything tests fine, the move into place fails.
    QDir(programFolder.path()).mkpath("dados/config.txt/bloqueio");
    publish(makeZip({{"Fiscora", "versao nova"}, {"dados/config.txt", "x"}}));
    messages.answer(true);
    EXPECT_FALSE(updater().verificarAtualizacao());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Erro ao descompactar a atualização: ")));
    EXPECT_EQ(readFile(programFolder.filePath("Fiscora")), "versao antiga");
    EXPECT_FALSE(QFile::exists(programFolder.filePath("Fiscora_Backup")));
}

TEST_F(UpdateFixture, FileThatCannotBeWrittenPutsEveryReplacedFileBack)
{
    putProgram("versao antiga", kArchiveTime.addDays(-1));
    const QDir pasta(programFolder.path());
    QFile leiame(pasta.filePath("leiame.txt"));
    ASSERT_TRUE(leiame.open(QIODevice::WriteOnly));
    leiame.write("leiame antigo");
    leiame.close();
    pasta.mkpath("dados/config.txt/bloqueio");  // the second file cannot be put in place
    publish(makeZip({{"Fiscora", "versao nova"}, {"leiame.txt", "leiame novo"}, {"novo.txt", "novo"},
                     {"dados/config.txt", "x"}}));
    messages.answer(true);
    EXPECT_FALSE(updater().verificarAtualizacao());
    EXPECT_EQ(messages.last(), QStringLiteral("Erro ao descompactar a atualização: não foi possível gravar ") +
                                   pasta.filePath("dados/config.txt") +
                                   QStringLiteral("\rA atualização não foi instalada: a versão atual do sistema foi mantida."));
    EXPECT_EQ(readFile(pasta.filePath("Fiscora")), "versao antiga");
    EXPECT_EQ(readFile(pasta.filePath("leiame.txt")), "leiame antigo");
    EXPECT_FALSE(QFile::exists(pasta.filePath("novo.txt")));
    EXPECT_FALSE(QFile::exists(pasta.filePath("Fiscora_Backup")));
    EXPECT_TRUE(QFileInfo(pasta.filePath("dados/config.txt/bloqueio")).isDir());
    EXPECT_EQ(pasta.entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot), QStringList{"dados"});
}

TEST(Update, UnreachableServerLeavesTheLogInAsUsualWithoutDelay)
{
    QTemporaryDir programFolder;
    QFile(programFolder.filePath("Fiscora")).open(QIODevice::WriteOnly);
    fw::testing::MessageRecorder messages;
    QElapsedTimer clock;
    clock.start();
    const AtualizacaoPrograma updater({QStringLiteral("127.0.0.1"), fw::testing::unusedLoopbackPort(), "u", "p"},
                                      programFolder.path(), 10);
    EXPECT_FALSE(updater.VerificarExisteConexaoComInternet());
    EXPECT_FALSE(updater.verificarAtualizacao());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(messages.messages().empty());
    const AtualizacaoPrograma unconfigured(fw::ftp::Server{}, programFolder.path(), 10);
    EXPECT_FALSE(unconfigured.verificarAtualizacao());
}
