#pragma once
#include "framework/Error.h"
#include <QString>
#include <exception>
#include <new>

namespace fw {

// The exception being handled, in words for the clerk: a project error's own text; running out of memory and any
// other failure named as what it is. Call it only inside a catch block.
inline QString currentErrorText()
{
    try {
        throw;
    } catch (const Error& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("memória insuficiente para concluir a operação");
    } catch (const std::exception& e) {
        return QStringLiteral("erro inesperado: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("erro inesperado");
    }
}

// The details a project error carries for the message box (the engine's own words, the statement); empty for any
// other failure. Call it only inside a catch block.
inline QString currentErrorDetail()
{
    try {
        throw;
    } catch (const Error& e) {
        return e.detail();
    } catch (...) {
        return {};
    }
}

}  // namespace fw
