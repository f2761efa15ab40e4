#pragma once
#include "core/startup/Senha.h"
#include "framework/security/PasswordHash.h"
#include <QString>
#include <map>

namespace core::testing {

// What USUARIOS.SENHA holds for a test user's password: its hash, made once per password in a test process,
// since each hash takes a noticeable part of a second by design.
inline QString senhaGuardada(const QString& senha)
{
    static std::map<QString, QString> feitas;
    auto it = feitas.find(senha);
    if (it == feitas.end()) it = feitas.emplace(senha, fw::security::hashPassword(senha)).first;
    return it->second;
}

// Whether a stored value turns back into `senha` by shifting its character codes, as passwords were once stored.
inline bool voltaAoTextoPorDeslocamento(const QString& guardada, const QString& senha)
{
    if (guardada.size() != senha.size() || guardada.isEmpty()) return guardada == senha;
    return DecodificaSenha(guardada, guardada[0].unicode() - senha[0].unicode()) == senha;
}

}  // namespace core::testing
