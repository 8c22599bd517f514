#pragma once
// A transaction scope: all or nothing over every table of the session.
//
//   auto tx = session.transaction();
//   if (!tx) return tx.status();
//   ... cursor writes, posts, queries, sorts ...
//   return tx->commit();   // leaving the scope without commit() rolls everything back
//
// The outermost scope takes the write lock of every open table at once (a second program then
// waits or gets kBusy); inner scopes are savepoints: rolling one back undoes only its own writes.
// After a rollback every cursor of the session re-reads its record and position, so no cursor shows
// a record that is not in the table any more. A killed process leaves the tables as they were
// before the outermost scope began.
//
// Ownership: move-only; keeps the session's engine alive. Scopes must end in reverse order of
// their start (commit() or destruction of an inner scope before the outer one).

#include <memory>

#include "merrivan/status.h"

namespace merrivan::db {

namespace detail {
class Engine;
}

class Transaction {
  public:
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Rolls back unless committed.
    ~Transaction();

    // Makes the scope's writes permanent (for an inner scope: part of the outer one). On failure
    // the scope's writes are rolled back and the error returned. Calling it twice is kState.
    Status commit();
    // Undoes the scope's writes now.
    void rollback();

  private:
    friend class Session;
    Transaction(std::shared_ptr<detail::Engine> engine, int depth);
    std::shared_ptr<detail::Engine> engine_;
    int depth_ = 0;
};

}  // namespace merrivan::db
