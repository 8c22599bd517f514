#pragma once
// The host machine on a pseudo-terminal: drive C: on a directory of the test's, Z: the host's
// root (which holds the test's current directory), keys and screen on the pty.

#include <filesystem>

#include "merrivan/dos/host_machine.h"
#include "merrivan/testing/pty.h"

namespace merrivan::dos::testing {

using merrivan::testing::Pty;

inline HostOptions options_on(const Pty& pty, const std::filesystem::path& c) {
    HostOptions o;
    o.drives['C'] = c;
    o.drives['Z'] = "/";
    o.terminal_in = pty.slave();
    o.terminal_out = pty.slave();
    return o;
}

}  // namespace merrivan::dos::testing
