#pragma once
#include "core/Globals.h"
#include <QString>

namespace core {

// Stored passwords and levels of USUARIOS are shifted character by character (16-bit codes, wrapping).
// The key is ChaveSenha; every build that shares a database must use the same one.
QString CodificaSenha(const QString& texto, int chave = ChaveSenha);
QString DecodificaSenha(const QString& texto, int chave = ChaveSenha);

// Whether `senha` survives storage in the WIN1252 database: the text itself and its scrambled form must both
// have a Windows-1252 byte for every character. Returns the clerk's message when it does not, else empty.
// Letters of a password field turned to upper case as typed; a letter whose capital is not one Windows-1252
// character (µ, ß) stays as typed.
QString senhaEmMaiusculas(const QString& texto);

QString mensagemSenhaNaoArmazenavel(const QString& senha, int chave = ChaveSenha);

}  // namespace core
