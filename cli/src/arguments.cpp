#include "arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace merrivan::cli {

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second.back();
}

std::vector<std::string> Arguments::all(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

Result<Arguments> parseArguments(const std::vector<std::string>& args, const OptionSpec& spec) {
    Arguments parsed;
    CLI::App app;
    app.set_help_flag();     // --help is a flag like any other: the command shows its own usage
    app.allow_extras(true);  // unknown options are named in our words below
    app.add_flag("-h,--help", parsed.help);
    app.add_flag("-q,--quiet", parsed.quiet);
    std::map<std::string, bool> flagsSeen;
    for (const std::string& flag : spec.flags) {
        app.add_flag(flag, flagsSeen[flag]);
    }
    for (const std::string& name : spec.withValue) {
        app.add_option(name, parsed.values[name])
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    std::vector<std::string> positionals;
    app.add_option("arguments", positionals)->expected(0, static_cast<int>(args.size()) + 1);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // "--days: 1 required TEXT missing": the option is named before the colon.
        std::string what = e.what();
        return Status::error(ErrorCode::kInvalidValue,
                             what.substr(0, what.find(':')) + " needs a value");
    } catch (const CLI::ParseError& e) {
        return Status::error(ErrorCode::kInvalidValue, e.what());
    }
    for (const std::string& extra : app.remaining()) {
        if (extra != "--") {
            return Status::error(ErrorCode::kInvalidValue, "unknown option " + extra);
        }
    }
    for (const auto& [flag, seen] : flagsSeen) {
        if (seen) {
            parsed.flags.insert(flag);
        }
    }
    for (auto it = parsed.values.begin(); it != parsed.values.end();) {
        it = it->second.empty() ? parsed.values.erase(it) : std::next(it);
    }
    if (positionals.size() > spec.maxPositionals) {
        return Status::error(ErrorCode::kInvalidValue,
                             "unexpected argument " + positionals[spec.maxPositionals]);
    }
    parsed.positionals = std::move(positionals);
    return parsed;
}

}  // namespace merrivan::cli
