#pragma once
// The report tests' contact table: eight companies, Alpha … Hotel (in key order), four with an
// address and four without, with contact, follow-up and input dates in and out of March 1993,
// so that every one of the thirty report views selects its own set of them.

#include "app_fixture.h"
#include "merrivan/testing/open_cursor.h"

namespace merrivan::forms::testing {

struct FixtureContact {
    const char* company;
    const char* address;
    const char* zip;
    const char* contactDate;
    const char* followUpDate;
    const char* inputDate;
};

inline constexpr FixtureContact kFixtureContacts[] = {
    {"Alpha", "1 Main St", "02200", "3/10/93", "", "3/5/93"},
    {"Bravo", "2 Main St", "02100", "", "3/20/93", "2/1/93"},
    {"Charlie", "3 Main St", "02300", "4/2/93", "4/9/93", "3/2/93"},
    {"Delta", "4 Main St", "02100", "", "", "3/15/93"},
    {"Echo", "", "02300", "3/3/93", "3/4/93", "1/1/93"},
    {"Foxtrot", "", "02100", "", "", "3/31/93"},
    {"Golf", "", "02200", "2/2/93", "", "3/1/93"},
    {"Hotel", "", "02100", "", "5/5/93", "4/1/93"},
};

class ReportFixture : public AppFixture {
  protected:
    void createFixtureContacts() {
        ASSERT_TRUE(tables::createContactTableIfMissing(session()).isOk());
        db::Cursor c = merrivan::testing::openCursor(session(), "MERRIVAN.DB");
        ASSERT_TRUE(c.edit().isOk());
        for (const FixtureContact& k : kFixtureContacts) {
            ASSERT_TRUE(c.insertRecord().isOk());
            ASSERT_TRUE(c.setText("Company Name", k.company).isOk());
            ASSERT_TRUE(c.setText("Phone Number", "555-0100").isOk());
            ASSERT_TRUE(c.setText("Address Line 1", k.address).isOk());
            ASSERT_TRUE(c.setText("Zip", k.zip).isOk());
            ASSERT_TRUE(c.setText("Contact Date", k.contactDate).isOk());
            ASSERT_TRUE(c.setText("Follow Up Date", k.followUpDate).isOk());
            ASSERT_TRUE(c.setText("Input Date", k.inputDate).isOk());
            ASSERT_TRUE(c.post().isOk());
        }
        ASSERT_TRUE(std::move(c).close().isOk());
    }

    // The first letters of the Company Names of `table`, in table order: "ACEG".
    std::string initials(const std::string& table) {
        std::string out;
        for (const std::string& name : column(table, "Company Name"))
            out += name.empty() ? '?' : name[0];
        return out;
    }

    form::Form* openForm(const std::string& module) {
        for (const auto& f : runtime().openForms())
            if (f->moduleName() == module)
                return f.get();
        return nullptr;
    }
};

}  // namespace merrivan::forms::testing
