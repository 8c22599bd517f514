// Export and import through `merrivan export` / `merrivan import`: the round trip, the formats,
// and how each kind of bad row or bad file is reported.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "cli_fixture.h"
#include "merrivan/testing/index_damage.h"

namespace merrivan::cli::testing {
namespace {

// Runs the program's commands on data folders made for each test and compares exit status, printed
// text and stored rows with exact expectations. awkwardContacts() feeds the round trip, in which
// one folder's export becomes another folder's import. The two damage tests first spoil
// MERRIVAN.DB in a way that leaves its pages readable, then hand the folder to
// expectEveryReadingRefused(), which uses sqliteSays() to prove the kind of damage before it runs
// a command. The import tests work from small CSV texts, the faults from a table of cases, each
// with a folder of its own.
std::vector<Fields> awkwardContacts() {
    // Each record holds something a format could lose: a name of 60 characters, the most the field
    // takes, quotes and commas, LF and CR LF inside a value, letters beyond ASCII, a leap day, a
    // number with a fraction, and a record with no value at all.
    return {
        {{"Company Name", std::string(60, 'W')},
         {"Phone Number", "555-0100"},
         {"Type of Job", "Welder, \"night\" shift"},
         {"Contact Name", "Zoë Ångström"},
         {"Address Line 1", "1 Main St.\nSuite 4"},
         {"Contact Date", "3/1/1993"},
         {"Input Date", "2/29/2024"},
         {"ThisRecNum", "2.5"},
         {"ModRec", "Y"},
         {"Response", "\"Call back\", they said"}},
        {{"Company Name", "Ünïcode GmbH"}, {"Phone Number", "+49 30 1234"}, {"City", "Köln"}},
        {},  // the blank record the main form starts a new table with
        {{"Company Name", "Line\r\nBreak, Ltd"},
         {"Fax Number", "555-0199"},
         {"Follow Up Date", "12/31/2049"}},
    };
}

TEST(ContactExport, RoundTripThroughCsvGivesTheSameTableBack) {
    DataDir source;
    source.add(awkwardContacts());
    CommandRun exported = source.run({"export", "contacts.csv"});
    ASSERT_EQ(exported.status, 0) << exported.err;

    DataDir target;
    // The import goes into a second folder because in the first one the rows would meet their own
    // keys and be refused as duplicates.
    std::filesystem::copy_file(source.path() / "contacts.csv", target.path() / "contacts.csv");
    CommandRun imported = target.run({"import", "contacts.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 4 contacts; skipped 0 rows (0 duplicate key, 0 invalid).\n");
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(target.contacts(), source.contacts());

    // And the export of the imported table is byte for byte the first one.
    EXPECT_EQ(target.run({"export"}).out, source.read("contacts.csv"));
}

TEST(ContactExport, CsvAndJsonTexts) {
    DataDir dir;
    dir.add({{{"Company Name", "A \"B\", C"},
              {"Phone Number", "1"},
              {"Contact Date", "3/1/93"},
              {"ThisRecNum", "7"},
              {"Response", "tab\there\nnext"}}});
    const std::string header =
        "\"Company Name\",\"Phone Number\",\"Type of Job\",\"Fax Number\",\"Address Line 1\","
        "\"Address Line 2\",\"City\",\"State\",\"Zip\",\"Contact Name\",\"Contact Date\","
        "\"Follow Up Date\",\"ModRec\",\"Input Date\",\"ThisRecNum\",\"Response\"\r\n";
    // In CSV a blank field goes out as an empty pair of quotes, a quote inside a value is doubled,
    // and the tab and the line break stay as they are. The record ends in CR LF, while the line
    // break inside the value stays a bare LF. The date typed as 3/1/93 comes out as 1993-03-01.
    EXPECT_EQ(dir.run({"export"}).out,
              header +
                  "\"A \"\"B\"\", C\",\"1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"1993-03-01\","
                  "\"\",\"\",\"\",\"7\",\"tab\there\nnext\"\r\n");
    // In JSON a blank field is null rather than an empty string, ThisRecNum is a bare number, and
    // the tab and the line break become escapes.
    EXPECT_EQ(dir.run({"export", "--format", "json"}).out,
              "[\n  {\"Company Name\": \"A \\\"B\\\", C\", \"Phone Number\": \"1\", \"Type of "
              "Job\": null, \"Fax Number\": null, \"Address Line 1\": null, \"Address Line 2\": "
              "null, \"City\": null, \"State\": null, \"Zip\": null, \"Contact Name\": null, "
              "\"Contact Date\": \"1993-03-01\", \"Follow Up Date\": null, \"ModRec\": null, "
              "\"Input Date\": null, \"ThisRecNum\": 7, \"Response\": \"tab\\there\\nnext\"}\n]\n");
    // A file named .json is JSON without --format.
    ASSERT_EQ(dir.run({"export", "all.json"}).status, 0);
    // These four characters are enough to tell the formats apart, since a CSV export begins with a
    // quote.
    EXPECT_EQ(dir.read("all.json").substr(0, 4), "[\n  ");

    DataDir empty;
    empty.add({});
    // With no records JSON is an empty array on one line, while CSV still gives the line of column
    // names, so that the file can be read back.
    EXPECT_EQ(empty.run({"export", "--format=json"}).out, "[]\n");
    EXPECT_EQ(empty.run({"export"}).out, header);
}

TEST(ContactExport, RowsComeInTheOrderTheFormsStepThrough) {
    DataDir dir;
    // Keys that differ only in case are one key; a binary order would put "Bravo" before "alpine".
    dir.add({{{"Company Name", "beta"}},
             {{"Company Name", "Alpha"}},
             {{"Company Name", "alpine"}},
             {{"Company Name", "Bravo"}},
             {{"Company Name", "\xC3\x84rzte"}}});
    std::vector<std::string> stepped;
    {
        // The inner block closes the cursor and the session before contacts() reads the same
        // folder.
        Result<DataSession> data = DataSession::open(dir.path());
        ASSERT_TRUE(data);
        Result<db::Cursor> cursor = data->session().open(tables::kContactTableName);
        ASSERT_TRUE(cursor);
        // The opened cursor already stands on the first record, so its text is read before the
        // first step. The loop body runs once before atLast() is asked, which suits a table known
        // to hold records.
        do {
            stepped.push_back(cursor->text("Company Name").value());
        } while (!cursor->atLast() && cursor->next());
    }
    std::vector<std::string> exported;
    for (const ContactRow& row : dir.contacts()) {
        exported.push_back(textOf(row, contact::kCompanyName));
    }
    // The first comparison ties the rows to the order the cursor steps through; the second spells
    // that order out, so that a change which moved both alike would still be noticed.
    EXPECT_EQ(exported, stepped);
    EXPECT_EQ(exported,
              (std::vector<std::string>{"Alpha", "alpine", "beta", "Bravo", "\xC3\x84rzte"}));
}

// What plain SQLite's `check` says of the data folder's MERRIVAN.DB ("ok" when sound).
std::string sqliteSays(const DataDir& dir, const char* check) {
    // The file is opened for reading only, so the check itself cannot alter the bytes that are
    // compared later. The callback runs once for each result row and overwrites the answer, so the
    // last row is the one returned; a sound file gives the single row "ok". If the file cannot be
    // opened or the check cannot run, the answer stays empty.
    const std::string file = (dir.path() / "MERRIVAN.DB").string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string answer;
    sqlite3_exec(
        db, check,
        [](void* to, int, char** values, char**) {
            *static_cast<std::string*>(to) = values[0] ? values[0] : "";
            // Any other value would make sqlite3_exec stop after this row.
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

// Every reading command refuses the damaged table: no listing, no output file, the table as it
// was.
void expectEveryReadingRefused(const DataDir& dir) {
    // These two lines establish the kind of damage the tests are about. quick_check does not
    // compare the contents of the indexes with the table, integrity_check does; a file that failed
    // the first would be refused for a simpler reason and prove nothing about the whole check.
    ASSERT_EQ(sqliteSays(dir, "PRAGMA quick_check"), "ok");
    ASSERT_NE(sqliteSays(dir, "PRAGMA integrity_check"), "ok");
    const std::string damaged = dir.read("MERRIVAN.DB");
    const std::string refusal = "merrivan: MERRIVAN.DB is damaged, so Merrivan will not use it";
    const std::vector<std::vector<std::string>> commands = {{"export", "contacts.csv"},
                                                            {"export", "--format", "json", "-"},
                                                            {"due"},
                                                            {"log"},
                                                            {"stats"},
                                                            {"calendar", "follow-ups.ics"}};
    for (const auto& args : commands) {
        CommandRun run = dir.run(args);
        EXPECT_EQ(run.status, 1) << args[0];
        // rfind with position 0 can match only at the very start, so this asks that the message
        // begin with the refusal and leaves the rest of it free.
        EXPECT_EQ(run.err.rfind(refusal, 0), 0u) << args[0] << ": " << run.err;
        // Text sent to standard output cannot be taken back as a file can, so what export printed
        // is not compared; its status, its message and its file are.
        if (args[0] != "export") {
            EXPECT_EQ(run.out, "") << args[0];
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "contacts.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "follow-ups.ics"));
    // Compares the whole file with the bytes read before the first command, so none of the six
    // commands may have repaired or touched it.
    EXPECT_EQ(dir.read("MERRIVAN.DB"), damaged);
}

// The reading commands check the table while they read it: a table whose pages hold together
// but whose record-number index misses a record (only SQLite's whole check sees it) is read to
// the end and then refused, the output file taken back and nothing listed.
TEST(ContactExport, ATableOnlyTheWholeCheckFindsDamagedGivesNoExportAndNoListing) {
    DataDir dir;
    dir.add({{{"Company Name", "Acme"}, {"Follow Up Date", "3/9/2026"}}});
    const std::string file = (dir.path() / "MERRIVAN.DB").string();
    // A failed ASSERT inside the helper returns only from the helper. The wrapper ends this test
    // as well, so that it does not go on with a table that was never damaged.
    ASSERT_NO_FATAL_FAILURE(merrivan::testing::addARecordTheIndexesMiss(file));
    expectEveryReadingRefused(dir);
}

// A reading whose whole check passed leaves a stamp of the table's bytes, and the next reading of
// the same bytes is proven by it; one byte changed afterwards, in a way only the whole check
// finds, is still refused by every reading.
TEST(ContactExport, OneByteChangedAfterAStampWasKeptIsStillRefused) {
    DataDir dir;
    dir.add({{{"Company Name", "Zyxwvut Ltd"}, {"Contact Date", "3/1/2026"}}});
    // The first run has no stamp to rely on and makes one after its whole check; the second finds
    // it. Both must succeed and print the same listing.
    for (int time = 1; time <= 2; ++time) {
        CommandRun run = dir.run({"due"});
        EXPECT_EQ(run.status, 0) << run.err;
        // The listing counts from 3/10/2026: 3/1 lies 9 days back, and 2 days late puts the due
        // day at 3/8, seven days after the contact, as the record has no Follow Up Date.
        EXPECT_EQ(run.out,
                  "Contacted  Since   Due          Company      Contact  Phone  Job\n"
                  "3/1/2026   9 days  2 days late  Zyxwvut Ltd\n")
            << "reading " << time;
    }
    std::vector<std::string> stamps;
    for (const auto& e : std::filesystem::directory_iterator(dir.stampFolder())) {
        stamps.push_back(e.path().filename().string());
    }
    // Two readings of the same bytes leave one stamp, not two.
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0].substr(stamps[0].size() - 6), ".stamp");

    // The Company Name in the record-number index: the index then misses the record.
    std::string bytes = dir.read("MERRIVAN.DB");
    // The name stands in the file more than once, in the record and in index entries, and rfind
    // takes the last place. Offset 10 is the final d of "Zyxwvut Ltd", so the entry becomes
    // "Zyxwvut Lte". The length stays the same, which leaves the layout of the page intact, and
    // the index no longer agrees with the record.
    const std::size_t at = bytes.rfind("Zyxwvut Ltd");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 10] = 'e';
    dir.write("MERRIVAN.DB", bytes);
    expectEveryReadingRefused(dir);
}

TEST(ContactImport, HeaderIsMatchedInAnyCaseAndOrderAndDatesAsTheFormTakesThem) {
    DataDir dir;
    // The file begins with UTF-8's byte order mark, and the first names have spaces around them;
    // neither may keep a column from finding its field. The two date columns use different forms,
    // month first and year first.
    dir.write("list.csv",
              "\xEF\xBB\xBF type of job , FAX NUMBER,Notes,company name,phone number,contact "
              "date,Follow Up Date\n"
              "Clerk,,ignored,Acme,555,3/1/93,2026-03-12\n"
              "Driver,9,,Bolt & Co,556,12/25/2025\n");  // one value short: the rest is blank
    CommandRun run = dir.run({"import", "list.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    // An unknown column is only mentioned: the status above is still 0 and the rows go in without
    // it.
    EXPECT_EQ(run.err,
              "list.csv:1: the column \"Notes\" names no contact field; it is not imported.\n");
    std::vector<ContactRow> rows = dir.contacts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][contact::kCompanyName.position], db::Value("Acme"));
    EXPECT_EQ(rows[0][contact::kTypeOfJob.position], db::Value("Clerk"));
    EXPECT_EQ(rows[0][contact::kContactDate.position], db::Value(db::Date(1993, 3, 1)));
    EXPECT_EQ(rows[0][contact::kFollowUpDate.position], db::Value(db::Date(2026, 3, 12)));
    EXPECT_EQ(rows[1][contact::kFaxNumber.position], db::Value("9"));
    EXPECT_TRUE(rows[1][contact::kFollowUpDate.position].isBlank());
}

struct FaultCase {
    const char* name;
    // A std::string rather than a char pointer, because the binary case holds NUL bytes, at which
    // a C string would end.
    std::string csv;
    int status;
    std::string err;  // exactly
    // Counts the contact that is in the table before the import, so 1 means that nothing from the
    // file went in.
    std::size_t contactsAfter;
};

TEST(ContactImport, FaultsAreReportedAsFileAndLine) {
    const std::string header = "Company Name,Phone Number,Type of Job,Fax Number,Contact Date\n";
    // Empty lines up to the last byte of the reader's first 64 KiB block, so that the line end
    // after them is cut in two (CR LF) or ends the block (a CR alone).
    const std::string padded = header + std::string(65535 - header.size(), '\n');
    const std::string badLineAfterPadding = "in.csv:" + std::to_string(3 + 65535 - header.size()) +
                                            ": Contact Date: 2/30/1993 is not a valid date.\n";
    const std::vector<FaultCase> cases = {
        {"CR LF cut in two by the end of a block", padded + "\r\nBad,1,,,2/30/1993\r\n", 1,
         badLineAfterPadding, 1},
        {"a CR alone at the end of a block", padded + "\rBad,1,,,2/30/1993\r", 1,
         badLineAfterPadding, 1},
        {"duplicate key within the file (keys match without regard to case) and against the table",
         header + "Old,1,Job,,\nNew,2,Job,,\nNEW,2,job,,\n", 1,
         "in.csv:2: Key violation: a record with the same Company Name, Phone Number, Type of "
         "Job and Fax Number already exists in MERRIVAN.DB.\n"
         "in.csv:4: Key violation: a record with the same Company Name, Phone Number, Type of "
         "Job and Fax Number already exists in MERRIVAN.DB.\n",
         2},
        {"a day that does not exist, after a value with a line break",
         header + "\"Two\nlines\",1,,,\nBad,1,,,2/30/1993\nGood,1,,,1/2/2003\n", 1,
         "in.csv:4: Contact Date: 2/30/1993 is not a valid date.\n", 3},
        {"lines of an old Mac file, each ended by a CR alone",
         "Company Name,Phone Number,Type of Job,Fax Number,Contact Date\r\"Two\rlines\",1,,,\r"
         "Bad,1,,,2/30/1993\rGood,1,,,1/2/2003\r",
         1, "in.csv:4: Contact Date: 2/30/1993 is not a valid date.\n", 3},
        {"too long for its field", header + std::string(61, 'x') + ",1,,,\n", 1,
         "in.csv:2: Company Name: the text is longer than 60 characters.\n", 1},
        {"more values than columns", header + "A,1,,,,extra\n", 1,
         "in.csv:2: 6 values for 5 columns.\n", 1},
        {"no Company Name column", "Firm,Phone Number,Type of Job\nA,1,Job\n", 1,
         "in.csv:1: the column \"Firm\" names no contact field; it is not imported.\n"
         "in.csv:1: there is no Company Name column; name the column that holds it with --map "
         "\"COLUMN=Company Name\".\nmerrivan: nothing was imported.\n",
         1},
        {"no column names a field", "Firm,Tel\nA,1\n", 1,
         "in.csv:1: no column names a contact field. The fields are Company Name, Phone Number, "
         "Type of Job, Fax Number, Address Line 1, Address Line 2, City, State, Zip, Contact "
         "Name, Contact Date, Follow Up Date, ModRec, Input Date, ThisRecNum, Response; name the "
         "field of any other column with --map \"COLUMN=FIELD\".\nmerrivan: nothing was "
         "imported.\n",
         1},
        {"two columns for one field", "Company Name,company_name,Phone Number\n", 1,
         "in.csv:1: the columns \"Company Name\" and \"company_name\" both go to Company "
         "Name.\nmerrivan: nothing was imported.\n",
         1},
        {"empty file", "", 1,
         "in.csv:1: the file is empty; its first line must name the columns.\n"
         "merrivan: nothing was imported.\n",
         1},
        {"not CSV: a stray quote", header + "A,1,,,\nB \"x\",1,,,\n", 1,
         "in.csv:3: not CSV: a quote inside an unquoted value.\nmerrivan: nothing was imported.\n",
         1},
        {"not CSV: a quoted value never closed", header + "A,1,,,\n\"B,1,,,\nC,2\n", 1,
         "in.csv:3: not CSV: a quoted value is never closed.\nmerrivan: nothing was imported.\n",
         1},
        {"not CSV: binary",
         std::string("\x7F"
                     "ELF\0\0",
                     6),
         1, "in.csv:1: not CSV: the file holds a NUL byte.\nmerrivan: nothing was imported.\n", 1},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir dir;
        dir.add({{{"Company Name", "Old"}, {"Phone Number", "1"}, {"Type of Job", "Job"}}});
        dir.write("in.csv", c.csv);
        CommandRun run = dir.run({"import", "in.csv"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(dir.contacts().size(), c.contactsAfter);
    }
}

TEST(ContactImport, DryRunReportsEverythingAndWritesNothing) {
    DataDir dir;
    dir.write("in.csv", "Company Name,Phone Number,Type of Job,Fax Number\nA,1,,\nA,1,,\nB,2,,\n");
    CommandRun dry = dir.run({"import", "--dry-run", "in.csv"});
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(dry.out,
              "Reading in.csv as UTF-8, CSV separated by commas; dates month/day/year (dotted "
              "dates day.month.year, YYYY-MM-DD always).\n"
              "Columns:\n  Company Name\n  Phone Number\n  Type of Job\n  Fax Number\n"
              "The first rows as they would be stored:\n"
              "  in.csv:2: Company Name: A; Phone Number: 1\n"
              "  in.csv:4: Company Name: B; Phone Number: 2\n"
              "Rows that would be refused:\n"
              "  in.csv:3: Key violation: a record with the same Company Name, Phone Number, Type "
              "of Job and Fax Number already exists in MERRIVAN.DB.\n"
              "Dry run: would import 2 contacts; skipped 1 row (1 duplicate key, 0 "
              "invalid); nothing was written.\n");
    // The refused row is part of the report on standard output, so standard error stays empty.
    EXPECT_EQ(dry.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "MERRIVAN.DB"));

    // The same file is then imported for real and must give the counts the dry run foretold: 2 in,
    // 1 skipped.
    CommandRun real = dir.run({"import", "in.csv"});
    EXPECT_EQ(real.out, "Imported 2 contacts; skipped 1 row (1 duplicate key, 0 invalid).\n");
    EXPECT_EQ(dir.contacts().size(), 2u);
}

// A dry run names the rows at an employer the table holds already, however the name is written;
// a row that would not go in, and one at a new employer, are not named.
TEST(ContactImport, DryRunNamesTheRowsAtAnEmployerAlreadyInTheTable) {
    DataDir dir;
    dir.add({{{"Company Name", "Gamma Co"}, {"Phone Number", "1"}}});
    dir.write("in.csv",
              "Company Name,Phone Number,Type of Job,Fax Number\n"
              "\"gamma co.\",2,,\n"
              "GAMMA  CO,3,,\n"
              "Gamma Corp,4,,\n"
              "Gamma Co,1,,\n");  // the same key: refused, so not named
    CommandRun dry = dir.run({"import", "--dry-run", "in.csv"});
    // The searched text runs from one heading to the next, so it matches only if exactly these two
    // rows are noted. Case, the full stop and the doubled space do not hide the employer, and the
    // message quotes the name as the file writes it.
    EXPECT_NE(dry.out.find("Notes on rows that would be imported:\n"
                           "  in.csv:2: the table already has contacts at \"gamma co.\".\n"
                           "  in.csv:3: the table already has contacts at \"GAMMA  CO\".\n"
                           "Rows that would be refused:\n"),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(dry.out.find("contacts at \"Gamma Corp\""), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("contacts at \"Gamma Co\""), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("Dry run: would import 3 contacts; skipped 1 row (1 duplicate key, 0 "
                           "invalid); nothing was written.\n"),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(dir.contacts().size(), 1u);
}

}  // namespace
}  // namespace merrivan::cli::testing
