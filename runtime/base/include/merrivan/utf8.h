#pragma once
// Characters of UTF-8 text: field lengths and the text cursor count characters (code points),
// not bytes.

#include <cstddef>
#include <optional>
#include <string_view>

namespace merrivan {

// Number of characters (UTF-8 code points) of a text; nullopt for text that is not valid UTF-8.
inline std::optional<std::size_t> characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return std::nullopt;
            }
        }
        i += extra + 1;
        ++count;
    }
    return count;
}

// The byte offset at which character `index` of a text starts; the text's size when it has no
// more characters. Characters are told by their first byte.
inline std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue;
        }
        if (chars == index) {
            return i;
        }
        ++chars;
    }
    return text.size();
}

}  // namespace merrivan
