#include "follow_up_notice.h"

#include <chrono>
#include <ostream>

namespace merrivan::cli {

namespace {

// How long the command stays to hear whether the user clicked the notification: a notification
// that is still on screen after that has lost its action.
constexpr std::chrono::minutes kAnswerWait{30};
constexpr std::size_t kCompaniesNamed = 3;

std::string count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

DesktopNotification followUpNotice(const std::vector<DueContact>& due) {
    std::size_t late = 0;
    for (const DueContact& d : due) {
        late += d.daysToGo < 0 ? 1 : 0;
    }
    DesktopNotification n;
    n.summary = count(due.size(), "follow-up due", "follow-ups due");
    if (late > 0) {
        n.summary += ", " + std::to_string(late) + " late";
    }
    for (std::size_t i = 0; i < due.size() && i < kCompaniesNamed; ++i) {
        std::string company = textOf(due[i].row, field::kCompany);
        n.bodyLines.push_back((company.empty() ? std::string("(no company name)") : company) +
                              " (" + dueText(due[i].daysToGo) + ")");
    }
    if (due.size() > kCompaniesNamed) {
        n.bodyLines.push_back("and " + std::to_string(due.size() - kCompaniesNamed) + " more");
    }
    n.actionLabel = "Open Merrivan";
    return n;
}

int notifyFollowUps(const std::vector<DueContact>& due, const std::filesystem::path& dataDir,
                    CommandIo& io) {
    if (due.empty()) {
        return 0;
    }
    Result<NotificationAnswer> answer = showDesktopNotification(followUpNotice(due), kAnswerWait);
    if (!answer) {
        io.err << "merrivan: no notification shown: " << answer.status().message() << "\n";
        return answer.status().code() == ErrorCode::kNotFound ? 0 : 1;
    }
    if (answer.value() != NotificationAnswer::kActionInvoked) {
        return 0;
    }
    Status opened = io.openDesktop ? io.openDesktop(dataDir) : startDesktop(dataDir);
    if (!opened) {
        io.err << "merrivan: " << opened.message() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace merrivan::cli
