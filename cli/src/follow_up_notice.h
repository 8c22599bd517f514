#pragma once
// The desktop notification of `merrivan due --notify`: "3 follow-ups due, 2 late" and the first
// few companies; its action opens Merrivan on the data directory.

#include <filesystem>
#include <vector>

#include "desktop_notification.h"
#include "merrivan/cli/command_io.h"
#include "merrivan/cli/follow_ups.h"

namespace merrivan::cli {

// What the notification says of the due list (not empty): the summary counts all of them and the
// late ones, the body names the first three companies with how late or how soon, then how many
// more.
DesktopNotification followUpNotice(const FollowUpSummary& due);

// Shows the notice and waits for the user's answer; the action opens the desktop on `dataDir`
// (io.openDesktop). Nothing due: no notification. No notification service: one line on standard
// error. Returns the exit status: 0 in both cases, 1 when the service failed or the desktop could
// not be started.
int notifyFollowUps(const FollowUpSummary& due, const std::filesystem::path& dataDir,
                    CommandIo& io);

}  // namespace merrivan::cli
