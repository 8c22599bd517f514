#pragma once
// Where the program finds its product files (form descriptions, report layouts, the
// help file): the working directory first, then the distribution the program was
// built into (build/dist beside build/app), then an installed share/merrivan.

#include <filesystem>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::desktop {

// The folders searched, in order: `workDir`; `exeDir`/../dist; `exeDir`/../share/merrivan.
// Folders that do not exist are left out, and none is listed twice.
std::vector<std::filesystem::path> productSearchPath(const std::filesystem::path& workDir,
                                                     const std::filesystem::path& exeDir);

// Finds `name` (any case) in the first of `dirs` that holds it (findFileAnyCase, find_file.h).
// kNotFound says, for what = "help file": "The help file merrivan.hlp was not found (looked in
// A, B)."
Result<std::filesystem::path> findProductFile(const std::string& name,
                                              const std::vector<std::filesystem::path>& dirs,
                                              const std::string& what = "file");

}  // namespace merrivan::desktop
