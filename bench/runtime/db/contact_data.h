#pragma once
// Generated contact tables for the benchmarks: MERRIVAN.DB files of n records, made once per size
// with the engine's own schema by one SQL statement in one transaction (a million records in a
// few seconds) and kept as templates; each benchmark works on a fresh copy.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace merrivan::bench {

// The directory holding the templates and working copies (MERRIVAN_BENCH_DIR, or a directory
// under the system's temp directory).
std::filesystem::path benchRoot();

// A directory holding a fresh copy of the n-record MERRIVAN.DB (and nothing else of note).
std::filesystem::path freshCopy(std::int64_t n, const std::string& purpose);

// The Company Name of the record at position `pos` (1-based) in key order.
std::string companyAt(std::int64_t pos);

}  // namespace merrivan::bench
