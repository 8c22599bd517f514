// The .deb cpack builds (made once for these tests, in MERRIVAN_DEB_DIR): what it holds, what it
// depends on, that its menu entry and metainfo validate, and that the program runs from it. The
// package is unpacked with dpkg -x into a scratch root, never installed on this machine.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "merrivan/testing/temp_dir.h"

namespace {

using merrivan::testing::TempDir;

// Drives the packaging tools and the packaged program through shell commands and compares their
// exit codes and text with expected values. The tests go through run(), which folds both output
// streams into one string, and theDeb() picks the package they look at. Two tests read the
// archive's listing and control fields without unpacking it; the two on the fixture work on a
// fresh tree that SetUp() extracts. Tool paths, the version and the list of product files come in
// as MERRIVAN_ macros, string literals that are pasted into the commands and expectations.
struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// The 2>&1 sends errors down the same pipe, so a failing check can print them and an exact match
// on output also rules out stray warnings. A line longer than the buffer arrives in several pieces
// that are joined again.
Outcome run(const std::string& command) {
    Outcome result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (pipe != nullptr && fgets(buf.data(), buf.size(), pipe) != nullptr) {
        result.output += buf.data();
    }
    int status = pipe != nullptr ? pclose(pipe) : -1;
    // A pipe that never opened gives status -1, which does not count as a normal exit, and neither
    // does death by a signal. Both end as exitCode -1, so a check for 0 cannot pass by accident.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The single quotes keep the shell from splitting a path at its spaces.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::filesystem::path theDeb() {
    std::vector<std::filesystem::path> debs;
    for (const auto& entry : std::filesystem::directory_iterator(MERRIVAN_DEB_DIR)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("merrivan_", 0) == 0 && entry.path().extension() == ".deb") {
            debs.push_back(entry.path());
        }
    }
    // With none there is nothing to test, and with two a package left from another build might be
    // the one tested, so both stop the test.
    if (debs.size() != 1) {
        throw std::runtime_error("expected one merrivan_*.deb in " MERRIVAN_DEB_DIR);
    }
    return debs[0];
}

// A file that cannot be opened reads as empty text, so the searches made in the result fail rather
// than crash.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A separator at the very end adds no empty part: "a\nb\n" gives "a" and "b". The listing test
// relies on this, since an empty last line would fail its search for " ./".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// The .deb unpacked into a scratch root.
class UnpackedDeb : public ::testing::Test {
  protected:
    // Runs before each test of the fixture; a failed unpack is fatal here, so the test body does
    // not run on a half-filled tree.
    void SetUp() override {
        Outcome unpack = run(std::string("'" MERRIVAN_DPKG "' -x ") + quoted(theDeb()) + " " +
                             quoted(root_.path()));
        ASSERT_EQ(unpack.exitCode, 0) << unpack.output;
    }
    std::filesystem::path root() const { return root_.path(); }

  private:
    TempDir root_{"merrivan-deb"};
};

