#pragma once
// The options of one subcommand: `--name VALUE` or `--name=VALUE` for options that take a value,
// `--name` for flags, and positional arguments; "-" is a positional (standard input or output).

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::cli {

struct OptionSpec {
    std::set<std::string> withValue;  // "--data", "--format", ...
    std::set<std::string> flags;      // "--dry-run", ...
    std::size_t maxPositionals = 0;
};

struct Arguments {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positionals;
    bool help = false;

    std::map<std::string, std::vector<std::string>> repeated;  // every value given, in order

    std::optional<std::string> value(const std::string& name) const;  // the last one given
    // Every value of an option given more than once ("--map A=B --map C=D"), in order.
    std::vector<std::string> all(const std::string& name) const;
    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
};

// A usage error (an unknown option, a missing value, too many arguments) is kInvalidValue with a
// message such as "unknown option --colour".
Result<Arguments> parseArguments(const std::vector<std::string>& args, const OptionSpec& spec);

}  // namespace merrivan::cli
