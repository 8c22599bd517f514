/*
 * Counts the follow-ups due on a second thread and hands the answer over through a shared future.
 * An error in opening the data or in counting becomes the future's result in place of a number.
 */
#include "follow_ups_at_start.h"

#include "merrivan/cli/data_directory.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::app {

namespace {

Result<std::int64_t> countDue(const std::filesystem::path& workDir, const db::Date& today,
                              const std::filesystem::path& checkStamps) {
    Result<cli::DataSession> data =
        cli::DataSession::open(workDir, cli::DataSession::Access::kReadOnly, checkStamps);
    if (!data) {
        return data.status();
    }
    if (Status s = data->requireContactTable(); !s) {
        if (s.code() == ErrorCode::kNotFound) {
            return std::int64_t{0};  // no contact table yet: nothing is due
        }
        return s;
    }
    Result<cli::FollowUpCount> count = cli::countFollowUpsDue(data->session(), today, {});
    if (!count) {
        return count.status();
    }
    return count->due;
}

}  // namespace

// The lambda owns its paths, so the thread uses nothing of the caller's. std::launch::async
// matters for ready(): wait_for would never report a deferred task as ready. Destroying the last
// copy of the future waits for the count.
FollowUpsDueAtStart::FollowUpsDueAtStart(std::filesystem::path workDir, db::Date today,
                                         std::filesystem::path checkStamps)
    : count_(std::async(std::launch::async, [workDir = std::move(workDir), today,
                                             checkStamps = std::move(checkStamps)] {
                 return countDue(workDir, today, checkStamps);
             }).share()) {}

}  // namespace merrivan::app
