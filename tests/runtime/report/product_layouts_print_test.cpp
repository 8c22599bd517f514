// The four product layouts printed from an answer table of 200 realistic contacts (long names and
// addresses, blank fields, dates), read back from the PDF: every page carries the title, the
// print date and "Page n of m"; every record is printed whole, on one page, in table order;
// nothing is cut off or spills out of its box (read from where each word lies on the paper).
// MERRIVAN_PRINT_SAMPLES=DIR keeps the four PDFs there to look at.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "merrivan/report/layout_parser.h"
#include "merrivan/report/renderer.h"
#include "merrivan/report/report_printer.h"
#include "merrivan/report/table_records.h"
#include "merrivan/tables/tables.h"
#include "merrivan/testing/pdf_text.h"
#include "merrivan/testing/sample_contacts.h"
#include "merrivan/testing/temp_dir.h"

namespace merrivan::report {
namespace {

using merrivan::testing::sampleContact;

// Both tests count up to this number, and the fixture fills the table with as many contacts, so
// the three stay in step.
constexpr int kContacts = 200;

// Qt needs an application object before it can work with fonts. Being static, it is made on the
// first call and kept for later tests. QGuiApplication holds argc by reference and needs argv for
// as long as it lives, so these are static as well.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "product_layouts_print_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// A separator at the very end adds no empty part: "a,b," split by a comma gives "a" and "b". An
// empty text gives an empty list.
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
        // A line break counts as a space, so a value printed on two lines matches its one-line
        // form. Leading white space goes altogether, while a run at the end leaves one space: "  a
        // \n b " becomes "a b ". Text of white space alone becomes empty.
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    return out;
}

// A word on the paper, in points from the page's top-left corner, as pdftotext -bbox finds it.
// The text the renderer clips away is still in the file, at the place it would have been drawn.
struct Word {
    // The first pair is the upper left corner and the second the lower right; y grows down the
    // page.
    double x0, y0, x1, y1;
    std::string text;
};

// &amp; has to come last. The text "&amp;lt;" stands for a literal "&lt;", and replacing the
// ampersand first would turn it into "<". The search goes on one character after the replacement,
// so a character just put in is not looked at again for the same entity.
std::string unescape(std::string s) {
    for (auto [from, to] : {std::pair<const char*, const char*>{"&lt;", "<"},
                            {"&gt;", ">"},
                            {"&quot;", "\""},
                            {"&apos;", "'"},
                            {"&amp;", "&"}})
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1))
            s.replace(p, std::string(from).size(), to);
    return s;
}

// Reads the output line by line: a page line opens a new list and a word line adds to the latest
// one. A page without words still gets its empty list, so the index in the result remains the page
// number less one.
std::vector<std::vector<Word>> wordsByPage(const std::filesystem::path& pdf) {
    static const std::regex kWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<std::vector<Word>> pages;
    // The pattern takes the word up to the next "<", which works because such a character inside a
    // word is written as an entity; unescape restores it afterwards.
    std::stringstream in(merrivan::testing::pdfText(pdf, "-bbox"));
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos)
            pages.emplace_back();
        else if (!pages.empty() && std::regex_search(line, m, kWord))
            pages.back().push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                                    std::stod(m[4]), unescape(m[5])});
    }
    return pages;
}

// The words read by position carry no spaces between them, so a value must lose its own before the
// two are compared: "12 Oak St" is looked for as "12OakSt".
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

// What lies inside a field's box on the paper: the value's words joined without spaces, and
// whether every one of them stays within the box (none wrapped below it, clipped away on paper,
// none running past its right edge into the next column). `top` is the record's top in twips.
struct InBox {
    std::string text;
    bool inside = true;
};

InBox readBox(const std::vector<Word>& words, const Layout& layout, const Item& item, int top) {
    const double left = (layout.margin + item.x) / 20.0;
    const double right = left + item.width / 20.0;
    const double boxTop = (top + item.y) / 20.0;
    const double bottom = boxTop + item.height / 20.0;
    std::vector<Word> inBox;
    for (const Word& w : words) {
        const double cx = (w.x0 + w.x1) / 2, cy = (w.y0 + w.y1) / 2;
        if (cx > left && cx < right && cy > boxTop && cy < bottom + 20)
            inBox.push_back(w);
    }
    std::sort(inBox.begin(), inBox.end(), [](const Word& a, const Word& b) {
        return a.y0 < b.y0 - 2 || (a.y0 < b.y0 + 2 && a.x0 < b.x0);
    });
    InBox box;
    for (const Word& w : inBox) {
        if ((w.y0 + w.y1) / 2 >= bottom)
            break;  // the lines below the box are the next record's or cut off
        box.text += w.text;
        box.inside =
            box.inside && w.x0 >= left - 0.5 && w.x1 <= right + 0.5 && w.y1 <= bottom + 0.5;
    }
    return box;
}

