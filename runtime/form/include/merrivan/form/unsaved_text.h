#pragma once
// Text the tables did not take when the program was stopped (a stop signal, the session ending)
// with a form still open: the text of a field being typed that is no value of its type
// ("1/32/2020" in a date field), or a whole record the table refused (a key another record has).
// Nobody is left to tell then, so the runtime keeps it in UNSAVED.TXT in the working directory,
// added to what an earlier stop kept there; the next start shows it (takeUnsavedText) and keeps
// the file as UNSAVED.OLD, so nothing typed is lost silently.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::form {

inline constexpr const char* kUnsavedTextFile = "UNSAVED.TXT";
inline constexpr const char* kShownUnsavedTextFile = "UNSAVED.OLD";

// Adds `lines` ("TABLE: Field: text") to UNSAVED.TXT in `workDir` under a line saying when.
// Nothing to keep: no file is touched. Error: the file cannot be written.
Status keepUnsavedText(const std::filesystem::path& workDir, const std::vector<std::string>& lines);

// The text kept in UNSAVED.TXT of `workDir`, which becomes UNSAVED.OLD (replacing an older one);
// nullopt when there is none (or it cannot be read, in which case it stays where it is).
std::optional<std::string> takeUnsavedText(const std::filesystem::path& workDir);

}  // namespace merrivan::form
