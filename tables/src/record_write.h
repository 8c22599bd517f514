#pragma once
// The dialogs' tables are written all or nothing: a cursor in edit mode on the table, the change,
// and the record posted only when every part of the change took (a refused value drops the whole
// change, so no record is left half written or blank).

#include <functional>
#include <string_view>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

// Opens `table`, enters edit mode and calls `change`; posts and closes when it returns ok,
// drops its changes otherwise. Errors: the engine's (the table does not open, a refused post)
// or the first refusal of `change`.
Status writeAllOrNothing(db::Session& session, std::string_view table,
                         const std::function<Status(db::Cursor&)>& change);

}  // namespace merrivan::tables
