// `merrivan due --notify` against a private session bus (a dbus-daemon of the test's own) with
// a recording notification service (notification_recorder): the call, its summary and body,
// the action that opens Merrivan; and the one line when there is no service or no bus.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cli_fixture.h"

namespace merrivan::cli::testing {
namespace {

// A dbus-daemon on a socket of its own, with no service directories (nothing installed on the
// machine can be started on it). Fails the test when it cannot start.
class PrivateBus {
  public:
    explicit PrivateBus(const std::filesystem::path& dir) {
        std::filesystem::path config = dir / "bus.conf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the daemon reads it.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
               "Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type>"
               "<listen>unix:dir="
            << dir.string()
            << "</listen>"
               "<auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
               "</busconfig>\n";
        // With unix:dir= the daemon picks the socket's name itself, so its address has to be read
        // from its output. --nofork keeps it a direct child that kill() reaches.
        daemon_.start(QStringLiteral(MERRIVAN_DBUS_DAEMON),
                      {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        EXPECT_TRUE(daemon_.waitForStarted(10000)) << "dbus-daemon did not start";
        // A timeout only goes round again; the loop ends with a whole line or with the daemon's
        // exit, which leaves the address empty.
        while (daemon_.state() == QProcess::Running && !daemon_.canReadLine()) {
            daemon_.waitForReadyRead(10000);
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // ASSERT macros cannot be used in a constructor, so the tests check address() again before
        // they go on.
        EXPECT_FALSE(address_.isEmpty()) << daemon_.readAllStandardError().toStdString();
    }
    // The tests declare the bus after the DataDir, so the daemon has ended before the directory
    // that holds its socket is let go.
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    const QString& address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
};

// The recording service on `bus`, answering every notification with `answer`.
class Recorder {
  public:
    Recorder(const PrivateBus& bus, const std::filesystem::path& record, const char* answer) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This reaches the child only; the test's own process gets its address in runDue.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(MERRIVAN_NOTIFICATION_RECORDER),
                       {QString::fromStdString(record.string()), QString::fromLatin1(answer)});
        // Nothing has waited for the start, so the state may still be Starting; a test for Running
        // could end the loop too early.
        while (process_.state() != QProcess::NotRunning && !process_.canReadLine()) {
            process_.waitForReadyRead(10000);
        }
        // "ready" comes after the name is taken, so a command run after this constructor finds the
        // service. If the recorder exited, the line is empty and its error output is shown.
        EXPECT_EQ(process_.readLine().trimmed().toStdString(), "ready")
            << process_.readAllStandardError().toStdString();
    }
    // The bus frees the name when the connection drops, so a later Recorder can take it on the
    // same bus.
    ~Recorder() {
        process_.kill();
        process_.waitForFinished();
    }

  private:
    QProcess process_;
};

struct NotifyRun {
    CommandRun run;
    std::vector<std::filesystem::path> opened;  // the data directories the action opened
};

// Runs the command in this process, not in a child. The address stays in the environment until the
// next call replaces it.
NotifyRun runDue(const DataDir& dir, const QString& busAddress,
                 std::vector<std::string> args = {"due", "--notify"}) {
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
    std::ostringstream out;
    std::ostringstream err;
    NotifyRun result;
    // Both clocks stand still at 3/10/2026 (the second at midnight UTC), so the days late do not
    // depend on when the test runs. The last callback stands in for opening Merrivan: it notes the
    // directory and reports success.
    CommandIo io{out,
                 err,
                 dir.path(),
                 [] { return db::Date(2026, 3, 10); },
                 [] { return std::time_t(1773100800); },
                 [&result](const std::filesystem::path& dataDir) {
                     result.opened.push_back(dataDir);
                     return Status::ok();
                 }};
    result.run.status = runCommandLine(args, io);
    result.run.out = out.str();
    result.run.err = err.str();
    return result;
}

// A record that was never created reads as no lines, so a missing notification shows up as a wrong
// count.
std::vector<std::string> recordedLines(const std::filesystem::path& record) {
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Today is 3/10/2026: five waiting contacts, two of them late, one answered.
void addFollowUps(DataDir& dir) {
    // A follow-up is due 7 days after the contact: 2/22 gives 3/1, 9 days late; 3/2 gives 3/9, 1
    // day late; 3/3 gives today. 3/5 and 3/9 give 3/12 and 3/16, within the default week ahead.
    // The Response takes the last one out.
    dir.add({{{"Company Name", "Late & Sons"}, {"Contact Date", "2/22/2026"}},
             {{"Company Name", "Yesterday"}, {"Contact Date", "3/2/2026"}},
             {{"Company Name", "Today Inc"}, {"Contact Date", "3/3/2026"}},
             {{"Company Name", "Soon Co"}, {"Contact Date", "3/5/2026"}},
             {{"Company Name", "Later Co"}, {"Contact Date", "3/9/2026"}},
             {{"Company Name", "Answered"}, {"Contact Date", "2/1/2026"}, {"Response", "No"}}});
}

TEST(DueNotify, OneNotificationWhoseActionOpensMerrivanOnTheFolder) {
    DataDir dir;
    addFollowUps(dir);
    PrivateBus bus(dir.path());
    ASSERT_FALSE(bus.address().isEmpty());
    std::filesystem::path record = dir.path() / "record.txt";
    {
        Recorder recorder(bus, record, "action");
        NotifyRun clicked = runDue(dir, bus.address());
        EXPECT_EQ(clicked.run.status, 0) << clicked.run.err;
        EXPECT_EQ(clicked.run.err, "");
        EXPECT_NE(clicked.run.out.find("Late & Sons"), std::string::npos);  // the list as ever
        ASSERT_EQ(recordedLines(record).size(), 1u);
        // The body is markup to this server: a company's "&" is escaped, not read as markup.
        EXPECT_EQ(recordedLines(record)[0],
                  "Merrivan\torg.merrivan.Merrivan\t5 follow-ups due, 2 late\t"
                  "Late &amp; Sons (9 days late)\\nYesterday (1 day late)\\nToday Inc (today)\\n"
                  "and 2 more\tdefault|Open Merrivan\torg.merrivan.Merrivan\t-1");
        // Comparing the whole vector also shows that the action opened Merrivan just once.
        EXPECT_EQ(clicked.opened, std::vector<std::filesystem::path>{dir.path()});
    }
    // The recorder appends, so the first line would otherwise count in the checks below.
    std::filesystem::remove(record);
    {
        Recorder recorder(bus, record, "close");
        // --days 0 drops the two that fall due after today: three are left, two of them late.
        NotifyRun closed = runDue(dir, bus.address(), {"due", "--notify", "--days", "0"});
        EXPECT_EQ(closed.run.status, 0) << closed.run.err;
        ASSERT_EQ(recordedLines(record).size(), 1u);
        // The tabs on both sides make this match the whole summary field.
        EXPECT_NE(recordedLines(record)[0].find("\t3 follow-ups due, 2 late\t"), std::string::npos);
        EXPECT_TRUE(closed.opened.empty());

        // Nothing due: no notification at all.
        NotifyRun nothing = runDue(dir, bus.address(), {"due", "--notify", "--after", "60"});
        EXPECT_EQ(nothing.run.status, 0);
        EXPECT_EQ(nothing.run.err, "");
        // The one line is still that of the closed notification.
        EXPECT_EQ(recordedLines(record).size(), 1u);
    }
}

TEST(DueNotify, NoServiceOrNoBusIsOneLineAndSuccess) {
    DataDir dir;
    addFollowUps(dir);
    PrivateBus bus(dir.path());
    ASSERT_FALSE(bus.address().isEmpty());
    // The bus runs, but no Recorder was started and the bus has no service directories to start
    // one from, so the name has no owner.
    NotifyRun noService = runDue(dir, bus.address());
    EXPECT_EQ(noService.run.status, 0);
    EXPECT_EQ(noService.run.err,
              "merrivan: no notification shown: there is no desktop notification service on the "
              "session bus\n");
    EXPECT_NE(noService.run.out.find("Late & Sons"), std::string::npos);

    // Nothing listens at this path, so the connection itself fails.
    NotifyRun noBus =
        runDue(dir, QString::fromStdString("unix:path=" + (dir.path() / "no-bus").string()));
    EXPECT_EQ(noBus.run.status, 0);
    // rfind from position 0 tests how the text starts; what follows may vary, but the count below
    // holds it to one line.
    EXPECT_EQ(noBus.run.err.rfind("merrivan: no notification shown: there is no session bus", 0),
              0u)
        << noBus.run.err;
    EXPECT_EQ(std::count(noBus.run.err.begin(), noBus.run.err.end(), '\n'), 1);
}

}  // namespace
}  // namespace merrivan::cli::testing

// QtDBus and the processes need a Qt application for the whole run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
