#pragma once
// A test's cursor on a table it set up: a table that does not open fails the test, with an
// exception that names the table and the engine's reason (GoogleTest reports it as the failure).

#include <stdexcept>
#include <string>
#include <string_view>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"

namespace merrivan::testing {

inline db::Cursor openCursor(db::Session& session, std::string_view table) {
    Result<db::Cursor> opened = session.open(table);
    if (!opened)
        throw std::runtime_error(std::string(table) +
                                 " does not open: " + opened.status().message());
    return std::move(opened).value();
}

}  // namespace merrivan::testing
