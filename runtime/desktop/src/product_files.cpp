/*
 * Builds the list of directories that hold the program's files and looks a file up by name in such
 * a list.
 */
#include "merrivan/desktop/product_files.h"

#include <algorithm>

#include "merrivan/find_file.h"

namespace merrivan::desktop {

std::vector<std::filesystem::path> productSearchPath(const std::filesystem::path& workDir,
                                                     const std::filesystem::path& exeDir) {
    std::vector<std::filesystem::path> out;
    for (const std::filesystem::path& p :
         {workDir, exeDir / ".." / "dist", exeDir / ".." / "share" / "merrivan"}) {
        // With an error code, canonical reports a missing path instead of throwing, and that
        // directory is skipped.
        std::error_code ec;
        std::filesystem::path canon = std::filesystem::canonical(p, ec);
        if (ec || !std::filesystem::is_directory(canon, ec)) {
            continue;
        }
        // Canonical paths compare equal however they were written, so a working directory that is
        // also the dist directory is listed once, in its earlier place.
        if (std::find(out.begin(), out.end(), canon) == out.end()) {
            out.push_back(canon);
        }
    }
    return out;
}

Result<std::filesystem::path> findProductFile(const std::string& name,
                                              const std::vector<std::filesystem::path>& dirs,
                                              const std::string& what) {
    return findFileAnyCase(name, dirs, what);
}

}  // namespace merrivan::desktop
