#pragma once
// Shell completion for `merrivan`, written from the command table itself (each command's name,
// summary, options and usage), so it names exactly the commands and options the program takes.
// The build writes both scripts (packaging/make_completions.cpp) and the package installs them.
//
// Both complete the command names (and folders, for the desktop) first; then that command's
// options, a folder after --data, the formats its usage names after --format, and file names
// where the command takes a FILE.

#include <string>

namespace merrivan::cli {

enum class Shell { kBash, kZsh };

std::string completionScript(Shell shell);

}  // namespace merrivan::cli