TEST(DebPackage, HoldsTheProgramsProductFilesMenuEntryIconsMetainfoAndManPages) {
    Outcome listing = run(std::string("'" MERRIVAN_DPKG_DEB "' -c ") + quoted(theDeb()));
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    // "-rwxr-xr-x root/root 123 2026-12-22 09:00 ./usr/bin/merrivan"
    std::set<std::string> files;
    std::set<std::string> executables;
    for (const std::string& line : split(listing.output, '\n')) {
        std::size_t dot = line.find(" ./");
        ASSERT_NE(dot, std::string::npos) << line;
        std::string path = line.substr(dot + 3);
        EXPECT_EQ(path.rfind("usr/", 0) == 0 || path.empty(), true) << line;
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        if (line[0] == '-') {
            files.insert(path);
            if (line.substr(0, 10) == "-rwxr-xr-x") {
                executables.insert(path);
            } else {
                EXPECT_EQ(line.substr(0, 10), "-rw-r--r--") << line;
            }
        }
    }

    std::set<std::string> expected = {
        "usr/bin/merrivan",
        "usr/bin/merrivan-install",
        "usr/libexec/merrivan/merrivan-menu",
        "usr/share/applications/org.merrivan.Merrivan.desktop",
        "usr/share/metainfo/org.merrivan.Merrivan.metainfo.xml",
        "usr/share/man/man1/merrivan.1.gz",
        "usr/share/man/man1/merrivan-due.1.gz",
        "usr/share/man/man1/merrivan-install.1.gz",
        "usr/share/man/man1/merrivan-export.1.gz",
        "usr/share/man/man1/merrivan-import.1.gz",
        "usr/share/man/man1/merrivan-due.1.gz",
        "usr/share/man/man1/merrivan-log.1.gz",
        "usr/share/man/man1/merrivan-stats.1.gz",
        "usr/share/man/man1/merrivan-calendar.1.gz",
        "usr/share/man/man1/merrivan-backup.1.gz",
        "usr/share/man/man1/merrivan-restore.1.gz",
        "usr/share/doc/merrivan/copyright",
        "usr/share/doc/merrivan/changelog.gz",
        "usr/share/doc/merrivan/README.md",
        "usr/share/lintian/overrides/merrivan",
        "usr/share/icons/hicolor/scalable/apps/org.merrivan.Merrivan.svg",
        "usr/share/bash-completion/completions/merrivan",
        "usr/share/zsh/vendor-completions/_merrivan",
        "usr/lib/systemd/user/merrivan-due@.service",
        "usr/lib/systemd/user/merrivan-due@.timer",
    };
    for (const std::string& name : split(MERRIVAN_INSTALL_FILES, ' ')) {
        expected.insert("usr/share/merrivan/" + name);
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        expected.insert("usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                        std::to_string(size) + "/apps/org.merrivan.Merrivan.png");
    }
    EXPECT_EQ(files, expected);
    EXPECT_EQ(executables, (std::set<std::string>{"usr/bin/merrivan", "usr/bin/merrivan-install",
                                                  "usr/libexec/merrivan/merrivan-menu"}));
}

TEST(DebPackage, NamesItselfAndDeclaresWhatItNeedsToRun) {
    Outcome fields = run(std::string("'" MERRIVAN_DPKG_DEB "' -f ") + quoted(theDeb()) +
                         " Package Version Architecture Depends");
    ASSERT_EQ(fields.exitCode, 0) << fields.output;
    EXPECT_NE(fields.output.find("Package: merrivan\n"), std::string::npos) << fields.output;
    EXPECT_NE(fields.output.find("Version: " MERRIVAN_VERSION "\n"), std::string::npos)
        << fields.output;
    EXPECT_EQ(theDeb().filename().string().rfind("merrivan_" MERRIVAN_VERSION "_", 0), 0u);
    std::size_t depends = fields.output.find("Depends: ");
    ASSERT_NE(depends, std::string::npos) << fields.output;
    std::string line =
        fields.output.substr(depends + 9, fields.output.find('\n', depends) - depends - 9);
    // "libc6 (>= 2.34), libqt6core6 (>= 6.4.0) | libqt6core6t64, ...": the package names.
    std::set<std::string> packages;
    for (std::string alternative : split(line, ',')) {
        for (std::string name : split(alternative, '|')) {
            std::stringstream words(name);
            words >> name;
            packages.insert(name);
        }
    }
    // The libraries the programs link (found by dpkg-shlibdeps; libqt6gui6 holds the platform
    // plugin that puts a window on the screen; D-Bus for the notification, Charts and SVG for
    // the chart, xxhash for the check stamps) and the fonts the forms and reports are drawn in.
    for (const char* package :
         {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
          "libqt6dbus6", "libqt6charts6", "libqt6svg6", "libsqlite3-0", "libcsv3", "libuchardet0",
          "libxlsxwriter4", "libxxhash0", "fonts-liberation2"}) {
        EXPECT_EQ(packages.count(package), 1u) << package << " missing from " << line;
    }
    // The calendar's text is the program's own: libical only reads it back in the tests.
    EXPECT_EQ(packages.count("libical3"), 0u) << line;
}

// lintian, as Debian checks a package: any error or warning fails (the hardening flags, the
// copyright file, the changelog, the description's lines). Only the informational tags pass.
TEST(DebPackage, LintianFindsNoErrorAndNoWarning) {
    Outcome lintian = run(std::string("'" MERRIVAN_LINTIAN "' --fail-on error,warning ") +
                          "--no-tag-display-limit " + quoted(theDeb()));
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    for (const std::string& line : split(lintian.output, '\n')) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
#ifdef MERRIVAN_HARDENED_BUILD
    Outcome hardening = run(std::string("'" MERRIVAN_LINTIAN "' -I ") + quoted(theDeb()));
    EXPECT_EQ(hardening.output.find("hardening-"), std::string::npos) << hardening.output;
#endif
}

TEST_F(UnpackedDeb, EveryCommandHasAManPageThatMandocReadsWithoutAWarning) {
    std::filesystem::path man = root() / "usr/share/man/man1";
    // The commands as the program lists them ("  export    write every contact ...").
    Outcome help = run("env -u DISPLAY " + quoted(root() / "usr/bin/merrivan") + " --help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    std::vector<std::string> pages = {"merrivan", "merrivan-install"};
    bool inCommands = false;
    for (const std::string& line : split(help.output, '\n')) {
        if (line == "Commands:") {
            inCommands = true;
        } else if (inCommands && line.empty()) {
            break;
        } else if (inCommands) {
            std::stringstream words(line);
            std::string command;
            words >> command;
            pages.push_back("merrivan-" + command);
        }
    }
    ASSERT_EQ(pages.size(), 10u) << help.output;
    for (const std::string& page : pages) {
        std::filesystem::path file = man / (page + ".1.gz");
        ASSERT_TRUE(std::filesystem::exists(file)) << page;
        Outcome lint = run("'" MERRIVAN_MANDOC "' -T lint -W warning " + quoted(file));
        EXPECT_EQ(lint.output, "") << page;
        // The page names itself and carries its date (a date mandoc could not read would have
        // been a warning of the lint above).
        Outcome text = run("'" MERRIVAN_MANDOC "' -T ascii " + quoted(file));
        EXPECT_EQ(text.exitCode, 0) << text.output;
        std::string title = page;
        std::transform(title.begin(), title.end(), title.begin(), ::toupper);
        EXPECT_EQ(text.output.rfind(title + "(1)", 0), 0u) << text.output.substr(0, 200);
        EXPECT_TRUE(
            std::regex_search(text.output, std::regex("  20[0-9][0-9]-[01][0-9]-[0-3][0-9]  ")))
            << page;
    }
}

TEST_F(UnpackedDeb, TheMenuEntryAndMetainfoValidateAndNameWhatThePackageHolds) {
    std::filesystem::path desktop = root() / "usr/share/applications/org.merrivan.Merrivan.desktop";
    Outcome entry = run("'" MERRIVAN_DESKTOP_FILE_VALIDATE "' " + quoted(desktop));
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "");
    std::filesystem::path metainfo =
        root() / "usr/share/metainfo/org.merrivan.Merrivan.metainfo.xml";
    Outcome appstream =
        run("'" MERRIVAN_APPSTREAMCLI "' validate --no-net --no-color " + quoted(metainfo));
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output;
    // The whole tree as a software centre reads it: metainfo, desktop entry and icon together.
    Outcome tree =
        run("'" MERRIVAN_APPSTREAMCLI "' validate-tree --no-net --no-color " + quoted(root()));
    EXPECT_EQ(tree.exitCode, 0) << tree.output;

    // The entry starts the launcher at its installed place, which starts the installed program.
    std::string text = slurp(desktop);
    EXPECT_NE(text.find("\nExec=/usr/libexec/merrivan/merrivan-menu\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=org.merrivan.Merrivan\n"), std::string::npos) << text;
    EXPECT_NE(
        slurp(root() / "usr/libexec/merrivan/merrivan-menu").find("exec \"/usr/bin/merrivan\""),
        std::string::npos);

    // The daily follow-up notification: the service runs the installed program on the instance's
    // directory; the timer is installed, not enabled (nothing under a .wants folder).
    std::string service = slurp(root() / "usr/lib/systemd/user/merrivan-due@.service");
    EXPECT_NE(service.find("\nExecStart=/usr/bin/merrivan due --notify --data %f\n"),
              std::string::npos)
        << service;
    std::string timer = slurp(root() / "usr/lib/systemd/user/merrivan-due@.timer");
    EXPECT_NE(timer.find("\nWantedBy=timers.target\n"), std::string::npos) << timer;
    EXPECT_FALSE(std::filesystem::exists(root() / "usr/lib/systemd/user/timers.target.wants"));
}

// The menu's launcher, run (with the unpacked program in place of the installed one): it starts
// the program on the folder MERRIVAN_DATA names, made when missing, and else on ~/Merrivan.
TEST_F(UnpackedDeb, TheLauncherStartsTheProgramOnMerrivanDataOrElseOnMerrivanInTheHomeFolder) {
    const std::string installed = "\"/usr/bin/merrivan\"";
    std::string launcher = slurp(root() / "usr/libexec/merrivan/merrivan-menu");
    const std::size_t at = launcher.find(installed);
    ASSERT_NE(at, std::string::npos) << launcher;
    launcher.replace(at, installed.size(), "\"" + (root() / "usr/bin/merrivan").string() + "\"");
    TempDir bin;
    const std::filesystem::path menu = bin.write("merrivan-menu", launcher);
    std::filesystem::permissions(menu, std::filesystem::perms::owner_all);
    // Past the title window into the main form, which makes MERRIVAN.DB, and out.
    const std::filesystem::path script = bin.write(
        "open-and-exit.script", "wait MERRIVAN\nkey Return\nwait MVMAIN\nclick btnExit\n");

    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "MERRIVAN_DATA set" : "MERRIVAN_DATA unset");
        TempDir home;
        TempDir elsewhere;
        const std::filesystem::path data = named ? elsewhere / "job hunt/2027" : home / "Merrivan";
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u MERRIVAN_DATA HOME=" + quoted(home.path()) +
            " QT_QPA_PLATFORM=offscreen MERRIVAN_INPUT_SCRIPT=" + quoted(script) + " ";
        if (named) {
            command += "MERRIVAN_DATA=" + quoted(data) + " ";
        }
        Outcome started = run(command + quoted(menu));
        EXPECT_EQ(started.exitCode, 0) << started.output;
        EXPECT_TRUE(std::filesystem::exists(data / "MERRIVAN.DB")) << started.output;
        if (named) {
            EXPECT_FALSE(std::filesystem::exists(home / "Merrivan"));
        }
    }
}

