#pragma once
// A simulated machine with drives A: and C: on fresh temporary directories, the thirteen
// product files on A:\ (the diskette), and the program started from A:\.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "merrivan/dos/simulated_machine.h"
#include "merrivan/installer/copy_files.h"
#include "merrivan/installer/program.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::installer::testing {

namespace fs = std::filesystem;

using TempDir = merrivan::testing::TempDir;

inline void write_file(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the diskette holds for each product file unless a test says otherwise.
inline std::string product_content(const std::string& name) {
    return "This is " + name + ".\r\n";
}

class InstallerRig {
  public:
    InstallerRig() {
        machine.add_drive('A', a.path());
        machine.add_drive('C', c.path());
        machine.start_in('A', "");
        for (int i = 0; install_files[i][0] != ' '; ++i) {
            write_file(a.path() / install_files[i], product_content(install_files[i]));
        }
    }

    int run() { return run_installer(machine); }

    // Runs the program until it waits for a key that isn't there, leaving the screen as the
    // user would see it at that moment.
    void run_until_waiting() {
        try {
            (void)run_installer(machine);
        } catch (const std::runtime_error&) {
            return;
        }
        throw std::logic_error("the program ended instead of waiting for a key");
    }

    TempDir a;
    TempDir c;
    dos::SimulatedMachine machine;  // after the directories: it goes first
};

}  // namespace merrivan::installer::testing
