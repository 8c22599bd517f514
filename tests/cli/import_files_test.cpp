// `merrivan import` of the files job seekers have: a spreadsheet's CSV with its own column names,
// semicolons and Windows-1252, "Unicode text" (UTF-16, Tabs), day-first dates, the program's own
// JSON; and the files it must refuse whole. Each kind is a small file in fixtures/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_fixture.h"
#include "merrivan/cli/contact_export.h"
#include "merrivan/cli/csv_records.h"
#include "merrivan/cli/import_dates.h"
#include "merrivan/cli/spreadsheet_guard.h"

namespace merrivan::cli::testing {
namespace {

// Imports small files as other programs write them and checks what each becomes in the table, or
// the exact message with which it is refused. fixture() gives a file's raw bytes, which a test
// writes into its own data folder under a short name before it runs the command. Dates, separators
// and the marking of spreadsheet cells are also tested by calling their functions directly, ahead
// of or beside the runs through the program. The last tests go the other way: they export, then
// read the result back with the import or, for workbooks, with a Python script.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(MERRIVAN_CLI_FIXTURES) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// (field, expected export text) of one stored row.
using Expected = std::vector<std::pair<int, std::string>>;

// The options go between the word import and the file name. Only the fields listed in rows are
// compared, so a field left out of a case is not checked; a field expected to be blank is listed
// with an empty text.
struct FileCase {
    const char* file;
    std::vector<std::string> options;
    std::vector<Expected> rows;  // in key order
    std::string err;             // exactly
};

TEST(ImportFiles, EachKindOfFileGoesInWithTheValuesItsReaderSees) {
    // These are places in the order of the exported columns, counted from 0: Company Name is 0,
    // City 6 and ThisRecNum 14.
    constexpr int kCity = 6;
    constexpr int kThisRecNum = 14;
    // The first case maps phone and POSITION onto columns the file calls Phone and Position, and
    // names fields as phone_number and type of job, so neither side of a map depends on case, nor
    // the field on its underscore. In --map=POSITION=type of job the first equals sign belongs to
    // the option and the second divides column from field. The semicolon in "Smith; Sons" must
    // stay in the value although semicolons separate the columns.
    const std::vector<FileCase> cases = {
        {"spreadsheet-semicolons-cp1252.csv",
         {"--map", "Employer=Company Name", "--map", "phone=phone_number",
          "--map=POSITION=type of job"},
         {{{contact::kCompanyName.position, "Caf\u00e9 Ren\u00e9"},
           {contact::kPhoneNumber.position, "01 42 00 00"},
           {contact::kContactDate.position, "2026-03-05"}},
          {{contact::kCompanyName.position, "M\u00fcller GmbH"},
           {contact::kPhoneNumber.position, "+49 30 1234"},
           {contact::kTypeOfJob.position, "Schwei\u00dfer"},
           {kCity, "K\u00f6ln"},
           {contact::kContactDate.position, "2026-03-05"}},
          {{contact::kCompanyName.position, "Smith; Sons"},
           {kCity, "Z\u00fcrich"},
           {contact::kContactDate.position, "2026-03-12"}}},
         "F:1: the column \"Notes\" names no contact field; it is not imported.\n"},
        {"unicode-text-utf16.txt",
         {},
         {{{contact::kCompanyName.position, "Zo\u00eb Ltd"},
           {kCity, "\u00c5rhus"},
           {contact::kContactDate.position, "2026-03-05"}},
          {{contact::kCompanyName.position, "\u5317\u4eac\u516c\u53f8"},
           {contact::kPhoneNumber.position, "+86 10 1234"},
           {contact::kContactDate.position, "2026-03-05"}}},
         ""},
        {"day-first-dates.csv",
         {"--date-format", "DMY"},
         {{{contact::kCompanyName.position, "Acme"},
           {contact::kContactDate.position, "2026-03-05"},
           {contact::kFollowUpDate.position, "2025-12-31"}},
          {{contact::kCompanyName.position, "Bolt"},
           {contact::kContactDate.position, "2026-03-25"},
           {contact::kFollowUpDate.position, ""}},
          {{contact::kCompanyName.position, "Crane"},
           {contact::kContactDate.position, "2026-03-05"},
           {contact::kFollowUpDate.position, "2026-02-01"}}},
         ""},
        {"contacts.json",
         {},
         {{{contact::kCompanyName.position, "Ann \"A\" & Co"},
           {contact::kPhoneNumber.position, "+1 555 0100"},
           {contact::kTypeOfJob.position, ""},
           {contact::kContactDate.position, "2026-03-05"},
           {kThisRecNum, "3"},
           {contact::kResponse.position, "caf\u00e9 \U0001F600\nline"}},
          {{contact::kCompanyName.position, "Bolt"},
           {contact::kFollowUpDate.position, "2026-04-01"}}},
         "F:3: the column \"Notes\" names no contact field; it is not imported.\n"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        DataDir dir;
        // Named F, so that messages are short; JSON keeps its extension.
        const std::string name = std::string(c.file).ends_with(".json") ? "F.json" : "F";
        dir.write(name, fixture(c.file));
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(name);
        CommandRun run = dir.run(args);
        std::string err = c.err;
        if (name == "F.json") {
            // The expected messages are written for a file named F, so "F:3:" becomes "F.json:3:"
            // here. The inserted text is seven characters long, and the search goes on at its
            // colon, past the F just written.
            for (std::size_t at = err.find("F:"); at != std::string::npos;
                 at = err.find("F:", at + 6)) {
                err.replace(at, 2, "F.json:");
            }
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, err);
        std::vector<ContactRow> rows = dir.contacts();
        // The loop below uses one index for both lists, so the test must stop here if their
        // lengths differ.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& [f, text] : c.rows[r]) {
                // Compared as export text, in which a date is always YYYY-MM-DD and a blank field
                // is empty, whatever form the file used.
                EXPECT_EQ(exportText(rows[r][static_cast<std::size_t>(f)]), text)
                    << "row " << r << " field " << f;
            }
        }
    }
}

TEST(ImportFiles, TheDryRunSaysHowItReadsTheFile) {
    DataDir dir;
    dir.write("F", fixture("spreadsheet-semicolons-cp1252.csv"));
    // Only Employer is mapped this time, so Phone and Position, which the earlier test imports
    // from the same file, must be reported as left out.
    CommandRun run = dir.run({"import", "--dry-run", "--map", "Employer=Company Name", "F"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The rows come in the order of the file, Müller before Café René, while the table gives them
    // in key order. Within a row the values follow the order of the fields, so City stands before
    // Contact Date although the column list has it after.
    EXPECT_EQ(run.out,
              "Reading F as Windows-1252, CSV separated by semicolons; dates month/day/year "
              "(dotted dates day.month.year, YYYY-MM-DD always).\n"
              "Columns:\n"
              "  Employer -> Company Name\n"
              "  Contact Date\n"
              "  City\n"
              "  Phone (not imported)\n"
              "  Position (not imported)\n"
              "  Notes (not imported)\n"
              "The first rows as they would be stored:\n"
              "  F:2: Company Name: M\u00fcller GmbH; City: K\u00f6ln; Contact Date: 2026-03-05\n"
              "  F:3: Company Name: Caf\u00e9 Ren\u00e9; City: Paris; Contact Date: 2026-03-05\n"
              "  F:4: Company Name: Smith; Sons; City: Z\u00fcrich; Contact Date: 2026-03-12\n"
              "Dry run: would import 3 contacts; skipped 0 rows (0 duplicate key, 0 invalid); "
              "nothing was written.\n");
    // Several unknown columns share one message, worded for more than one. The note also goes to
    // standard error in a dry run and leaves the status at 0.
    EXPECT_EQ(run.err,
              "F:1: the columns \"Phone\", \"Position\", \"Notes\" name no contact field; they are "
              "not imported.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "MERRIVAN.DB"));
}

// The file that went in as May dates before: read month first by default, it is refused where
// a date does not fit, with the order that would read it; nothing is turned round.
TEST(ImportFiles, ADateThatDoesNotFitTheOrderIsRefusedWithItsLine) {
    DataDir dir;
    dir.write("F", fixture("day-first-dates.csv"));
    CommandRun run = dir.run({"import", "F"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "F:2: Follow Up Date: 31/12/2025 is not a date in month/day/year order; "
              "--date-format DMY reads it as 2025-12-31.\n"
              "F:3: Contact Date: 25/03/2026 is not a date in month/day/year order; "
              "--date-format DMY reads it as 2026-03-25.\n");
    std::vector<ContactRow> rows = dir.contacts();
    // The dates of the third row fit both orders. With DMY the earlier test reads its Contact Date
    // as 5 March; here the same text is stored as May 3, since nothing in it shows that another
    // order was meant.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(textOf(rows[0], contact::kCompanyName), "Crane");
    EXPECT_EQ(rows[0][contact::kContactDate.position],
              db::Value(db::Date(2026, 5, 3)));  // said aloud: M-D-Y
}

TEST(ImportFiles, DatesAreReadOneWay) {
    using enum DateOrder;
    struct Case {
        const char* text;
        DateOrder order;
        const char* iso;  // or the start of the refusal
    };
    // Two-digit years come out as 1993 for 93, 2049 for 49 and 2026 for 26. The refusals differ by
    // what is wrong. 25/03/2026 has no month 25 but can be read with DMY, so that order is
    // offered. 2/30/1993 fits its order and only the day does not exist, so none is offered.
    // Dotted dates have a single order, so 13.25.2026 gets no suggestion either. With the year
    // first, 26/03/05 is refused because two digits do not pass for a leading year.
    const std::vector<Case> cases = {
        {"3/1/1993", kMonthDayYear, "1993-03-01"},
        {"03/01/93", kMonthDayYear, "1993-03-01"},
        {"3-1-49", kMonthDayYear, "2049-03-01"},
        {"05.03.2026", kMonthDayYear, "2026-03-05"},  // dotted: day first in every order
        {"5.3.26", kYearMonthDay, "2026-03-05"},
        {"2026-03-05", kDayMonthYear, "2026-03-05"},  // a year first is a year first
        {"2026/3/5", kMonthDayYear, "2026-03-05"},
        {"2026.03.05", kDayMonthYear, "2026-03-05"},
        {"05/03/2026", kDayMonthYear, "2026-03-05"},
        {"5-3-26", kDayMonthYear, "2026-03-05"},
        {"25/03/2026", kMonthDayYear,
         "25/03/2026 is not a date in month/day/year order; --date-format DMY reads it as "
         "2026-03-25."},
        {"03/25/2026", kDayMonthYear,
         "03/25/2026 is not a date in day/month/year order; --date-format MDY reads it as "
         "2026-03-25."},
        {"26/03/05", kYearMonthDay,
         "26/03/05 is not a date in year/month/day order; --date-format DMY reads it as "
         "2005-03-26."},
        {"13.25.2026", kMonthDayYear, "13.25.2026 is not a date in day.month.year order."},
        {"2/30/1993", kMonthDayYear, "2/30/1993 is not a valid date."},
        {"29.02.2025", kMonthDayYear, "29.02.2025 is not a valid date."},
        {"5/3-26", kMonthDayYear, "5/3-26 is not a valid date."},
        {"5/3/2026 noon", kMonthDayYear, "5/3/2026 noon is not a valid date."},
        {"5/3/202", kMonthDayYear, "5/3/202 is not a date in month/day/year order."},
        {"March 5", kMonthDayYear, "March 5 is not a valid date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<db::Date> date = parseImportDate(c.text, c.order);
        // A case expects success when its text looks like YYYY-MM-DD: ten characters with a hyphen
        // at index 4. The refusals are longer, and the length is tested first, so index 4 is read
        // only in a text of ten characters.
        if (std::string(c.iso).size() == 10 && c.iso[4] == '-') {
            ASSERT_TRUE(date) << date.status().message();
            EXPECT_EQ(date->iso(), c.iso);
        } else {
            ASSERT_FALSE(date);
            EXPECT_EQ(date.status().message(), c.iso);
        }
    }
    // The name of an order is taken in small letters too, but not with separators between its
    // letters.
    EXPECT_EQ(dateOrderNamed("dmy"), kDayMonthYear);
    EXPECT_EQ(dateOrderNamed("D/M/Y"), std::nullopt);
}

TEST(ImportFiles, AFileInNoEncodingItCanReadIsRefusedWhole) {
    struct Case {
        const char* file;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"cyrillic-cp1251.csv",
         "F:1: the text is neither UTF-8 nor Windows-1252; it looks like WINDOWS-1251: name its "
         "encoding with --encoding.\n"},
        {"no-known-encoding.csv",
         "F:3: the text is neither UTF-8 nor Windows-1252 (a byte 81); name its encoding with "
         "--encoding.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DataDir dir;
        dir.add({{{"Company Name", "Old"}}});
        dir.write("F", fixture(c.file));
        CommandRun run = dir.run({"import", "F"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err + "merrivan: nothing was imported.\n");
        // The contact stored beforehand is still the only one.
        EXPECT_EQ(dir.contacts().size(), 1u);
    }
    // Named, the Cyrillic file goes in as its reader sees it.
    DataDir dir;
    dir.write("F", fixture("cyrillic-cp1251.csv"));
    CommandRun named = dir.run({"import", "--encoding", "CP1251", "F"});
    EXPECT_EQ(named.status, 0) << named.err;
    std::vector<ContactRow> rows = dir.contacts();
    // Must hold before rows[1] is read below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(textOf(rows[1], contact::kCompanyName),
              "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440");
    // An encoding the system does not know is a fault of the option rather than of a line, so this
    // message carries neither file name nor line number.
    EXPECT_EQ(dir.run({"import", "--encoding", "NO-SUCH-CODE", "F"}).err,
              "the encoding NO-SUCH-CODE is not one this system can read.\n"
              "merrivan: nothing was imported.\n");
    // A spreadsheet's own workbook is not text.
    ASSERT_EQ(dir.run({"export", "book.xlsx"}).status, 0);
    EXPECT_EQ(dir.run({"import", "book.xlsx"}).err,
              "book.xlsx:1: this is a workbook or another zip file, not text; save the sheet as "
              "CSV and import that.\nmerrivan: nothing was imported.\n");
    // UTF-8 that breaks after its byte order mark, and UTF-16 cut inside a character.
    dir.write("G",
              "\xEF\xBB\xBF"
              "Company Name\nA\nB\xC3(\n");
    EXPECT_EQ(dir.run({"import", "G"}).err,
              "G:3: the text is not UTF-8, though the file begins with UTF-8's byte order mark.\n"
              "merrivan: nothing was imported.\n");
    dir.write("H", std::string("\xFF\xFE"
                               "C\0\n\0\x00\xD8",
                               8));
    EXPECT_EQ(dir.run({"import", "H"}).err,
              "H:2: the text is not UTF-16LE (it ends inside a character).\n"
              "merrivan: nothing was imported.\n");
}

TEST(ImportFiles, TheSeparatorIsFoundFromTheHeaderOrGiven) {
    // Only the header is counted: the comma in the second line has no say.
    EXPECT_EQ(detectDelimiter("Company Name;City\nA,B;C\n"), ';');
    EXPECT_EQ(detectDelimiter("\"Name; first\",City\n"), ',');  // quoted semicolons do not count
    // Two Tabs outweigh one semicolon.
    EXPECT_EQ(detectDelimiter("Company Name\tCity;Zip\tState\n"), '\t');
    EXPECT_EQ(detectDelimiter("Company Name\nA;B;C\n"), ',');  // one column: the line decides
    // A header whose own text holds more semicolons than commas: found wrong, given right.
    DataDir dir;
    // The header has one comma and two semicolons, so the semicolon is chosen. The columns then
    // read "Company Name,Notes", "calls" and "visits", and none of them is a field.
    dir.write("in.csv", "Company Name,Notes; calls; visits\nAcme,\"none; yet\"\n");
    CommandRun found = dir.run({"import", "in.csv"});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.err.find("in.csv:1: no column names a contact field."), std::string::npos)
        << found.err;
    // With the comma given there are two columns, Company Name and one whose name holds the
    // semicolons, and the file goes in unchanged.
    CommandRun given = dir.run({"import", "--delimiter", ",", "in.csv"});
    EXPECT_EQ(given.status, 0) << given.err;
    ASSERT_EQ(dir.contacts().size(), 1u);
    EXPECT_EQ(textOf(dir.contacts()[0], contact::kCompanyName), "Acme");
    // A separator the option does not accept is a mistake in the command line and ends with status
    // 2; a file that cannot be imported ends with 1.
    EXPECT_EQ(dir.run({"import", "--delimiter", "|", "in.csv"}).status, 2);
}

TEST(ImportFiles, MapsThatFitNothingRefuseTheFile) {
    DataDir dir;
    dir.write("in.csv", "Employer,Phone Number\nA,1\n");
    // The field must be named in full: Company is not taken as short for Company Name, and the
    // message lists what may be written.
    EXPECT_EQ(dir.run({"import", "--map", "Employer=Company", "in.csv"}).err,
              "in.csv:1: --map \"Employer=Company\": Company is not a contact field; the fields "
              "are Company Name, Phone Number, Type of Job, Fax Number, Address Line 1, Address "
              "Line 2, City, State, Zip, Contact Name, Contact Date, Follow Up Date, ModRec, "
              "Input Date, ThisRecNum, Response.\nmerrivan: nothing was imported.\n");
    // Here the field is right and the column is missing. A map that applies to nothing refuses the
    // file instead of being passed over.
    EXPECT_EQ(dir.run({"import", "--map", "Firm=Company Name", "in.csv"}).err,
              "in.csv:1: --map \"Firm=Company Name\": the file has no column \"Firm\".\n"
              "merrivan: nothing was imported.\n");
    // Without an equals sign the map cannot be divided at all, so this counts as wrong usage, not
    // as a fault of the file.
    CommandRun usage = dir.run({"import", "--map", "Employer", "in.csv"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "MERRIVAN.DB"));
}

TEST(ImportFiles, TheProgramsOwnJsonComesBackExactly) {
    DataDir source;
    // The values need each kind of care JSON asks for: quotes, a backslash, a line break and a
    // tab, a character beyond 16 bits, and the control characters 01 and 1F, which JSON does not
    // allow unescaped. The last record is blank throughout.
    source.add({{{"Company Name", "Ann \"A\" \\ Co"},
                 {"Phone Number", "+1 555 0100"},
                 {"Address Line 1", "1 Main St.\nSuite 4\ttab"},
                 {"Contact Name", "Zo\u00eb \u00c5ngstr\u00f6m \U0001F600"},
                 {"Contact Date", "3/1/1993"},
                 {"ThisRecNum", "2.5"},
                 {"ModRec", "Y"}},
                {{"Company Name", std::string("ctl\x01\x1f")}, {"Follow Up Date", "12/31/2049"}},
                {}});
    // The extension in capitals must choose JSON both here and in the import below.
    ASSERT_EQ(source.run({"export", "all.JSON"}).status, 0);
    DataDir target;
    target.write("all.JSON", source.read("all.JSON"));
    CommandRun imported = target.run({"import", "all.JSON"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(target.contacts(), source.contacts());
    // Exporting the imported table must give the first file again, byte for byte, so nothing was
    // rounded, reordered or escaped in another way.
    EXPECT_EQ(target.run({"export", "--format", "json"}).out, source.read("all.JSON"));

    // What is not such JSON is refused whole with its line.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[\n  {\"Company Name\": \"A\"},\n  {\"Company Name\": [1]}\n]\n",
         "x.json:3: not JSON: a value holds an object or array; only text, numbers and null are "
         "read.\n"},
        {"[\n  {\"Company Name\": \"A\"}\n", "x.json:3: not JSON: a , or ] was expected.\n"},
        {"{\"Company Name\": \"A\"}",
         "x.json:1: not JSON: the file must be an array of objects, "
         "beginning with [.\n"},
        {"[{\"Company Name\": \"\\ud800\"}]", "x.json:1: not JSON: half of a surrogate pair.\n"},
    };
    for (const auto& [text, err] : bad) {
        SCOPED_TRACE(text);
        target.write("x.json", text);
        CommandRun run = target.run({"import", "x.json"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, err + "merrivan: nothing was imported.\n");
    }
    // Checked once after all the refusals: none of them may have added or changed a contact.
    EXPECT_EQ(target.contacts(), source.contacts());
}

// A spreadsheet runs a cell that begins with =, +, -, @, Tab or CR; the export marks such a
// cell as text the way its users do, keeps telephone numbers as they are, and the import of the
// export gives back every value as it was.
TEST(ContactExport, CsvCellsASpreadsheetWouldRunGoOutMarkedAsText) {
    // A leading + or - alone does not decide: "+1 555 0100" and "-5" go out as they are, while
    // "+SUM(A1:A9)" and "-2+3*A1" are marked. The cell '=1+1 is what the value =1+1 goes out as,
    // so a value that really begins with that apostrophe gets a second one; otherwise the import
    // could not tell the two apart. An apostrophe before ordinary text, as in 'quoted', needs no
    // second.
    const std::vector<std::pair<std::string, std::string>> cells = {
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3*A1", "'-2+3*A1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "'\r=1+1"},
        {"'=1+1", "''=1+1"},  // an apostrophe of its own is kept
        {"+1 555 0100", "+1 555 0100"},
        {"-5", "-5"},
        {"+44 (0)20 7946-0958", "+44 (0)20 7946-0958"},
        {"'+1 555", "''+1 555"},
        {"'quoted'", "'quoted'"},
        {"a=b", "a=b"},
    };
    // Both directions are tried on each pair, so a marking that cannot be undone fails here,
    // before the commands are run.
    for (const auto& [value, cell] : cells) {
        EXPECT_EQ(guardedCell(value), cell) << value;
        EXPECT_EQ(unguardedCell(cell), value) << cell;
    }
    DataDir source;
    std::vector<Fields> contacts;
    for (const auto& [value, cell] : cells) {
        // Each value goes into a key field and an ordinary one. The values all differ, so no row
        // is refused as a duplicate.
        contacts.push_back({{"Company Name", value}, {"Response", value}});
    }
    source.add(contacts);
    std::string csv = source.run({"export"}).out;
    // The searches include the quote that opens a cell, so the second looks for a cell that begins
    // with the formula, not for the formula anywhere in the text.
    EXPECT_NE(csv.find("\"'=cmd|' /C calc'!A0\""), std::string::npos);
    EXPECT_EQ(csv.find("\"=cmd"), std::string::npos);
    EXPECT_NE(csv.find("\"+1 555 0100\""), std::string::npos);
    DataDir target;
    target.write("c.csv", csv);
    CommandRun imported = target.run({"import", "c.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(target.contacts(), source.contacts());
    EXPECT_EQ(target.run({"export"}).out, csv);
}

// What a spreadsheet reader (openpyxl) sees in `file`: see read_xlsx.py.
std::string readWorkbook(const std::filesystem::path& file) {
    // Error output is joined to the normal output, so when the script fails its message appears in
    // the failed comparison. The path stands in single quotes and must hold none itself.
    const std::string command =
        std::string(MERRIVAN_PYTHON3) + " " + MERRIVAN_READ_XLSX + " '" + file.string() + "' 2>&1";
    std::string seen;
    // If the command cannot be started the text stays empty, which matches no expected workbook.
    // fread takes blocks by count, so the length of a line does not matter.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            seen.append(buffer, n);
        }
        pclose(pipe);
    }
    return seen;
}

TEST(ContactExport, AWorkbookHoldsDatesAsDatesAndTextAsText) {
    DataDir dir;
    // "0800 Flowers" and the Zip "01234" would lose their leading zero if taken for numbers. The
    // Input Date lies before 1900, where a spreadsheet's own dates begin.
    dir.add({{{"Company Name", "0800 Flowers"},
              {"Phone Number", "+1 555 0100"},
              {"Zip", "01234"},
              {"Contact Date", "3/5/2026"},
              {"Input Date", "1/2/1899"},
              {"ThisRecNum", "7"},
              {"Response", "=cmd|' /C calc'!A0"}},
             {{"Company Name", "Zo\u00eb & \"Co\" <b>"}, {"Follow Up Date", "12/31/2049"}}});
    for (const char* name : {"c.xlsx", "C.XLSX"}) {
        SCOPED_TRACE(name);
        CommandRun run = dir.run({"export", name});
        ASSERT_EQ(run.status, 0) << run.err;
        // Only filled cells are listed. Contact Date in K2 is a real date with a date format,
        // while the Input Date of 1899 in N2 is text in the form 1899-01-02. ThisRecNum in O2 is a
        // number. The formula in P2 has no apostrophe in front, unlike in CSV, because the cell
        // itself is of type text.
        EXPECT_EQ(readWorkbook(dir.path() / name),
                  "sheets ['Contacts']\n"
                  "frozen A2\n"
                  "bold ['A1', 'B1', 'C1', 'D1', 'E1', 'F1', 'G1', 'H1', 'I1', 'J1', 'K1', 'L1', "
                  "'M1', 'N1', 'O1', 'P1']\n"
                  "A2 s General '0800 Flowers'\n"
                  "B2 s General '+1 555 0100'\n"
                  "I2 s General '01234'\n"
                  "K2 d yyyy-mm-dd datetime.datetime(2026, 3, 5, 0, 0)\n"
                  "N2 s General '1899-01-02'\n"
                  "O2 n General 7\n"
                  "P2 s General \"=cmd|' /C calc'!A0\"\n"
                  "A3 s General 'Zo\u00eb & \"Co\" <b>'\n"
                  "L3 d yyyy-mm-dd datetime.datetime(2049, 12, 31, 0, 0)\n");
    }
    ASSERT_EQ(dir.run({"export", "--format", "XLSX", "-"}).status, 0);
    // A workbook is a zip file, and those begin with PK. The two runs also show that the format's
    // name may be written in capitals or small letters.
    EXPECT_EQ(dir.run({"export", "--format", "xlsx", "-"}).out.substr(0, 2), "PK");
}

}  // namespace
}  // namespace merrivan::cli::testing
