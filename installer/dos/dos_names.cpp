#include "merrivan/dos/dos_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace merrivan::dos {

namespace {

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool valid_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21) {
        return false;  // controls and the space
    }
    if (u >= 0x80) {
        return true;
    }
    static constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]|";
    return kRefused.find(c) == std::string_view::npos;
}

std::string upper_all(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// The characters of a host name that may stand in a DOS name, upper-cased.
std::string keep_valid(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (valid_name_char(c)) {
            out += upper(c);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> normalise_dos_name(std::string_view name) {
    if (name == "." || name == "..") {
        return std::string(name);
    }
    const auto dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos) {
        return std::nullopt;
    }
    for (char c : base) {
        if (!valid_name_char(c)) {
            return std::nullopt;
        }
    }
    for (char c : ext) {
        if (!valid_name_char(c)) {
            return std::nullopt;
        }
    }
    std::string out = upper_all(base.substr(0, 8));
    if (!ext.empty()) {
        out += '.';
        out += upper_all(ext.substr(0, 3));
    }
    return out;
}

bool fits_dos_name(std::string_view host_name) {
    const auto normal = normalise_dos_name(host_name);
    return normal && *normal == upper_all(host_name) && host_name != "." && host_name != "..";
}

Outcome<DosPath> parse_dos_path(std::string_view text) {
    if (text.empty()) {
        return Outcome<DosPath>::failure(error::kPathNotFound);
    }
    DosPath path;
    if (text.size() >= 2 && text[1] == ':') {
        const char letter = upper(text[0]);
        if (letter < 'A' || letter > 'Z') {
            return Outcome<DosPath>::failure(error::kInvalidDrive);
        }
        path.drive = letter;
        text.remove_prefix(2);
    }
    if (!text.empty() && (text.front() == '\\' || text.front() == '/')) {
        path.absolute = true;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        if (!part.empty()) {
            auto name = normalise_dos_name(part);
            if (!name) {
                return Outcome<DosPath>::failure(error::kPathNotFound);
            }
            path.parts.push_back(*name);
        }
        start = end + 1;
    }
    return path;
}

std::vector<std::string> dos_names_for(const std::vector<std::string>& host_names) {
    std::vector<std::string> out(host_names.size());
    std::set<std::string> taken;
    // Names that fit keep themselves; the first of several case variants wins.
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        if (fits_dos_name(host_names[i])) {
            std::string name = upper_all(host_names[i]);
            if (taken.insert(name).second) {
                out[i] = name;
            }
        }
    }
    // The rest get an alias: six characters, "~N", and the first three of the extension, N the
    // smallest that is free. Numbers below the last one given for the same base and extension
    // were all taken then, and stay taken, so the search goes on from there: a folder of many
    // like names (a temporary directory's "merrivan-*") costs one step a name, not one per name
    // before.
    std::map<std::pair<std::string, std::string>, int> next_number;
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        if (!out[i].empty()) {
            continue;
        }
        const std::string& host = host_names[i];
        const auto last_dot = host.rfind('.');
        const bool has_ext = last_dot != std::string::npos && last_dot > 0;
        std::string base = keep_valid(has_ext ? std::string_view(host).substr(0, last_dot) : host);
        std::string ext = has_ext ? keep_valid(std::string_view(host).substr(last_dot + 1)) : "";
        if (base.empty()) {
            base = "_";
        }
        ext = ext.substr(0, 3);
        // The names tried depend on the first six characters of the base alone.
        int& first_free = next_number.try_emplace({base.substr(0, 6), ext}, 1).first->second;
        for (int n = first_free;; ++n) {
            const std::string tail = "~" + std::to_string(n);
            std::string name = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) {
                name += "." + ext;
            }
            if (taken.insert(name).second) {
                out[i] = name;
                first_free = n + 1;
                break;
            }
        }
    }
    return out;
}

}  // namespace merrivan::dos