struct LayoutCase {
    const char* report;
    // An empty title means that the title is not looked for on the pages.
    const char* title;
    std::vector<const char*> fields;  // what the layout prints
};

// Gives a test its own temporary folder with an answer table in it, and prints reports from that
// table into the same folder.
class ProductLayoutsOnPaper : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGuiApplication();
        // The private folder has to be there before the session that is given its path. A failed
        // assertion in SetUp keeps the test body from running, so the tests can use session_
        // without asking whether it is set.
        std::filesystem::create_directories(dir_.path() / "priv");
        auto s = db::Session::open({dir_.path(), dir_.path() / "priv"});
        ASSERT_TRUE(s) << s.status().message();
        session_.emplace(std::move(s.value()));
        ASSERT_TRUE(session_->create(":PRIV:ANSWER.DB", tables::reportTable()));
        ASSERT_TRUE(merrivan::testing::fillSampleContacts(*session_, ":PRIV:ANSWER.DB", kContacts));
    }

    // Prints one report and returns the path of its PDF, or an empty path after recording a
    // failure, which callers must test before reading the file. The fixed clock is what makes
    // "Printed 3/1/2024" a constant the tests can look for.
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
        // Both tests print the same four reports, so the copy has to be allowed to replace an
        // earlier one of that name. The folder must already exist, since copy_file does not create
        // it.
        if (const char* keep = std::getenv("MERRIVAN_PRINT_SAMPLES"))
            std::filesystem::copy_file(out->pdfFile,
                                       std::filesystem::path(keep) / (report + ".pdf"),
                                       std::filesystem::copy_options::overwrite_existing);
        return out->pdfFile;
    }

    // Declared before the session so that it is destroyed after it: the session ends while the
    // folder object is still alive.
    merrivan::testing::TempDir dir_;
    std::optional<db::Session> session_;
};

// One record number runs on across the pages of a report. A page takes records for as long as the
// next company name is found on it, and the following page has to begin with the one that was
// missing.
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
        // Pages are separated by form feeds. Whatever follows the last one is dropped if it is
        // only white space, or it would count as a page and spoil the "of" total.
        std::vector<std::string> pages = split(merrivan::testing::pdfText(pdf, "-raw"), '\f');
        if (!pages.empty() && squeeze(pages.back()).empty())
            pages.pop_back();
        // With a single page, the passage of records from one page to the next would go untested.
        ASSERT_GE(pages.size(), 2u);
        const std::string of = " of " + std::to_string(pages.size());
        // Kept outside the page loop. If a record is missing, the number stays on it, later pages
        // find nothing to count and the last check names where the list stopped.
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
                // Searching from the end of the previous company name is what proves the order: a
                // record printed too early lies before that point and is not found.
                const std::size_t found = page.find(contact.company(), at);
                if (found == std::string::npos)
                    break;
                for (const char* field : c.fields) {
                    for (const auto& [name, value] : contact.fields) {
                        if (name != field || value.empty())
                            continue;
                        // The value is looked for from the company name to the end of the page.
                        // Its exact place is the concern of the other test.
                        EXPECT_NE(page.find(squeeze(value), found), std::string::npos)
                            << "record " << record << ", " << name << ": " << value;
                    }
                }
                // Moving past the name keeps two contacts with the same company from matching one
                // printed name.
                at = found + contact.company().size();
                ++record;
                ++onPage;
            }
            // Fails a page that shows a header but no record in turn.
            EXPECT_GT(onPage, 0);
        }
        // The number has gone one past the last record when the whole table was printed, so 201 is
        // expected for 200 contacts.
        EXPECT_EQ(record, kContacts + 1) << "the records printed stop at " << record;
    }
}

