/*
 * Sorts one subcommand's arguments into flags, valued options and positionals in a single pass
 * from left to right, stopping at the first usage error. The OptionSpec decides which names are
 * known and whether one takes a value.
 */
#include "arguments.h"

namespace merrivan::cli {

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> Arguments::all(const std::string& name) const {
    auto it = repeated.find(name);
    return it == repeated.end() ? std::vector<std::string>{} : it->second;
}

Result<Arguments> parseArguments(const std::vector<std::string>& args, const OptionSpec& spec) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after a help request, so a later usage error is still returned instead.
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            parsed.help = true;
            continue;
        }
        // An empty argument also counts as positional, as does a second "--" after the first.
        if (optionsEnded || arg == "-" || arg.rfind("-", 0) != 0) {
            if (parsed.positionals.size() == spec.maxPositionals) {
                return Status::error(ErrorCode::kInvalidValue, "unexpected argument " + arg);
            }
            parsed.positionals.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--map=A=B" gives "--map" the value "A=B".
        if (std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // A flag written with a value, as in "--dry-run=1", does not match here.
        if (spec.flags.count(name) > 0 && !inlineValue) {
            parsed.flags.insert(name);
        } else if (spec.withValue.count(name) > 0) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    return Status::error(ErrorCode::kInvalidValue, name + " needs a value");
                }
                // The next argument is taken whatever it looks like, even "--help".
                inlineValue = args[++i];
            }
            parsed.values[name] = *inlineValue;
            parsed.repeated[name].push_back(*inlineValue);
        } else {
            return Status::error(ErrorCode::kInvalidValue, "unknown option " + name);
        }
    }
    return parsed;
}

}  // namespace merrivan::cli
