#pragma once
// Finding a product file (a form description, a report layout, the help file) by name in a list
// of folders, whatever the case of its name on disk: the files keep their DOS names (MVMAIN.RDL),
// and a user's copy may be spelt mvmain.rdl.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "merrivan/ascii_case.h"
#include "merrivan/status.h"

namespace merrivan {

// The first of `dirs` that holds `name` as a regular file gives it: the exact name first, then
// any file whose name differs from it only in ASCII case. Folders that cannot be read are passed
// over. kNotFound when none has it, naming `what`, the file and the folders searched:
// "The help file merrivan.hlp was not found (looked in A, B)." ("no folder" when `dirs` is empty).
inline Result<std::filesystem::path> findFileAnyCase(const std::string& name,
                                                     const std::vector<std::filesystem::path>& dirs,
                                                     const std::string& what = "file") {
    const std::string wanted = asciiUpper(name);
    std::string searched;
    for (const std::filesystem::path& dir : dirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / name, ec)) {
            return dir / name;
        }
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (asciiUpper(it->path().filename().string()) == wanted &&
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

}  // namespace merrivan
