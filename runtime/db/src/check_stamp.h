#pragma once
// Check stamps: a table file whose bytes are exactly those of an earlier whole check that passed
// passes it too, so that check need not run again.
//
// After SQLite's whole check of a file passes, a stamp is kept in the stamp folder (the user's
// cache, never the data folder): the file's path, the SQLite library that checked it, its size
// and a 128-bit XXH3 hash of every byte. A later check hashes the file again and believes the
// stamp only when all of these are equal; any difference (an edit, damage, bit rot, another
// SQLite) runs the whole check as before. The bytes hashed are the bytes checked: both happen
// inside one read transaction of the checking connection, whose shared lock keeps every writer
// out, and the file is read through SQLite's own handle of it (a descriptor of our own, once
// closed, would drop the process's locks on the file). A file in WAL mode, a journal beside it,
// or a file that can not be read whole gets no shortcut and no stamp. A stamp folder that can not
// be read or written is no error: the whole check runs and nothing is remembered.

#include <filesystem>
#include <functional>

#include "merrivan/status.h"
#include "sqlite.h"

namespace merrivan::db::detail {

// How a file was found sound.
enum class Proof { kWholeCheck, kStamp };

// Proves the file that `db` holds open as its main database sound: by its stamp in `stampFolder`
// when its bytes are those of an earlier check that passed, otherwise by `wholeCheck` (run on
// `db`), whose failure is returned as it is and whose success is stamped. With an empty
// `stampFolder` this is `wholeCheck` alone. `db` must be outside a transaction; it is again after.
Result<Proof> checkUnlessStamped(sqlite3* db, const std::filesystem::path& file,
                                 const std::filesystem::path& stampFolder,
                                 const std::function<Status()>& wholeCheck);

}  // namespace merrivan::db::detail
