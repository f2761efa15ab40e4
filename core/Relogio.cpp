/*
 * Answers today's date from a process-wide fixed date while that is valid, otherwise from the
 * system clock.
 */
#include "core/Relogio.h"

namespace core {
namespace {

QDate& hojeFixado()
{
    static QDate data;
    return data;
}

}  // namespace

QDate Hoje()
{
    return hojeFixado().isValid() ? hojeFixado() : QDate::currentDate();
}

void DefineHoje(const QDate& data)
{
    hojeFixado() = data;
}

}  // namespace core
