#include "framework/files/Paths.h"
#include <gtest/gtest.h>

namespace {

TEST(Paths, JoinPath)
{
    const struct { QString folder, relative, joined; } cases[] = {
        {"/srv/fiscora", "clientes.ini", "/srv/fiscora/clientes.ini"},
        {"/srv/fiscora/", "\\clientes.ini", "/srv/fiscora/clientes.ini"},
        {"/srv/fiscora", "REMESSA_BB\\RCB800_00001.REM", "/srv/fiscora/REMESSA_BB/RCB800_00001.REM"},
        {"/srv/fiscora", "pix-arrecacao-bb/qrcode/envio.json", "/srv/fiscora/pix-arrecacao-bb/qrcode/envio.json"},
        {"/", "TELA_PRINCIPAL.JPG", "/TELA_PRINCIPAL.JPG"},
        {"", "Limpa.JPG", "Limpa.JPG"},
        {"/srv/fiscora", "", "/srv/fiscora"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::files::joinPath(c.folder, c.relative), c.joined);
}

}  // namespace
