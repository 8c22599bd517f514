/*
 * Answers two questions about the target path before copying: how much room its drive has, and
 * whether its directory exists or can be made.
 */
#include "merrivan/installer/checks.h"

#include <algorithm>
#include <limits>

namespace merrivan::installer {

std::uint32_t free_bytes(dos::Machine& machine, std::string_view path) {
    std::uint8_t drive = 3;  // C:
    if (path.size() >= 2 && path[1] == ':') {
        // DOS numbers drives from 1, so 'A' (0x41) gives 1 and 'C' gives 3.
        drive = static_cast<std::uint8_t>(path[0] - 0x40);
    }
    const auto space = machine.free_space(drive);
    if (!space.ok()) {
        // A failed query counts as unlimited room, not as a full disk.
        return std::numeric_limits<std::uint32_t>::max();
    }
    // The widened first factor keeps the whole product in 64 bits; the cap below then stops a
    // large drive wrapping to a small figure.
    const std::uint64_t bytes = std::uint64_t{space.value().available_clusters} *
                                space.value().bytes_per_sector * space.value().sectors_per_cluster;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

bool ensure_directory(dos::Machine& machine, std::string_view path) {
    // Entering the directory is the test that it exists, so success also changes the machine's
    // current directory.
    if (machine.change_directory(path) == dos::error::kNone) {
        return true;
    }
    if (machine.make_directory(path) != dos::error::kNone) {
        return false;
    }
    dos::best_effort(machine.change_directory(path),
                     "the directory was just made: the copy meets any failure to enter it");
    return true;
}

}  // namespace merrivan::installer
