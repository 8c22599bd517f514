// Printing to a real printer: a private CUPS server (its own configuration, spool and socket in a
// temporary folder) with a cups-pdf queue as its default printer. The report goes to that
// printer through Qt's CUPS support, exactly as on a desk with a printer, and the PDF the queue
// writes is read back. Skipped, with the reason, when not run as root (cups-pdf runs only under a
// cupsd started by root); as root, a server that can not be started fails the test.
//
// On its way through the queue (PDF to PostScript to PDF) the text loses its character codes:
// every letter comes out as a stand-in glyph, the same one for the same letter. So the job is
// compared with the same report printed to a PDF file and sent through the same queue with lp:
// the two jobs read the same, and the PDF file's own text shows which records, in which order.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QPrinterInfo>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "merrivan/report/report_printer.h"
#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/temp_dir.h"

extern char** environ;

namespace merrivan::report {
namespace {

namespace fs = std::filesystem;

const fs::path kCupsd = "/usr/sbin/cupsd";
const fs::path kLpadmin = "/usr/sbin/lpadmin";
const fs::path kLp = "/usr/bin/lp";
const fs::path kBackend = "/usr/lib/cups/backend/cups-pdf";
const fs::path kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
// cups-pdf reads the settings of a queue named Q from here (its place is fixed).
const fs::path kCupsPdfConfig = "/etc/cups";

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

int run(const std::vector<std::string>& args) {
    pid_t pid = spawn(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Done>
bool waitFor(Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

class CupsPrinter : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "cups-pdf prints only for a CUPS server started by root.";
        // As root everything it needs can be had (scripts/setup.sh installs it): a missing piece
        // or a server that does not start is a failure, not a skip.
        for (const fs::path& p : {kCupsd, kLpadmin, kLp, kBackend, kPpd})
            ASSERT_TRUE(fs::exists(p)) << p << " is not installed (scripts/setup.sh installs it).";
        ASSERT_EQ(access(kCupsPdfConfig.c_str(), W_OK), 0)
            << kCupsPdfConfig << " cannot be written.";

        dir_.emplace("merrivan-cups");
        root_ = dir_->path();
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        for (const char* d : {"etc/ppd", "spool", "tmp", "cache", "state", "log", "out"})
            fs::create_directories(root_ / d);
        fs::permissions(root_ / "tmp", fs::perms::all | fs::perms::sticky_bit);
        socket_ = root_ / "cups.sock";
        writeFile(root_ / "cupsd.conf",
                  "Listen " + socket_.string() +
                      "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                      "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                      "  Allow all\n</Location>\n");
        writeFile(root_ / "cups-files.conf",
                  "ServerRoot " + (root_ / "etc").string() + "\nRequestRoot " +
                      (root_ / "spool").string() + "\nTempDir " + (root_ / "tmp").string() +
                      "\nCacheDir " + (root_ / "cache").string() + "\nStateDir " +
                      (root_ / "state").string() + "\nErrorLog " +
                      (root_ / "log/error_log").string() + "\nAccessLog " +
                      (root_ / "log/access_log").string() + "\nPageLog " +
                      (root_ / "log/page_log").string() +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n");
        cupsd_ = spawn({kCupsd.string(), "-f", "-c", (root_ / "cupsd.conf").string(), "-s",
                        (root_ / "cups-files.conf").string()});
        ASSERT_GT(cupsd_, 0) << kCupsd << " could not be started.";
        ASSERT_TRUE(waitFor([this] { return fs::exists(socket_); }, std::chrono::seconds(10)))
            << "cupsd did not open " << socket_ << " within 10 s; its log:\n"
            << readFile(root_ / "log/error_log");

        queue_ = "MerrivanTest" + std::to_string(getpid());
        queueConfig_ = kCupsPdfConfig / ("cups-pdf-" + queue_ + ".conf");
        writeFile(queueConfig_, "Out " + (root_ / "out").string() + "\nLabel 0\n");
        const std::string host = socket_.string();
        ASSERT_EQ(run({kLpadmin.string(), "-h", host, "-p", queue_, "-E", "-v",
                       "cups-pdf:/" + queue_, "-P", kPpd.string()}),
                  0);
        ASSERT_EQ(run({kLpadmin.string(), "-h", host, "-d", queue_}), 0);
        // Qt's CUPS support asks this server for its printers.
        setenv("CUPS_SERVER", host.c_str(), 1);
    }

    void TearDown() override {
        if (cupsd_ > 0) {
            kill(cupsd_, SIGTERM);
            waitpid(cupsd_, nullptr, 0);
        }
        std::error_code ec;
        if (!queueConfig_.empty())
            fs::remove(queueConfig_, ec);
        if (!queue_.empty())
            fs::remove("/var/log/cups/cups-pdf-" + queue_ + "_log", ec);
        unsetenv("CUPS_SERVER");
    }

    // The PDF the queue wrote for the next job, once it is there and complete; moved aside so
    // that the job after it is told apart.
    fs::path nextJobPdf(const std::string& as) {
        fs::path found;
        waitFor(
            [&] {
                for (const auto& e : fs::directory_iterator(root_ / "out"))
                    if (e.path().extension() == ".pdf" &&
                        !merrivan::testing::pdfText(e.path()).empty()) {
                        found = root_ / as;
                        fs::rename(e.path(), found);
                        return true;
                    }
                return false;
            },
            std::chrono::seconds(60));
        return found;
    }

    std::optional<merrivan::testing::TempDir> dir_;
    fs::path root_;
    fs::path socket_;
    pid_t cupsd_ = -1;
    std::string queue_;
    fs::path queueConfig_;
};

TEST_F(CupsPrinter, AReportGoesToTheDefaultPrinterWithoutADialog) {
    static int argc = 1;
    static char name[] = "cups_print_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName().toStdString(), queue_);

    PrintJob job;
    job.reportName = "MVPHNLST";
    job.layoutDirs = {MERRIVAN_REPORTS_DIR};
    job.pdfDirectory = root_;
    job.destination = Destination::kDefaultPrinter;
    const std::vector<std::string> fields = {"Company Name", "Contact Name", "Phone Number",
                                             "Fax Number"};
    const std::vector<std::vector<std::string>> rows = {
        {"Acme Tools", "Pat Jones", "555-0101", "555-0102"},
        {"Birch & Sons", "", "555-0201", ""},
        {"Cobalt Labs", "Lee Wu", "555-0301", "555-0302"}};
    auto out = printReport(job, [&](const std::string&) -> Result<std::unique_ptr<RecordSource>> {
        return std::unique_ptr<RecordSource>(new MemoryRecordSource(fields, rows));
    });
    ASSERT_TRUE(out) << out.status().message();
    EXPECT_EQ(out->printerName, queue_);
    EXPECT_TRUE(out->pdfFile.empty());
    EXPECT_EQ(out->describe("MVPHNLST"), "MVPHNLST sent to the printer " + queue_ + ".");
    for (const auto& e : fs::directory_iterator(root_))
        EXPECT_NE(e.path().extension(), ".pdf") << e.path();

    const fs::path printed = nextJobPdf("printed.pdf");
    ASSERT_FALSE(printed.empty()) << "the queue wrote no PDF; see " << (root_ / "log/error_log");

    // The same report as a PDF file: its text shows the records and their order.
    job.destination = Destination::kPdfFile;
    auto file = printReport(job, [&](const std::string&) -> Result<std::unique_ptr<RecordSource>> {
        return std::unique_ptr<RecordSource>(new MemoryRecordSource(fields, rows));
    });
    ASSERT_TRUE(file) << file.status().message();
    const std::string text = merrivan::testing::pdfText(file->pdfFile);
    EXPECT_NE(text.find("Merrivan Phone/Fax List"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1 of 1"), std::string::npos) << text;
    const size_t acme = text.find("Acme Tools"), birch = text.find("Birch & Sons"),
                 cobalt = text.find("Cobalt Labs");
    ASSERT_NE(cobalt, std::string::npos) << text;
    EXPECT_LT(acme, birch);
    EXPECT_LT(birch, cobalt);

    // Through the queue, the file reads as the printed job.
    ASSERT_EQ(run({kLp.string(), "-h", socket_.string(), "-d", queue_, file->pdfFile.string()}), 0);
    const fs::path reference = nextJobPdf("reference.pdf");
    ASSERT_FALSE(reference.empty());
    // In drawing order: the two differ a little in where letters fall (printer and file
    // resolutions), never in what is drawn.
    const std::string printedText = merrivan::testing::pdfText(printed, "-raw");
    EXPECT_GT(printedText.size(), 100u);
    EXPECT_EQ(printedText, merrivan::testing::pdfText(reference, "-raw"));
}

}  // namespace
}  // namespace merrivan::report
