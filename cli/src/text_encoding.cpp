/*
 * Turns the bytes of a text file into UTF-8 and names the encoding they were in; text that can't
 * be decoded gives an error with the file and line. decodeText() takes a named encoding at its
 * word. Otherwise it goes by the opening bytes, then by whether all of it is valid UTF-8, and
 * tries Windows-1252 last, because that accepts nearly every byte. A charset detector is asked
 * before this last step, so that Cyrillic or Japanese text is not misread as Western letters.
 */
#include "merrivan/cli/text_encoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace merrivan::cli {

namespace {

std::string at(const std::string& fileName, std::int64_t line) {
    return fileName + ":" + std::to_string(line) + ": ";
}

// The 1-based line of byte `offset`, counting LF, CR LF and a CR alone as line ends.
std::int64_t lineAt(const std::string& bytes, std::size_t offset, std::size_t unit) {
    std::int64_t line = 1;
    // Only units that end at or before the offset count, so a line end at the offset itself still
    // belongs to the line it closes.
    for (std::size_t i = 0; i + unit <= offset; i += unit) {
        // In UTF-16 a line end is the code unit 000A / 000D: one byte of it the character, the
        // other zero.
        auto is = [&](std::size_t j, char c) {
            if (unit == 1) {
                return bytes[j] == c;
            }
            return (bytes[j] == c && bytes[j + 1] == '\0') ||
                   (bytes[j] == '\0' && bytes[j + 1] == c);
        };
        if (is(i, '\n')) {
            ++line;
        } else if (is(i, '\r') && !(i + 2 * unit <= bytes.size() && is(i + unit, '\n'))) {
            ++line;
        }
    }
    return line;
}

// The offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points
// beyond U+10FFFF included), or npos when all of it is UTF-8.
std::size_t firstNonUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The range of the second byte only; later bytes may be anything from 80 to BF. E0 and F0
        // raise the lower bound against overlong forms, ED lowers the upper one against
        // surrogates, and F4 does so against code points beyond U+10FFFF. E0 80 80, for example,
        // fails because 80 is below A0.
        unsigned int low = 0x80;
        unsigned int high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            // A continuation byte without a lead, C0 and C1, which could only begin overlong
            // forms, or F5 and above.
            return i;
        }
        // The length is tested first, so p[i + 1] is not read beyond the end. A character cut off
        // by the end of the text is reported at its first byte.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) {
            return i;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
                return i;
            }
        }
        i += length;
    }
    return std::string::npos;
}

// Windows-1252 bytes 80..9F as Unicode; 0 where the code page defines no character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes three bytes at most, so cp must be below 0x10000; the highest that fromCp1252() passes is
// 0x2122. The euro sign 20AC becomes E2 82 AC.
void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

Result<DecodedText> fromCp1252(const std::string& bytes, const std::string& fileName) {
    DecodedText decoded{std::string(), "Windows-1252"};
    // Room for some accented letters, which take two bytes in UTF-8; the string grows by itself if
    // there are more.
    decoded.text.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // Outside 80..9F a byte of Windows-1252 is its own code point: E9 is U+00E9.
        char32_t cp = c;
        if (c >= 0x80 && c <= 0x9F) {
            cp = kCp1252High[c - 0x80];
        }
        // Zero stands for the five undefined bytes 81, 8D, 8F, 90 and 9D, and for a zero byte in
        // the text. Control characters other than tab, LF and CR are refused as well.
        if (cp == 0 || isControl(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", c);
            return Status::error(ErrorCode::kSyntax,
                                 at(fileName, lineAt(bytes, i, 1)) +
                                     "the text is neither UTF-8 nor Windows-1252 (a byte " + hex +
                                     "); name its encoding with --encoding.");
        }
        appendUtf8(cp, decoded.text);
    }
    return decoded;
}

// Scripts Windows-1252 can not hold, by the names the charset detector gives.
bool isOtherScript(const std::string& charset) {
    static const char* const kOther[] = {
        "WINDOWS-1251", "KOI8",        "ISO-8859-5",   "IBM855",     "IBM866",       "MAC-CYRILLIC",
        "WINDOWS-1253", "ISO-8859-7",  "WINDOWS-1255", "ISO-8859-8", "WINDOWS-1256", "ISO-8859-6",
        "TIS-620",      "ISO-8859-11", "SHIFT_JIS",    "EUC-JP",     "ISO-2022",     "GB18030",
        "BIG5",         "EUC-KR",      "EUC-TW",       "UHC",        "HZ-GB",        "VISCII"};
    // Compares beginnings, so "KOI8" covers both KOI8-R and KOI8-U.
    return std::any_of(std::begin(kOther), std::end(kOther),
                       [&](const char* name) { return charset.rfind(name, 0) == 0; });
}

