#include "check_once.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <tuple>

namespace merrivan::db::detail {

namespace {

struct FileState {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t changedNs = 0;
    std::uint32_t changeCounter = 0;
    auto key() const { return std::tie(device, inode, size, changedNs, changeCounter); }
    bool operator<(const FileState& other) const { return key() < other.key(); }
    bool operator==(const FileState& other) const { return key() == other.key(); }
};

// The state of `path` now; nullopt when it can not be told (see check_once.h).
std::optional<FileState> stateOf(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    unsigned char head[100] = {};
    struct stat st {};
    const bool read = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
                      ::fstat(fd, &st) == 0;
    ::close(fd);
    // Bytes 18 and 19: the write and read versions, 1 for a rollback journal, 2 for WAL.
    if (!read || head[18] != 1 || head[19] != 1) {
        return std::nullopt;
    }
    FileState state;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = st.st_size;
    state.changedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    state.changeCounter = (std::uint32_t{head[24]} << 24) | (std::uint32_t{head[25]} << 16) |
                          (std::uint32_t{head[26]} << 8) | std::uint32_t{head[27]};
    return state;
}

// nullopt: the one who checked gave no answer for the state.
using Answer = std::shared_future<std::optional<Status>>;

class Answers {
  public:
    // The answer for `state` when one is known or coming; else `mine` is registered as the one
    // coming and nullopt returned.
    std::optional<Answer> joinOrRegister(const FileState& state, const Answer& mine) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = answers_.find(state);
        if (it != answers_.end()) {
            const Answer known = it->second;
            const bool useless =
                known.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                (!known.get() || known.get()->code() == ErrorCode::kBusy);
            if (!useless) {
                return known;
            }
        }
        answers_[state] = mine;
        return std::nullopt;
    }

    // Around a fork (see RunningChecks): held while the process forks, so the child never gets
    // the map half changed; the child then drops every answer, since one still coming was to be
    // given by a thread that the child does not have, and waiting for it would never end.
    void holdForFork() { mutex_.lock(); }
    void releaseAfterFork(bool inTheChild) {
        if (inTheChild) {
            answers_.clear();
        }
        mutex_.unlock();
    }

  private:
    std::mutex mutex_;
    std::map<FileState, Answer> answers_;
};

Answers& answers() {
    static Answers all;
    return all;
}

// The checks running on their threads. A process that forks while one of them is inside SQLite
// would leave the child with SQLite's own locks held by a thread it does not have (the child's
// first use of SQLite then never returns): fork waits until none runs, and none starts meanwhile.
// An answer registered but not given yet at the fork (its check between registering and running,
// or just done) is dropped in the child (Answers::releaseAfterFork).
struct RunningChecks {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;

    RunningChecks() {
        answers();  // made before the handlers below can use it
        pthread_atfork(
            [] {
                runningChecks().holdForFork();
                answers().holdForFork();
            },
            [] {
                answers().releaseAfterFork(false);
                runningChecks().mutex.unlock();
            },
            [] {
                answers().releaseAfterFork(true);
                runningChecks().mutex.unlock();
            });
    }
    void holdForFork() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return running == 0; });
        lock.release();  // let go of by the parent and the child once forked
    }
    static RunningChecks& runningChecks();
};

RunningChecks& RunningChecks::runningChecks() {
    static RunningChecks checks;
    return checks;
}

// Runs `check` counted among the running checks.
Status runCounted(const std::function<Status()>& check) {
    RunningChecks& checks = RunningChecks::runningChecks();
    {
        std::lock_guard<std::mutex> lock(checks.mutex);
        ++checks.running;
    }
    Status answer = check();
    {
        std::lock_guard<std::mutex> lock(checks.mutex);
        --checks.running;
    }
    checks.done.notify_all();
    return answer;
}

}  // namespace

Status checkOnce(const std::filesystem::path& path, const std::function<Status()>& check) {
    const std::optional<FileState> state = stateOf(path);
    if (!state) {
        return runCounted(check);
    }
    std::promise<std::optional<Status>> mine;
    if (std::optional<Answer> known = answers().joinOrRegister(*state, mine.get_future().share())) {
        if (std::optional<Status> answer = known->get();
            answer && answer->code() != ErrorCode::kBusy) {
            mine.set_value(std::nullopt);  // registered by nobody: dropped
            return *answer;
        }
        // The other gave no answer: this check answers for the state from now on.
        std::promise<std::optional<Status>> again;
        answers().joinOrRegister(*state, again.get_future().share());
        Status checked = runCounted(check);
        again.set_value(checked);
        mine.set_value(std::nullopt);
        return checked;
    }
    Status checked = runCounted(check);
    mine.set_value(checked);
    return checked;
}

struct SourceProof::Impl {
    std::filesystem::path source;
    std::optional<FileState> before;
    std::promise<std::optional<Status>> answer;
    bool given = false;
};

SourceProof::SourceProof(const std::filesystem::path& source) : impl_(std::make_unique<Impl>()) {
    impl_->source = source;
    impl_->before = stateOf(source);
    if (!impl_->before ||
        answers().joinOrRegister(*impl_->before, impl_->answer.get_future().share())) {
        // Checked or being checked already: nothing to prove.
        impl_->before.reset();
    }
}

SourceProof::~SourceProof() {
    if (!impl_->given) {
        impl_->answer.set_value(std::nullopt);
    }
}

void SourceProof::prove() {
    if (impl_->given) {
        return;
    }
    impl_->given = true;
    const bool same = impl_->before && stateOf(impl_->source) == impl_->before;
    impl_->answer.set_value(same ? std::optional<Status>(Status::ok()) : std::nullopt);
}

}  // namespace merrivan::db::detail
