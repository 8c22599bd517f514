/*
 * Turns the summary of due follow-ups into a desktop notification and acts on the user's answer.
 * followUpNotice just builds the text; notifyFollowUps shows it, waits, and opens the desktop when
 * the notification was clicked. The wait blocks the caller, for up to half an hour.
 */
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

DesktopNotification followUpNotice(const FollowUpSummary& due) {
    DesktopNotification n;
    n.summary = count(static_cast<std::size_t>(due.due), "follow-up due", "follow-ups due");
    if (due.late > 0) {
        n.summary += ", " + std::to_string(due.late) + " late";
    }
    for (std::size_t i = 0; i < due.first.size() && i < kCompaniesNamed; ++i) {
        std::string company = textOf(due.first[i].row, contact::kCompanyName);
        n.bodyLines.push_back((company.empty() ? std::string("(no company name)") : company) +
                              " (" + dueText(due.first[i].daysToGo) + ")");
    }
    // Counts from the total, as `first` holds just the first few contacts: 5 due gives "and 2
    // more". The test also keeps the unsigned subtraction from wrapping below zero.
    if (due.due > static_cast<std::int64_t>(kCompaniesNamed)) {
        n.bodyLines.push_back("and " + std::to_string(due.due - kCompaniesNamed) + " more");
    }
    n.actionLabel = "Open Merrivan";
    return n;
}

int notifyFollowUps(const FollowUpSummary& due, const std::filesystem::path& dataDir,
                    CommandIo& io) {
    if (due.due == 0) {
        return 0;
    }
    Result<NotificationAnswer> answer = showDesktopNotification(followUpNotice(due), kAnswerWait);
    if (!answer) {
        io.err << "merrivan: no notification shown: " << answer.status().message() << "\n";
        return answer.status().code() == ErrorCode::kNotFound ? 0 : 1;
    }
    // Closed, expired and not awaited all end here as success.
    if (answer.value() != NotificationAnswer::kActionInvoked) {
        return 0;
    }
    // io.openDesktop, when set, takes the place of startDesktop.
    Status opened = io.openDesktop ? io.openDesktop(dataDir) : startDesktop(dataDir);
    if (!opened) {
        io.err << "merrivan: " << opened.message() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace merrivan::cli
