#pragma once
// Turns the bytes of a file a user gives to `import` into UTF-8 text, in one of the encodings a
// spreadsheet writes: UTF-8 (with or without a byte order mark), UTF-16 with a byte order mark
// ("Unicode text"), or Windows-1252 (its "CSV" on a Western-language system; Latin-1 is the
// same for every printable character). Or an encoding the user names (`--encoding`), which iconv
// converts.
//
// Found from the bytes, not guessed: a byte order mark decides; else text that is valid UTF-8 is
// UTF-8; else the text is Windows-1252, unless the charset detector recognises a script that
// Windows-1252 can not hold (Cyrillic, Greek, Hebrew, Arabic, Thai, Chinese, Japanese, Korean):
// such a file is refused whole and the user asked to name its encoding, rather than be read as
// the wrong letters. Bytes the encoding does not define (in Windows-1252: 81, 8D, 8F, 90, 9D and
// the control bytes other than Tab, CR and LF) refuse the whole file with the line they are on.
// A zip file (a spreadsheet's own .xlsx or .ods) is refused as such, asking for CSV.

#include <optional>
#include <string>

#include "merrivan/status.h"

namespace merrivan::cli {

struct DecodedText {
    std::string text;      // UTF-8, without a byte order mark
    std::string encoding;  // how it was read: "UTF-8", "UTF-16LE", "Windows-1252", or as named
};

// kSyntax "FILE:LINE: ..." for bytes that are not text of the encoding; kInvalidValue for an
// encoding iconv does not know.
// `bytes` is taken over: UTF-8 text becomes the result without a copy.
Result<DecodedText> decodeText(std::string bytes, const std::string& fileName,
                               const std::optional<std::string>& encoding);

}  // namespace merrivan::cli
