#pragma once
// The text of a PDF file as pdftotext -layout lays it out, for tests that check printed output.
// The test target defines MERRIVAN_PDFTOTEXT (find_program(MERRIVAN_PDFTOTEXT pdftotext)).

#include <stdio.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace merrivan::testing {

// Empty when the file cannot be read or the tool does not run. `mode` "-layout" lays the text
// out as on the page; "-raw" keeps the order it was drawn in (the lines of one wrapped value
// stay together). Pages are separated by form feeds.
inline std::string pdfText(const std::filesystem::path& pdf, const char* mode = "-layout") {
    std::string cmd = std::string(MERRIVAN_PDFTOTEXT) + " " + mode + " '" + pdf.string() + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get()) != nullptr) out += buf.data();
    return out;
}

}  // namespace merrivan::testing