// Every value printed lies whole inside its field's box: no line of it wrapped below the box
// (clipped away on paper), no word running past its right edge into the next column.
TEST_F(ProductLayoutsOnPaper, EveryValueLiesWholeInsideItsBox) {
    for (const char* report : {"MVMAIN", "MVMNLST", "MVADRLST", "MVPHNLST"}) {
        SCOPED_TRACE(report);
        auto layout = loadLayout(std::string(MERRIVAN_REPORTS_DIR) + "/" + report + ".RDL");
        ASSERT_TRUE(layout) << layout.status().message();
        const auto pdf = print(report);
        ASSERT_FALSE(pdf.empty());
        const auto pages = wordsByPage(pdf);
        ASSERT_FALSE(pages.empty());
        const bool landscape = layout->orientation == Orientation::kLandscape;
        const int paperHeight = landscape ? 8 * 1440 + 720 : 11 * 1440;  // letter
        const int paperWidth = landscape ? 11 * 1440 : 8 * 1440 + 720;
        auto fit = paginate(layout.value(), paperWidth - 2 * layout->margin,
                            paperHeight - 2 * layout->margin, kContacts);
        ASSERT_TRUE(fit) << fit.status().message();
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(fit->pages));
        int spilled = 0;
        for (int r = 0; r < kContacts && spilled < 5; ++r) {
            const auto contact = sampleContact(r + 1);
            const auto& words = pages[static_cast<std::size_t>(r / fit->recordsPerPage)];
            const int top = layout->margin + layout->header.height +
                            (r % fit->recordsPerPage) * layout->record.height;
            for (const Item& item : layout->record.items) {
                if (item.kind != Item::Kind::kField)
                    continue;
                std::string value;
                for (const auto& [name, text] : contact.fields)
                    if (name == item.text)
                        value = text;
                const InBox box = readBox(words, layout.value(), item, top);
                const std::string& found = box.text;
                const bool inside = box.inside;
                if (found != withoutSpaces(value) || !inside) {
                    ++spilled;
                    ADD_FAILURE() << "record " << r + 1 << ", " << item.text << " \"" << value
                                  << "\" reads \"" << found << "\" inside its box"
                                  << (inside ? "" : ", and a word runs past the box");
                }
            }
        }
    }
}

// The widest value each field can hold (its whole length of the widest letter, a ten-letter
// date) and a hyphenated name that just fills its column, printed through every product layout:
// each value reads whole inside its own box, so no two fields on a line run into each other.
TEST_F(ProductLayoutsOnPaper, TheWidestValueOfEveryFieldFitsItsBox) {
    std::vector<std::string> names;
    std::vector<std::string> widest;
    std::vector<std::string> named;
    for (const db::FieldDef& f : tables::reportTable().fields) {
        names.push_back(f.name);
        widest.push_back(f.type.kind == db::FieldKind::kDate
                             ? "12/28/2025"
                             : std::string(static_cast<std::size_t>(f.type.size), 'W'));
        named.push_back(f.name == "Contact Name"     ? "Mary-Kate Olsen-Smith"
                        : f.name == "Address Line 1" ? "1543 Maple Street"
                                                     : widest.back());
    }
    const std::vector<std::vector<std::string>> rows = {named, widest};
    for (const char* report : {"MVMAIN", "MVMNLST", "MVADRLST", "MVPHNLST"}) {
        SCOPED_TRACE(report);
        auto layout = loadLayout(std::string(MERRIVAN_REPORTS_DIR) + "/" + report + ".RDL");
        ASSERT_TRUE(layout) << layout.status().message();
        PrintJob job;
        job.reportName = report;
        job.layoutDirs = {MERRIVAN_REPORTS_DIR};
        job.pdfDirectory = dir_.path();
        job.destination = Destination::kPdfFile;
        auto out =
            printReport(job, [&](const std::string&) -> Result<std::unique_ptr<RecordSource>> {
                return std::unique_ptr<RecordSource>(new MemoryRecordSource(names, rows));
            });
        ASSERT_TRUE(out) << out.status().message();
        const auto pages = wordsByPage(out->pdfFile);
        ASSERT_EQ(pages.size(), 1u);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int top = layout->margin + layout->header.height +
                            static_cast<int>(r) * layout->record.height;
            for (const Item& item : layout->record.items) {
                if (item.kind != Item::Kind::kField)
                    continue;
                std::string value;
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == item.text)
                        value = rows[r][i];
                const InBox box = readBox(pages[0], layout.value(), item, top);
                EXPECT_TRUE(box.text == withoutSpaces(value) && box.inside)
                    << "record " << r + 1 << ", " << item.text << " \"" << value << "\" reads \""
                    << box.text << "\" inside its box"
                    << (box.inside ? "" : ", and a word runs past the box");
            }
        }
    }
}

}  // namespace
}  // namespace merrivan::report
