#pragma once
// Names without regard to case: table, field, object, module and file names are matched so
// ("MVMAIN" is "mvmain"). Only the ASCII letters A-Z and a-z change case; every other byte,
// UTF-8 included, stays as it is, whatever locale the program runs in.

#include <string>
#include <string_view>

namespace merrivan {

inline char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

inline std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

// True when `a` and `b` differ at most in the case of ASCII letters.
inline bool sameNameAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

}  // namespace merrivan
