#include "merrivan/desktop/product_files.h"

#include <algorithm>
#include <cctype>

namespace merrivan::desktop {
namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

std::vector<std::filesystem::path> productSearchPath(const std::filesystem::path& workDir,
                                                     const std::filesystem::path& exeDir) {
    std::vector<std::filesystem::path> out;
    for (const std::filesystem::path& p :
         {workDir, exeDir / ".." / "dist", exeDir / ".." / "share" / "merrivan"}) {
        std::error_code ec;
        std::filesystem::path canon = std::filesystem::canonical(p, ec);
        if (ec || !std::filesystem::is_directory(canon, ec)) {
            continue;
        }
        if (std::find(out.begin(), out.end(), canon) == out.end()) {
            out.push_back(canon);
        }
    }
    return out;
}

Result<std::filesystem::path> findProductFile(const std::string& name,
                                              const std::vector<std::filesystem::path>& dirs,
                                              const std::string& what) {
    std::string wanted = upper(name);
    std::string searched;
    for (const std::filesystem::path& dir : dirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / name, ec)) {
            return dir / name;
        }
        for (std::filesystem::directory_iterator it(dir, ec), e; !ec && it != e; it.increment(ec)) {
            if (upper(it->path().filename().string()) == wanted &&
                std::filesystem::is_regular_file(it->path(), ec)) {
                return it->path();
            }
        }
        searched += (searched.empty() ? "" : ", ") + dir.string();
    }
    return Status::error(ErrorCode::kNotFound,
                         "The " + what + " " + name + " was not found (looked in " +
                             (searched.empty() ? "no folder" : searched) + ").");
}

}  // namespace merrivan::desktop
