/*
 * Writes a picture's lines as the source text of an XPM image, a C array with one string for each
 * line.
 */
#include "merrivan/form/fdl.h"

namespace merrivan::form {

std::string Picture::xpm(std::string_view name) const {
    // The name must become a C identifier: "2nd-pic" turns into "_2nd_pic", and an empty name into
    // "picture".
    std::string id = name.empty() ? std::string("picture") : std::string(name);
    for (char& c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_'))
            c = '_';
    if (id[0] >= '0' && id[0] <= '9')
        id.insert(id.begin(), '_');
    std::string out = "/* XPM */\nstatic const char *" + id + "[] = {\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        out += '"';
        for (char c : lines[i]) {
            // Quotes and backslashes would otherwise end or alter the C string.
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
        out += i + 1 < lines.size() ? ",\n" : "\n";
    }
    out += "};\n";
    return out;
}

}  // namespace merrivan::form
