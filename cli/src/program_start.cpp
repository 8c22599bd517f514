/*
 * Decides from the arguments whether the program runs a command, opens the desktop on a data
 * directory or stops with a usage error. programStart() looks at the first argument alone to
 * recognise a command, then walks through the list, passes over Qt's options and keeps one folder
 * name. A name that turns out to be no folder goes to nearestCommand(), which uses the edit
 * distance to suggest a command.
 */
#include <algorithm>
#include <array>

#include "command.h"
#include "merrivan/cli/command_line.h"

namespace merrivan::cli {

namespace {

// Qt's own options (QGuiApplication, QApplication, the X11 plugin), written with one dash or two.
constexpr std::array kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger"};
constexpr std::array kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// "-platform" / "--platform=xcb" → "platform"; "" for what is no option.
std::string optionName(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') {
        return "";
    }
    std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    return name.substr(0, name.find('='));
}

bool isIn(const auto& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Edits (insert, delete, change, swap two neighbours) from a to b.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. The first
    // column holds pure deletions, the first row pure insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two swapped neighbours cost one edit instead of two: "satts" is 1 away from "stats".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

ProgramStart usageError(const std::string& line) {
    return {ProgramStart::Kind::kUsageError, {}, line + "\nTry 'merrivan --help'.\n"};
}

}  // namespace

// The first command that begins with the word wins at once, given two letters or more. Otherwise
// the smallest distance does, and the earlier command on a tie; the result is empty when none is
// near.
std::string nearestCommand(const std::string& word) {
    std::string lower = word;
    // tolower() is undefined for negative values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string best;
    std::size_t bestDistance = 3;  // at most two slips
    for (const Command* command : commands()) {
        std::string name = command->name;
        if (lower.size() >= 2 && name.rfind(lower, 0) == 0) {
            return name;
        }
        std::size_t distance = editDistance(lower, name);
        // Short names allow fewer slips: with 3 letters the limit is 3 / 2 + 1 = 2, so one slip;
        // from 4 letters on, two.
        if (distance < bestDistance && distance < name.size() / 2 + 1) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

ProgramStart programStart(const std::vector<std::string>& args,
                          const std::filesystem::path& currentDir) {
    // Only the first argument can choose the command line; a command's name further on is taken as
    // a folder.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version" ||
                          findCommand(args[0]) != nullptr)) {
        return {ProgramStart::Kind::kCommandLine, {}, {}};
    }
    std::optional<std::string> folder;
    // Returns an error for a second folder, even when it repeats the first, and nothing when the
    // name was kept.
    auto takeFolder = [&](const std::string& name) -> std::optional<ProgramStart> {
        if (folder) {
            return usageError("merrivan: one data directory at a time, not " + *folder + " and " +
                              name);
        }
        folder = name;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = optionName(arg);
        // Tested before the empty name, because optionName() finds no name in "--" either. What
        // follows is a folder even if it begins with a dash.
        if (arg == "--") {
            for (++i; i < args.size(); ++i) {
                if (std::optional<ProgramStart> error = takeFolder(args[i])) {
                    return *error;
                }
            }
            break;
        }
        if (name.empty()) {
            if (std::optional<ProgramStart> error = takeFolder(arg)) {
                return *error;
            }
        } else if (arg == "--data" || arg.rfind("--data=", 0) == 0) {
            if (arg == "--data" && i + 1 == args.size()) {
                return usageError("merrivan: --data needs a value");
            }
            // The separate form moves i onto the value, so the loop does not read it again as an
            // argument.
            std::string value = arg == "--data" ? args[++i] : arg.substr(7);
            if (std::optional<ProgramStart> error = takeFolder(value)) {
                return *error;
            }
        } else if (arg == "--help" || arg == "-h" || arg == "--version") {
            return usageError("merrivan: " + arg + " goes first, before any other argument");
        } else if (isIn(kQtOptionsWithValue, name)) {
            // "-platform xcb" passes over xcb as well, while "-platform=xcb" already holds its
            // value. As the last argument, the option simply ends the loop.
            if (arg.find('=') == std::string::npos) {
                ++i;  // its value is Qt's too
            }
        } else if (!isIn(kQtFlags, name)) {
            return usageError("merrivan: unknown option " + arg);
        }
    }
    if (!folder) {
        return {ProgramStart::Kind::kDesktop, currentDir, {}};
    }
    std::filesystem::path path(*folder);
    if (path.is_relative()) {
        path = currentDir / path;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return {ProgramStart::Kind::kDesktop, path, {}};
    }
    if (std::filesystem::exists(path, ec)) {
        return {ProgramStart::Kind::kUsageError,
                {},
                "merrivan: " + *folder + " is a file, not a folder.\n"};
    }
    // One line, with the command the word is a slip of, if there is one.
    std::string nearest = folder->find('/') == std::string::npos ? nearestCommand(*folder) : "";
    // A word with a slash is meant as a path, so no command is suggested for it.
    return {ProgramStart::Kind::kUsageError,
            {},
            "merrivan: " + *folder + " is neither a command nor a folder; " +
                (nearest.empty() ? "see merrivan --help" : "did you mean " + nearest + "?") + "\n"};
}

}  // namespace merrivan::cli
