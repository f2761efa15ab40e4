#pragma once
#include "framework/Error.h"
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input written where its reader finds it, and the one outcome a reader may
// have besides its rows, a refusal that says something.
namespace fuzz {

// Writes the input to `name` in a folder of this process's own (in memory where the system offers one) and
// returns its path; the file of the previous input of that name is replaced.
QString asFile(const uint8_t* data, size_t size, const QString& name);
// The folder asFile writes into.
QString folder();

// A reader's refusal: one message a clerk can read. An empty one ends the run as a fault.
void refused(const fw::Error& error);

}  // namespace fuzz