std::string detectedCharset(const std::string& bytes) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
        return "";
    }
    uchardet_data_end(detector.get());
    // The name belongs to the detector, which is deleted on return, so it is copied into the
    // result.
    const char* charset = uchardet_get_charset(detector.get());
    return charset ? charset : "";
}

// Converts with iconv; `unit` is the size of the encoding's code unit, for counting lines.
Result<DecodedText> convert(const std::string& bytes, std::size_t skip, const std::string& from,
                            const std::string& name, const std::string& fileName,
                            std::size_t unit) {
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return Status::error(ErrorCode::kInvalidValue,
                             "the encoding " + from + " is not one this system can read.");
    }
    DecodedText decoded{std::string(), name};
    std::string& out = decoded.text;
    // Only a first guess; when it is too small, iconv reports E2BIG and the loop doubles it.
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data()) + skip;
    std::size_t inLeft = bytes.size() - skip;
    std::size_t written = 0;
    while (inLeft > 0) {
        // Worked out anew in each round, because the resize may have moved the string. iconv
        // advances `in` and `inLeft` itself, so the next round goes on where the last one stopped.
        char* to = out.data() + written;
        std::size_t outLeft = out.size() - written;
        std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
        written = out.size() - outLeft;
        if (done != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        iconv_close(cd);
        // iconv leaves `in` at the start of the sequence it could not convert.
        std::size_t offset = static_cast<std::size_t>(in - bytes.data());
        // The offset is rounded down to a whole code unit counted from `skip`: with skip 2 and
        // unit 2, offset 7 becomes 6.
        return Status::error(ErrorCode::kSyntax,
                             at(fileName, lineAt(bytes, offset - (offset - skip) % unit, unit)) +
                                 "the text is not " + name +
                                 (errno == EINVAL ? " (it ends inside a character)." : "."));
    }
    iconv_close(cd);
    out.resize(written);
    if (out.rfind("\xEF\xBB\xBF", 0) == 0) {  // a mark of its own after the named encoding's
        // With a named UTF-16LE nothing is skipped, so the file's own mark FF FE arrives here as
        // EF BB BF and would stick to the first field.
        out.erase(0, 3);
    }
    return decoded;
}

}  // namespace

Result<DecodedText> decodeText(std::string bytes, const std::string& fileName,
                               const std::optional<std::string>& encoding) {
    // A named encoding is not second-guessed: neither the zip test nor the byte order marks below
    // are looked at.
    if (encoding) {
        return convert(bytes, 0, *encoding, *encoding, fileName, 1);
    }
    // Without this test a workbook would go on to the encoding tests and, if refused there, bring
    // advice about --encoding that doesn't help.
    if (bytes.rfind("PK\x03\x04", 0) == 0) {  // a zip: what a spreadsheet saves by default
        return Status::error(ErrorCode::kSyntax,
                             at(fileName, 1) +
                                 "this is a workbook or another zip file, not text; save the sheet "
                                 "as CSV and import that.");
    }
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        std::string text = std::move(bytes);
        text.erase(0, 3);
        // The offset is one in the text without its mark; the mark holds no line end, so the line
        // is the same.
        if (std::size_t bad = firstNonUtf8(text); bad != std::string::npos) {
            return Status::error(ErrorCode::kSyntax, at(fileName, lineAt(text, bad, 1)) +
                                                         "the text is not UTF-8, though the file "
                                                         "begins with UTF-8's byte order mark.");
        }
        return DecodedText{std::move(text), "UTF-8"};
    }
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        return convert(bytes, 2, "UTF-16LE", "UTF-16LE", fileName, 2);
    }
    if (bytes.rfind("\xFE\xFF", 0) == 0) {
        return convert(bytes, 2, "UTF-16BE", "UTF-16BE", fileName, 2);
    }
    // Comes before any guess: text in another code page with letters above 7F rarely forms valid
    // UTF-8. Plain ASCII and an empty file end here too.
    if (firstNonUtf8(bytes) == std::string::npos) {
        return DecodedText{std::move(bytes), "UTF-8"};
    }
    // Bytes with a zero among them skip the detector, as fromCp1252() refuses a zero byte and
    // names its line.
    if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr) {
        if (std::string charset = detectedCharset(bytes); isOtherScript(charset)) {
            return Status::error(ErrorCode::kSyntax,
                                 at(fileName, 1) +
                                     "the text is neither UTF-8 nor Windows-1252; it looks like " +
                                     charset + ": name its encoding with --encoding.");
        }
    }
    return fromCp1252(bytes, fileName);
}

}  // namespace merrivan::cli
