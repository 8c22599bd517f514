#pragma once
// SQLite's whole check of a table file, once per state of the file in this process. The program
// opens MERRIVAN.DB several times as it starts (the day's backup, the count of follow-ups due, the
// main form's session); each needs to know the file is sound, and a check of a million records
// takes a second. The first to ask checks; the others, asking for the same state of the file,
// take its answer (waiting while it runs). The day's backup, whose copy of the file is checked
// anyway, answers for its source when the source did not change while it was copied.
//
// The state of a file is its device and inode, its size, its time of last change and SQLite's
// change counter in its header, which every commit of a rollback-journal database bumps: a file
// written since (by anyone) is another state, checked again. A file in WAL mode (whose commits do
// not bump the counter) or one whose header can not be read is checked every time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "merrivan/status.h"

namespace merrivan::db::detail {

// Runs `check` for the present state of `path`, unless that state was checked already or is
// being checked: then its answer. An answer that the file was busy (another program held it) is
// no answer for the state: `check` runs.
Status checkOnce(const std::filesystem::path& path, const std::function<Status()>& check);

// The day's backup's part: while it lives, those who ask for the state of `source` it was made
// at wait for its answer. The answer (prove) counts only when the state of `source` is the
// same once the copy is made; else, or when none is given, they check for themselves.
class SourceProof {
  public:
    explicit SourceProof(const std::filesystem::path& source);
    ~SourceProof();  // no answer given: the askers check
    SourceProof(const SourceProof&) = delete;
    SourceProof& operator=(const SourceProof&) = delete;
    // The copy passed the whole check.
    void prove();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace merrivan::db::detail
