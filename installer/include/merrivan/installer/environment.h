#pragma once

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

// True when Windows is running, asked through the multiplex interrupt: 160Ah answered with
// AX = 0, or 1600h with AL AND 2Fh not 0, means yes; 4680h answered with AX not 0, or 4B02h
// with AX = 0 (a task switcher), means no; otherwise yes only when 1605h returns CX = FFFFh
// (1606h follows it).
bool windows_is_running(dos::Machine& machine);

}  // namespace merrivan::installer
