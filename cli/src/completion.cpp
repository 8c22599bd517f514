/*
 * Generates the bash and zsh completion scripts from the command table, so that they follow the
 * commands without a second list to maintain. Option names come from each command's option sets,
 * while descriptions and the choices for --format are read out of its usage text with regular
 * expressions. The layout of that text therefore matters here: a line the patterns do not match
 * loses its description or its choices, without an error. Both scripts are put together as one
 * string, with a fixed head and tail around a branch for each command.
 */
#include "merrivan/cli/completion.h"

#include <regex>
#include <sstream>

#include "command.h"

namespace merrivan::cli {

namespace {

// A command's options as its usage text lists them ("  --format csv|json  CSV as ..."): the
// option, what follows it, and the first line of its description.
struct OptionLine {
    std::string name;
    std::string description;
};

// Every option the command takes, with --quiet and --help, which every command takes.
std::vector<OptionLine> optionsOf(const Command& command) {
    std::vector<OptionLine> options;
    // Searches the usage line by line for the option and gives "" when no line fits, so the option
    // is still offered, just without a description.
    auto describe = [&](const std::string& name) {
        // Two spaces of indent, an optional short form, the long name, at most one word for the
        // value, then at least two spaces before the description. From "  --format csv|json  CSV
        // as ..." it takes "--format" and "CSV as ...". With a single space before the description
        // the line would not match.
        static const std::regex kLine(R"(^  (?:-[a-z], )?(--[a-z-]+)(?: \S+)?  +(.*)$)");
        std::istringstream usage(command.usage);
        for (std::string line; std::getline(usage, line);) {
            std::smatch match;
            if (std::regex_match(line, match, kLine) && match[1] == name) {
                return match[2].str();
            }
        }
        return std::string();
    };
    for (const std::string& name : command.options.withValue) {
        options.push_back({name, describe(name)});
    }
    for (const std::string& name : command.options.flags) {
        options.push_back({name, describe(name)});
    }
    // Added by hand because every command takes them; a command that listed one in its own sets
    // would offer it twice.
    options.push_back({"--quiet", "no lines that only report what was done"});
    options.push_back({"--help", "show the command's help"});
    return options;
}

// The values the usage names for --format ("--format csv|json" → "csv json").
std::string formatChoices(const Command& command) {
    // Needs at least two choices joined by a bar; "--format csv" alone does not match and gives
    // "".
    static const std::regex kFormat(R"(--format ([a-z]+(?:\|[a-z]+)+))");
    std::smatch match;
    std::string usage = command.usage;
    if (!std::regex_search(usage, match, kFormat)) {
        return "";
    }
    std::string choices = match[1];
    std::replace(choices.begin(), choices.end(), '|', ' ');
    return choices;
}

std::string commandNames() {
    std::string names;
    for (const Command* command : commands()) {
        names += (names.empty() ? "" : " ") + std::string(command->name);
    }
    return names;
}

// In the script, the loop looks for the first earlier word that is a command's name, which need
// not be the first argument. Until one is found, the script offers command names and directories,
// or the general options after a dash. A word after --data is completed as a directory before any
// of this, with or without a command.
std::string bashScript() {
    std::string s =
        "# bash completion for merrivan; written by the build from the program's command table\n"
        "_merrivan() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev= command= i\n"
        "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "            " +
        std::regex_replace(commandNames(), std::regex(" "), "|") +
        ") command=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    COMPREPLY=()\n"
        "    if [[ $prev == --data ]]; then\n"
        "        COMPREPLY=($(compgen -d -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    if [[ -z $command ]]; then\n"
        "        if [[ $cur == -* ]]; then\n"
        "            COMPREPLY=($(compgen -W \"--data --help --version\" -- \"$cur\"))\n"
        "        else\n"
        "            COMPREPLY=($(compgen -W \"" +
        commandNames() +
        "\" -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
        "        fi\n"
        "        return\n"
        "    fi\n"
        "    local options= files=\n"
        "    case $command in\n";
    for (const Command* command : commands()) {
        std::string options;
        std::string valueOptions;
        for (const OptionLine& option : optionsOf(*command)) {
            options += (options.empty() ? "" : " ") + option.name;
            if (command->options.withValue.count(option.name)) {
                valueOptions += (valueOptions.empty() ? "" : "|") + option.name;
            }
        }
        s += "        " + std::string(command->name) + ")\n";
        s += "            options=\"" + options + "\"\n";
        // Left empty for a command without positional arguments, which the -n test at the end of
        // the script reads as no file completion.
        s += std::string("            files=") + (command->options.maxPositionals > 0 ? "1" : "") +
             "\n";
        // Has to come before the valueOptions case below: if --format is in that list, the case
        // returns with nothing offered and the choices would never be reached.
        if (std::string choices = formatChoices(*command); !choices.empty()) {
            s += "            [[ $prev == --format ]] && { COMPREPLY=($(compgen -W \"" + choices +
                 "\" -- \"$cur\")); return; }\n";
        }
        if (!valueOptions.empty()) {
            // COMPREPLY is still empty here, so after an option with a free value nothing is
            // suggested, rather than options or files that do not fit.
            s += "            case $prev in " + valueOptions + ") return ;; esac\n";
        }
        s += "            ;;\n";
    }
    s += "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    elif [[ -n $files ]]; then\n"
         "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "    fi\n"
         "}\n"
         "complete -o filenames -F _merrivan merrivan\n";
    return s;
}

// Text inside a zsh single-quoted _arguments spec: brackets and colons escaped, quotes closed.
std::string zshText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\'') {
            // A single-quoted shell string can not hold a quote, so it is closed, an escaped quote
            // added and the string opened again: it's becomes it'\''s.
            out += "'\\''";
        } else if (c == '[' || c == ']' || c == ':') {
            out += std::string("\\") + c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string zshScript() {
    std::string s =
        "#compdef merrivan\n"
        "# zsh completion for merrivan; written by the build from the program's command table\n"
        "_merrivan() {\n"
        "    local -a commands\n"
        "    commands=(\n";
    for (const Command* command : commands()) {
        s += "        '" + std::string(command->name) + ":" + zshText(command->summary) + "'\n";
    }
    s += "    )\n"
         "    if ((CURRENT == 2)); then\n"
         "        _describe -t commands command commands\n"
         "        _files -/\n"
         "        return\n"
         "    fi\n"
         "    case $words[2] in\n";
    for (const Command* command : commands()) {
        s += "    " + std::string(command->name) + ")\n";
        // Drops the program's name, so that the command stands first where _arguments expects the
        // program; CURRENT moves down by one to keep pointing at the same word.
        s += "        words=(\"${(@)words[2,-1]}\"); ((CURRENT--))\n";
        s += "        _arguments -s";
        for (const OptionLine& option : optionsOf(*command)) {
            // The opening quote is closed only after the value part has been added: '--format[CSV
            // as ...]:format:(csv json)'.
            std::string spec = "'" + option.name + "[" + zshText(option.description) + "]";
            if (command->options.withValue.count(option.name)) {
                if (option.name == "--data") {
                    spec += ":directory:_files -/";
                } else if (option.name == "--format") {
                    spec += ":format:(" + formatChoices(*command) + ")";
                } else {
                    spec += ":value: ";
                }
            }
            s += " \\\n            " + spec + "'";
        }
        if (command->options.maxPositionals > 0) {
            s += " \\\n            '*:file:_files'";
        }
        s += "\n        ;;\n";
    }
    s += "    esac\n"
         "}\n"
         "_merrivan \"$@\"\n";
    return s;
}

}  // namespace

std::string completionScript(Shell shell) {
    return shell == Shell::kBash ? bashScript() : zshScript();
}

}  // namespace merrivan::cli
