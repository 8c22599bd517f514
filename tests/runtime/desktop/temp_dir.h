/*
 * Creates a uniquely named folder under the system temp directory on construction and deletes it
 * with its contents on destruction, so paths handed out are valid only while the object lives.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A folder of its own for one test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the X's in place, so it needs this writable string.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "merrivan-desktop-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};
