#pragma once
// The system's text for a DOS error number, as the C library prints it.

#include <string>

#include "merrivan/dos/types.h"

namespace merrivan::dos {

// "No such file or directory" for 2, "Path not found" for 3, ...; "Error <n>" for a number
// without a text of its own.
std::string error_text(DosError code);

}  // namespace merrivan::dos
