#pragma once
// A directory of one test's own under the system's temp directory, removed with everything in
// it when the TempDir goes. Every test tree uses this one; merrivan_add_test puts tests/support
// on the include path.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace merrivan::testing {

class TempDir {
  public:
    // Makes PREFIX-XXXXXX (a left-over directory says which tests made it). Throws
    // std::runtime_error when no directory can be made, so a test never runs in a shared place.
    explicit TempDir(const std::string& prefix = "merrivan") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    // Gives the owner back every right first (a test may have made the directory read-only);
    // errors while removing are ignored.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes TEXT (bytes as they stand) to NAME inside the directory, making the directories NAME
    // names; returns the file's path.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace merrivan::testing