TEST_F(UnpackedDeb, TheProgramRunsFromTheUnpackedTree) {
    std::filesystem::path program = root() / "usr/bin/merrivan";
    // Without these variables the program has no display to find, so the version, import and
    // export commands must work without one.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
    Outcome version = run(noDisplay + quoted(program) + " --version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output, "merrivan " MERRIVAN_VERSION "\n");

    TempDir data;
    // The comma inside the quoted company name must not split the field, and the fax number is
    // left blank.
    data.write(
        "list.csv",
        "Company Name,Phone Number,Type of Job,Fax Number\n\"Acme, Inc.\",555-0100,Clerk,\n");
    Outcome imported = run(noDisplay + quoted(program) + " import --data " + quoted(data.path()) +
                           " " + quoted(data / "list.csv"));
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    // Export is a separate process, so the row can reach it only through what import stored in the
    // data directory.
    Outcome exported = run(noDisplay + quoted(program) + " export --data " + quoted(data.path()));
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_NE(exported.output.find("\"Acme, Inc.\",\"555-0100\",\"Clerk\""), std::string::npos)
        << exported.output;

    // The desktop finds its forms in the package's share/merrivan and opens the startup form.
    Outcome desktop = run("env QT_QPA_PLATFORM=offscreen MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 " +
                          quoted(program) + " " + quoted(data.path()));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    EXPECT_TRUE(std::filesystem::exists(data / "backups")) << desktop.output;
}

}  // namespace
