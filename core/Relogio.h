#pragma once
#include <QDate>

// Today's date as every rule that depends on the day reads it: the workstation's date, unless a test has fixed it.
namespace core {

QDate Hoje();
// Fixes the date Hoje() answers; a null date gives the workstation's date back.
void DefineHoje(const QDate& data);

}  // namespace core
