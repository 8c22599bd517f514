/*
 * Turns a table name into a file in the work or private directory. The alias and the ".DB" ending
 * are taken off, the remaining stem is checked, and the directory is then scanned for an entry
 * that matches without regard to case. The result tells an existing file from a zero-length
 * leftover and from a name still free; nothing is created here.
 */
#include "table_name.h"

#include <system_error>

#include "merrivan/db/field_type.h"

namespace merrivan::db::detail {

namespace {

bool endsWithDb(std::string_view s) {
    // The length test keeps substr in range. A bare ".DB" passes, leaving an empty stem that
    // resolveTableName refuses.
    return s.size() >= 3 && sameName(s.substr(s.size() - 3), ".DB");
}

Status badName(std::string_view name) {
    return Status::error(ErrorCode::kInvalidValue,
                         "\"" + std::string(name) + "\" can not name a table.");
}

}  // namespace

Result<TableFile> resolveTableName(const SessionPaths& paths, std::string_view name) {
    std::string_view rest = name;
    std::filesystem::path dir = paths.work;
    if (!rest.empty() && rest.front() == ':') {
        const auto close = rest.find(':', 1);
        if (close == std::string_view::npos) {
            return badName(name);
        }
        // The alias keeps both colons: in ":PRIV:ANSWER.DB" `close` is 5, so the alias is ":PRIV:"
        // and the rest "ANSWER.DB".
        const std::string_view alias = rest.substr(0, close + 1);
        if (sameName(alias, ":WORK:")) {
            dir = paths.work;
        } else if (sameName(alias, ":PRIV:")) {
            dir = paths.priv;
        } else {
            return Status::error(ErrorCode::kInvalidValue,
                                 "The alias " + std::string(alias) + " is not known.");
        }
        rest = rest.substr(close + 1);
    }
    std::string_view stem = endsWithDb(rest) ? rest.substr(0, rest.size() - 3) : rest;
    if (stem.empty() || stem == "." || stem == ".." || stem.size() > 200) {
        return badName(name);
    }
    for (char c : stem) {
        // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and be
        // taken for control characters.
        if (c == '/' || c == '\\' || c == ':' || c == '\0' ||
            static_cast<unsigned char>(c) < 0x20) {
            return badName(name);
        }
    }

    TableFile file;
    file.stem = std::string(stem);
    file.fileName = endsWithDb(rest) ? std::string(rest) : std::string(stem) + ".DB";
    const std::string wanted = std::string(stem) + ".DB";
    std::error_code ec;
    std::string found;
    // If the directory can not be read, the loop runs zero times and the name resolves as not
    // existing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string onDisk = entry.path().filename().string();
        // Another case of the name is found too; the exact spelling wins when both are present.
        if (sameName(onDisk, wanted) && (found.empty() || onDisk == rest || onDisk == wanted)) {
            found = onDisk;
        }
    }
    if (!found.empty()) {
        file.fileName = found;
        file.stem = found.substr(0, found.size() - 3);
        file.exists = true;
    }
    file.path = dir / file.fileName;
    // Only a regular file can be a leftover; a directory of that name keeps exists true.
    if (file.exists && std::filesystem::is_regular_file(file.path, ec) &&
        std::filesystem::file_size(file.path, ec) == 0 && !ec) {
        file.exists = false;
        file.emptyLeftover = true;
    }
    return file;
}

}  // namespace merrivan::db::detail
