#pragma once
// The checks before anything is copied: room on the target drive and the target directory.

#include <cstdint>
#include <string_view>

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

// The target drive must have more than this many bytes free (the screen says "1 meg").
inline constexpr std::uint32_t kFreeSpaceThreshold = 1'000'000;

// Free bytes on the path's drive: the drive its "X:" names, else drive C: whatever the current
// drive is. Clusters x bytes per sector x sectors per cluster, held at 4,294,967,295 when the
// product is larger, so a drive with much room is never taken for a full one. A drive that
// doesn't exist reports no counts; it gives the largest figure, and the directory step that
// follows refuses it.
std::uint32_t free_bytes(dos::Machine& machine, std::string_view path);

// Enters the directory, or creates it (the last level only) and enters it. True when the path
// is now an existing directory. With a drive letter, that drive's current directory changes,
// not the current drive.
bool ensure_directory(dos::Machine& machine, std::string_view path);

}  // namespace merrivan::installer
