// Makes a fuzz target's seed corpus from the project's own fixtures, at build time, so the corpus
// can never drift from them:
//
//   merrivan_fuzz_seeds OUT_DIR [--file PATH]... [--strings PATH [--containing TEXT]]...
//
// --file copies a fixture file whole. --strings takes every string constant of a C++ source (a
// test's table of cases), adjacent literals joined as the compiler joins them, escapes and raw
// strings decoded; --containing (after it) keeps only those that hold TEXT. OUT_DIR is emptied
// first; a fixture keeps its name, a string constant is named after its source and a hash of its
// bytes, and equal seeds are kept once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "merrivan_fuzz_seeds: cannot read " << path << "\n";
        std::exit(1);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the ordinary literal whose opening quote is at `i`; leaves `i` after the closing quote.
std::string ordinaryLiteral(const std::string& s, std::size_t& i) {
    std::string out;
    for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            case 'x': {
                int value = 0;
                while (i + 1 < s.size() && hexValue(s[i + 1]) >= 0) {
                    value = value * 16 + hexValue(s[++i]);
                }
                out += static_cast<char>(value & 0xFF);
                break;
            }
            default:
                out += e;
                break;  // \" \\ \' \?
        }
    }
    ++i;
    return out;
}

// Decodes the raw literal R"delim( ... )delim" whose quote is at `i`.
std::string rawLiteral(const std::string& s, std::size_t& i) {
    const std::size_t open = s.find('(', i);
    if (open == std::string::npos) {
        i = s.size();
        return {};
    }
    const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
    const std::size_t end = s.find(close, open);
    const std::size_t stop = end == std::string::npos ? s.size() : end;
    std::string out = s.substr(open + 1, stop - open - 1);
    i = stop == s.size() ? stop : stop + close.size();
    return out;
}

// Every string constant of a C++ source, adjacent literals joined.
std::vector<std::string> stringConstants(const std::string& s) {
    std::vector<std::string> found;
    bool joining = false;  // the last token was a literal: a following one continues it
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            i = s.find('\n', i);
            i = i == std::string::npos ? s.size() : i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            i = i == std::string::npos ? s.size() : i + 2;
        } else if (c == '#' && (i == 0 || s[i - 1] == '\n')) {  // #include "..." is no seed
            i = s.find('\n', i);
            i = i == std::string::npos ? s.size() : i;
            joining = false;
        } else if (c == '\'') {  // a character literal, perhaps '"'
            for (++i; i < s.size() && s[i] != '\''; ++i) {
                if (s[i] == '\\')
                    ++i;
            }
            ++i;
            joining = false;
        } else if (c == '"') {
            const bool raw = i > 0 && s[i - 1] == 'R' &&
                             (i < 2 || !isIdentifierChar(s[i - 2]) || s[i - 2] == 'u' ||
                              s[i - 2] == '8' || s[i - 2] == 'L' || s[i - 2] == 'U');
            std::string text = raw ? rawLiteral(s, i) : ordinaryLiteral(s, i);
            if (joining) {
                found.back() += text;
            } else {
                found.push_back(std::move(text));
            }
            joining = true;
        } else {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != 'R') {
                joining = false;
            }
            ++i;
        }
    }
    return found;
}

std::string hexName(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: merrivan_fuzz_seeds OUT_DIR [--file PATH]... [--strings PATH "
                     "[--containing TEXT]]...\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::remove_all(out);
    fs::create_directories(out);
    struct Seed {
        std::string name;
        std::string bytes;
    };
    std::vector<Seed> seeds;
    std::vector<Seed> pending;  // the constants of the last --strings, until filtered
    auto flush = [&] {
        seeds.insert(seeds.end(), pending.begin(), pending.end());
        pending.clear();
    };
    for (int a = 2; a + 1 < argc; a += 2) {
        const std::string option = argv[a];
        const std::string value = argv[a + 1];
        if (option == "--file") {
            flush();
            seeds.push_back({fs::path(value).filename().string(), readAll(value)});
        } else if (option == "--strings") {
            flush();
            for (std::string& text : stringConstants(readAll(value))) {
                const std::string name = fs::path(value).stem().string() + "." + hexName(text);
                pending.push_back({name, std::move(text)});
            }
        } else if (option == "--containing") {
            std::erase_if(pending,
                          [&](const Seed& s) { return s.bytes.find(value) == std::string::npos; });
        } else {
            std::cerr << "merrivan_fuzz_seeds: unknown option " << option << "\n";
            return 2;
        }
    }
    flush();
    std::size_t written = 0;
    std::vector<std::string> kept;
    for (const Seed& seed : seeds) {
        if (seed.bytes.empty() || std::find(kept.begin(), kept.end(), seed.bytes) != kept.end()) {
            continue;
        }
        kept.push_back(seed.bytes);
        fs::path file = out / seed.name;
        if (fs::exists(file)) {
            file = out / (seed.name + "." + hexName(seed.bytes));
        }
        std::ofstream(file, std::ios::binary) << seed.bytes;
        ++written;
    }
    if (written == 0) {
        std::cerr << "merrivan_fuzz_seeds: no seed for " << out << "\n";
        return 1;
    }
    return 0;
}
