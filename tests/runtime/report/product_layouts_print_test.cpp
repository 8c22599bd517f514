// The four product layouts printed from an answer table of 200 realistic contacts (long names and
// addresses, blank fields, dates), read back from the PDF: every page carries the title, the
// print date and "Page n of m"; every record is printed whole, on one page, in table order;
// nothing is cut off. MERRIVAN_PRINT_SAMPLES=DIR keeps the four PDFs there to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <sstream>

#include "merrivan/report/report_printer.h"
#include "merrivan/report/table_records.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/sample_contacts.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::report {
namespace {

using merrivan::testing::sampleContact;

constexpr int kContacts = 200;

void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "product_layouts_print_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) out.push_back(part);
    return out;
}

// Runs of white space as one space: a value wrapped in its box reads as the value.
std::string squeeze(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    return out;
}

struct LayoutCase {
    const char* report;
    const char* title;
    std::vector<const char*> fields;  // what the layout prints
};

class ProductLayoutsOnPaper : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        std::filesystem::create_directories(dir_.path() / "priv");
        auto s = db::Session::open({dir_.path(), dir_.path() / "priv"});
        ASSERT_TRUE(s) << s.status().message();
        session_.emplace(std::move(s.value()));
        ASSERT_TRUE(session_->create(":PRIV:ANSWER.DB", tables::reportTable()));
        ASSERT_TRUE(merrivan::testing::fillSampleContacts(*session_, ":PRIV:ANSWER.DB", kContacts));
    }

    std::filesystem::path print(const std::string& report) {
        PrintJob job;
        job.reportName = report;
        job.layoutDirs = {MERRIVAN_REPORTS_DIR};
        job.pdfDirectory = dir_.path();
        job.destination = Destination::kPdfFile;
        job.now = QDateTime(QDate(2024, 3, 1), QTime(14, 25, 1));
        auto out = printReport(
            job, [this](const std::string& t) { return openTableRecords(*session_, t); });
        EXPECT_TRUE(out) << out.status().message();
        if (!out)
            return {};
        if (const char* keep = std::getenv("MERRIVAN_PRINT_SAMPLES"))
            std::filesystem::copy_file(out->pdfFile,
                                       std::filesystem::path(keep) / (report + ".pdf"),
                                       std::filesystem::copy_options::overwrite_existing);
        return out->pdfFile;
    }

    merrivan::testing::TempDir dir_;
    std::optional<db::Session> session_;
};

TEST_F(ProductLayoutsOnPaper, TwoHundredContactsReadWellOnEveryPage) {
    const std::vector<LayoutCase> cases = {
        {"MVMAIN",
         "Merrivan Contacts",
         {"Company Name", "Address Line 1", "Address Line 2", "City", "State", "Zip",
          "Phone Number", "Fax Number", "Contact Name", "Type of Job", "Input Date", "Contact Date",
          "Follow Up Date", "Response"}},
        {"MVMNLST",
         "Merrivan Contact List",
         {"Company Name", "Contact Name", "Phone Number", "Type of Job", "Contact Date",
          "Follow Up Date", "Response"}},
        {"MVADRLST",
         "",
         {"Company Name", "Contact Name", "Address Line 1", "Address Line 2", "City", "State",
          "Zip"}},
        {"MVPHNLST", "", {"Company Name", "Contact Name", "Phone Number", "Fax Number"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.report);
        const auto pdf = print(c.report);
        ASSERT_FALSE(pdf.empty());
        std::vector<std::string> pages = split(merrivan::testing::pdfText(pdf, "-raw"), '\f');
        if (!pages.empty() && squeeze(pages.back()).empty())
            pages.pop_back();
        ASSERT_GE(pages.size(), 2u);
        const std::string of = " of " + std::to_string(pages.size());
        int record = 1;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const std::string page = squeeze(pages[p]);
            EXPECT_NE(page.find("Page " + std::to_string(p + 1) + of), std::string::npos) << page;
            EXPECT_NE(page.find("Printed 3/1/2024"), std::string::npos);
            if (*c.title) {
                EXPECT_NE(page.find(c.title), std::string::npos);
            }
            // The records of this page, whole and in order; the next page starts with the next one.
            std::size_t at = 0;
            int onPage = 0;
            while (record <= kContacts) {
                const auto contact = sampleContact(record);
                const std::size_t found = page.find(contact.company(), at);
                if (found == std::string::npos)
                    break;
                for (const char* field : c.fields) {
                    for (const auto& [name, value] : contact.fields) {
                        if (name != field || value.empty())
                            continue;
                        EXPECT_NE(page.find(squeeze(value), found), std::string::npos)
                            << "record " << record << ", " << name << ": " << value;
                    }
                }
                at = found + contact.company().size();
                ++record;
                ++onPage;
            }
            EXPECT_GT(onPage, 0);
        }
        EXPECT_EQ(record, kContacts + 1) << "the records printed stop at " << record;
    }
}

}  // namespace
}  // namespace merrivan::report
