#pragma once
#include "core/Globals.h"
#include <QString>

namespace core {

// The levels of USUARIOS, and the passwords of databases older than the password hashes, are shifted character by
// character (16-bit codes, wrapping). The key is ChaveSenha; every build that shares a database must use the same one.
QString CodificaSenha(const QString& texto, int chave = ChaveSenha);
QString DecodificaSenha(const QString& texto, int chave = ChaveSenha);

// Letters of a password field turned to upper case as typed; a letter whose capital is not one Windows-1252
// character (µ, ß) stays as typed.
QString senhaEmMaiusculas(const QString& texto);

}  // namespace core
