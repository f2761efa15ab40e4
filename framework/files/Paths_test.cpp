/*
 * Checks joinPath on folders that the test never creates, and findPath against real entries in a
 * temporary folder. Each test runs a table of cases through one loop, so a new rule is added as a
 * row.
 */
#include "framework/files/Paths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Paths, JoinPath)
{
    // A leading backslash in the name and a trailing slash on the folder still give one separator
    // between them. An empty folder adds none, so "Limpa.JPG" does not turn into an absolute path.
    const struct { QString folder, relative, joined; } cases[] = {
        {"/srv/fiscora", "clientes.ini", "/srv/fiscora/clientes.ini"},
        {"/srv/fiscora/", "\\clientes.ini", "/srv/fiscora/clientes.ini"},
        {"/srv/fiscora", "REMESSA_BB\\RCB800_00001.REM", "/srv/fiscora/REMESSA_BB/RCB800_00001.REM"},
        {"/srv/fiscora", "pix-arrecacao-bb/qrcode/envio.json", "/srv/fiscora/pix-arrecacao-bb/qrcode/envio.json"},
        {"/", "TELA_PRINCIPAL.JPG", "/TELA_PRINCIPAL.JPG"},
        {"", "Limpa.JPG", "Limpa.JPG"},
        {"/srv/fiscora", "", "/srv/fiscora"},
        {"/srv/fis\\cora", "a\\ANTIGO.FDB", "/srv/fis\\cora/a/ANTIGO.FDB"},  // a backslash in a folder's name stays
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::joinPath(c.folder, c.relative), c.joined);
}

TEST(Paths, FindPathIgnoresTheCaseOfFilesAndFolders)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dadosquelari");
    // The files stay empty: only their names matter, spelt on disk otherwise than asked for.
    for (const char* name : {"antigo.fdb", "dadosquelari/Iptu2012.XLSX", "Excel"}) QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    const struct { QString relative, found; } cases[] = {
        {"ANTIGO.FDB", "antigo.fdb"},
        {"\\DadosQuelari\\IPTU2012.xlsx", "dadosquelari/Iptu2012.XLSX"},
        {"FISCORAKD.FDB", "FISCORAKD.FDB"},              // nothing matches: the name as asked
        {"DadosQuelari/outro.xlsx", "DadosQuelari/outro.xlsx"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::findPath(dir.path(), c.relative), dir.filePath(c.found)) << c.relative.toStdString();
}

}  // namespace
