#pragma once
// How a drive's free bytes appear in the registers of the get-free-disk-space service.

#include <cstdint>

#include "merrivan/dos/types.h"

namespace merrivan::dos {

// The largest free space DOS reports for a drive: 65,535 clusters of 64 sectors of 512 bytes,
// just under 2 GB. Larger drives are reported as this much, never as a wrapped smaller number.
inline constexpr std::uint64_t kLargestReportedFreeBytes = 65535ull * 64 * 512;

// 512-byte sectors, the smallest power-of-two cluster (1 to 64 sectors) that keeps the cluster
// count within 16 bits, free space rounded down to whole clusters and capped as above.
FreeSpace report_free_space(std::uint64_t free_bytes, std::uint64_t total_bytes);

}  // namespace merrivan::dos
