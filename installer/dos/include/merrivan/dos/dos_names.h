#pragma once
// DOS path text and 8.3 names.
//
// A DOS path is "[X:][\]NAME\NAME..." with backslashes (a forward slash is taken as one too),
// matched without regard to case. Each name is 8.3: up to eight characters, an optional dot and
// up to three more, no space and none of  " * + , / : ; < = > ? [ \ ] | . Longer parts are cut
// to 8 and 3, as DOS does. Host files whose names do not fit 8.3 are seen under a short alias
// (first six characters, "~" and a number, the first three of the extension), the way DOS
// compatibility layers show long names.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merrivan/dos/types.h"

namespace merrivan::dos {

struct DosPath {
    std::optional<char> drive;       // upper-case letter, when the text names one
    bool absolute = false;           // begins (after the drive) with a backslash
    std::vector<std::string> parts;  // normalised names, "." and ".." kept as they are
};

// Fails with kPathNotFound on an empty text or a name that DOS would refuse.
Outcome<DosPath> parse_dos_path(std::string_view text);

// One name, upper-cased and cut to 8.3; nullopt when it can't be a DOS name.
std::optional<std::string> normalise_dos_name(std::string_view name);

// True when a host file name is already a valid 8.3 name once upper-cased.
bool fits_dos_name(std::string_view host_name);

// The DOS name of every entry of one host directory, in the order given: fitting names keep
// their upper-case form (the first of several that differ only in case wins), the others get
// unique "XXXXXX~N.EXT" aliases. Deterministic for a given listing.
std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names);

}  // namespace merrivan::dos
