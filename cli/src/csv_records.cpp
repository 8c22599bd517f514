/*
 * Reads CSV records from a stream with libcsv and hands each one to a handler with the line it
 * began on. readCsvRecords feeds the parser one line at a time, so that it can count lines itself;
 * the callbacks gather values in a shared ReaderState and call the handler at each record's end.
 * The first error, from the text, the stream or the handler, ends the reading. detectDelimiter is
 * a separate step whose result can be passed in as the delimiter.
 */
#include "merrivan/cli/csv_records.h"

#include <csv.h>

#include <algorithm>
#include <cstring>

namespace merrivan::cli {

namespace {

// libcsv's parser states (struct csv_parser::pstate): 0 is "no record begun".
constexpr int kRowNotBegun = 0;

struct ReaderState {
    const CsvRecordHandler* handler = nullptr;
    std::vector<std::string> values;
    std::int64_t recordLine = 1;
    // Holds the handler's last result: true as a condition means carry on, despite the name.
    Status stopped;
};

void onField(void* text, std::size_t length, void* data) {
    auto* state = static_cast<ReaderState*>(data);
    state->values.emplace_back(static_cast<const char*>(text), length);
}

void onRecordEnd(int, void* data) {
    auto* state = static_cast<ReaderState*>(data);
    // Once the handler has failed it is not called again; its error stays in stopped for
    // readCsvRecords to return.
    if (state->stopped) {
        state->stopped = (*state->handler)(state->values, state->recordLine);
    }
    state->values.clear();
}

Status notCsv(const std::string& fileName, std::int64_t line, const std::string& why) {
    return Status::error(ErrorCode::kSyntax,
                         fileName + ":" + std::to_string(line) + ": not CSV: " + why + ".");
}

// Owns the buffer libcsv allocates inside csv_parser. A copy would free the same buffer twice,
// hence the deleted copy operations.
class Parser {
  public:
    explicit Parser(char delimiter) {
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
        csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    }
    ~Parser() { csv_free(&parser_); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    csv_parser* get() { return &parser_; }

  private:
    csv_parser parser_{};
};

}  // namespace

// Counts the candidates on the first line only, leaving out quoted text. A doubled quote flips
// quoted twice and so changes nothing. Comma wins its ties and semicolon wins over Tab: "a;b,c;d"
// has two semicolons to one comma and gives a semicolon, while a line with none of them gives a
// comma.
char detectDelimiter(std::string_view text) {
    std::size_t counts[3] = {0, 0, 0};  // comma, semicolon, Tab
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            counts[0] += c == ',';
            counts[1] += c == ';';
            counts[2] += c == '\t';
        }
    }
    if (counts[1] > counts[0] && counts[1] >= counts[2]) {
        return ';';
    }
    if (counts[2] > counts[0] && counts[2] > counts[1]) {
        return '\t';
    }
    return ',';
}

Status readCsvRecords(std::istream& in, const std::string& fileName,
                      const CsvRecordHandler& handler, char delimiter) {
    Parser parser(delimiter);
    ReaderState state;
    state.handler = &handler;
    std::int64_t line = 1;
    bool atLineStart = true;
    bool firstBlock = true;
    bool crEndedBlock = false;
    std::vector<char> block(1 << 16);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        std::size_t size = static_cast<std::size_t>(in.gcount());
        if (size == 0) {
            break;
        }
        const char* at = block.data();
        const char* end = at + size;
        // A UTF-8 byte order mark would otherwise become part of the first value.
        if (firstBlock && size >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0) {
            at += 3;
        }
        firstBlock = false;
        while (at < end) {
            if (crEndedBlock) {  // the CR that ended the last block: a line end, unless LF follows
                crEndedBlock = false;
                if (*at != '\n') {
                    ++line;
                    atLineStart = true;
                }
            }
            // The segment runs to the end of its line: LF, CR LF, or a CR alone, which libcsv
            // takes as the end of a record too.
            const char* lineEnd =
                std::find_if(at, end, [](char c) { return c == '\n' || c == '\r'; });
            const char* segmentEnd = end;
            bool endsLine = false;
            if (lineEnd != end) {
                segmentEnd = lineEnd + 1;
                if (*lineEnd == '\r' && segmentEnd < end && *segmentEnd == '\n') {
                    ++segmentEnd;
                }
                // A CR as the block's last byte may be half of a CR LF. Counting it now and the LF
                // in the next block would advance line twice.
                if (*lineEnd == '\r' && segmentEnd == end) {
                    crEndedBlock = true;  // counted once the next byte is known
                } else {
                    endsLine = true;
                }
            }
            // Tested before parsing, so no part of such a line reaches the handler.
            if (std::memchr(at, '\0', segmentEnd - at) != nullptr) {
                return notCsv(fileName, line, "the file holds a NUL byte");
            }
            if (atLineStart && parser.get()->pstate == kRowNotBegun) {
                state.recordLine = line;
            }
            std::size_t length = static_cast<std::size_t>(segmentEnd - at);
            std::size_t parsed = csv_parse(parser.get(), at, length, onField, onRecordEnd, &state);
            if (!state.stopped) {
                return state.stopped;
            }
            // In strict mode csv_parse stops at a malformed byte and returns a short count.
            if (parsed != length) {
                return notCsv(fileName, line,
                              parser.get()->quoted ? "text after the closing quote of a value"
                                                   : "a quote inside an unquoted value");
            }
            atLineStart = endsLine;
            if (endsLine) {
                ++line;
            }
            at = segmentEnd;
        }
    }
    if (in.bad()) {
        return Status::error(ErrorCode::kIo, fileName + " could not be read.");
    }
    // Taken before csv_fini, which may reset both fields. The pstate test rules out a quoted flag
    // left over from a completed record.
    bool openQuote = parser.get()->quoted && parser.get()->pstate != kRowNotBegun;
    // Also delivers a last record that has no line end, so the handler can still fail here. An
    // unclosed quote is reported at the line where its record began, since the value has swallowed
    // everything after it.
    if (csv_fini(parser.get(), onField, onRecordEnd, &state) != 0) {
        return notCsv(fileName, state.recordLine,
                      openQuote ? "a quoted value is never closed" : "the last line is broken");
    }
    return state.stopped;
}

}  // namespace merrivan::cli
