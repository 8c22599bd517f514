#pragma once
// The follow-ups due for the main form's first status text, counted on a thread of its own from
// the moment the program starts, on a read-only session of its own: a table of a million contacts
// takes a second or two to count, and the startup form shows meanwhile. The main form waits only
// for what is left when it first shows.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>

#include "merrivan/db/date.h"
#include "merrivan/status.h"

namespace merrivan::app {

class FollowUpsDueAtStart {
  public:
    // Starts counting the follow-ups `merrivan due` would list in `workDir` on `today`. No
    // contact table yet (a first start) counts 0. `checkStamps` as for `merrivan due`
    // (cli::CommandIo::checkStamps).
    FollowUpsDueAtStart(std::filesystem::path workDir, db::Date today,
                        std::filesystem::path checkStamps = {});

    // Whether the count is done.
    bool ready() const {
        return count_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The count, waiting for it when it is not done; the same answer every time.
    Result<std::int64_t> get() const { return count_.get(); }

  private:
    std::shared_future<Result<std::int64_t>> count_;
};

}  // namespace merrivan::app
