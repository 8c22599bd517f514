/*
 * Fits a drive's 64-bit byte counts into 16-bit cluster counts by capping the total, then doubling
 * the cluster size until the count fits.
 */
#include "merrivan/dos/free_space.h"

#include <algorithm>

namespace merrivan::dos {

FreeSpace report_free_space(std::uint64_t free_bytes, std::uint64_t total_bytes) {
    constexpr std::uint64_t kSector = 512;
    constexpr std::uint64_t kMaxClusters = 65535;
    const std::uint64_t reported_total = std::min(total_bytes, kLargestReportedFreeBytes);
    // Held to the reported total too, so available_clusters can't exceed total_clusters.
    const std::uint64_t reported_free = std::min({free_bytes, total_bytes, reported_total});
    std::uint64_t sectors_per_cluster = 1;
    // 1 GiB still makes 65,536 clusters at 32 sectors, one too many, so it ends at 64 sectors and
    // 32,768 clusters.
    while (sectors_per_cluster < 64 &&
           reported_total / (kSector * sectors_per_cluster) > kMaxClusters) {
        sectors_per_cluster *= 2;
    }
    const std::uint64_t cluster = kSector * sectors_per_cluster;
    FreeSpace fs;
    fs.sectors_per_cluster = static_cast<std::uint16_t>(sectors_per_cluster);
    fs.bytes_per_sector = static_cast<std::uint16_t>(kSector);
    fs.available_clusters =
        static_cast<std::uint16_t>(std::min(reported_free / cluster, kMaxClusters));
    fs.total_clusters =
        static_cast<std::uint16_t>(std::min(reported_total / cluster, kMaxClusters));
    return fs;
}

}  // namespace merrivan::dos
