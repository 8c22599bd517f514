/*
 * One status variable carries the result of entering edit mode and then of the change, and it
 * alone decides whether the cursor is abandoned or closed.
 */
#include "record_write.h"

namespace merrivan::tables {

Status writeAllOrNothing(db::Session& session, std::string_view table,
                         const std::function<Status(db::Cursor&)>& change) {
    Result<db::Cursor> opened = session.open(table);
    if (!opened)
        return opened.status();
    db::Cursor& TC = opened.value();
    Status written = TC.edit();
    if (written)
        written = change(TC);
    if (!written) {
        std::move(TC).abandon();
        return written;
    }
    // The post happens in close(), so its status is the result: a change that took can still fail
    // here.
    return std::move(TC).close();
}

}  // namespace merrivan::tables
