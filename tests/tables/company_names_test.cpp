// Contacts at the same employer: which Company Names name one employer, and the count over
// MERRIVAN.DB that the main form's word and the import's dry run use.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "merrivan/db/cursor.h"
#include "merrivan/tables/company_names.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {
namespace {

TEST(CompanyNames, LetterCaseSpacesAndPunctuationAreSetAside) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Gamma Co", "gamma co.", true},
        {"Gamma Co", "GAMMA  CO", true},
        {"Gamma Co", " Gamma-Co ", true},
        {"Smith & Sons, Inc.", "smith&sons inc", true},
        {"O'Brien Ltd", "OBrien Ltd.", true},
        {"Gamma Co", "Gamma Corp", false},
        {"Gamma Co", "Gamma Co 2", false},
        {"Café Rouge", "cafe rouge", false},  // only ASCII letters are folded
        {"Café Rouge", "CAFé ROUGE", true},
        {"...", "", false},  // a name of punctuation alone matches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        std::string a = companyMatchKey(c.a);
        std::string b = companyMatchKey(c.b);
        EXPECT_EQ(!a.empty() && a == b, c.same) << a << " / " << b;
    }
    EXPECT_EQ(companyMatchKey("Smith & Sons, Inc."), "smithsonsinc");
}

class CompanyCount : public merrivan::testing::DbTest {
  protected:
    void add(const std::vector<std::pair<std::string, std::string>>& companyAndPhone) {
        ASSERT_TRUE(createContactTableIfMissing(session()));
        db::Cursor c = open(std::string(kContactTableName));
        ASSERT_TRUE(c.edit());
        for (const auto& [company, phone] : companyAndPhone) {
            ASSERT_TRUE(c.insertRecord());
            ASSERT_TRUE(c.setText("Company Name", company));
            ASSERT_TRUE(c.setText("Phone Number", phone));
            ASSERT_TRUE(c.post());
        }
        ASSERT_TRUE(std::move(c).close());
    }
};

TEST_F(CompanyCount, CountsTheRecordsAtTheSameEmployer) {
    add({{"Gamma Co", "1"},
         {"gamma co.", "2"},
         {"GAMMA  CO", "3"},
         {"Gamma Corp", "4"},
         {"", "5"}});
    EXPECT_EQ(countContactsAtCompany(session(), "Gamma, Co").value(), 3);
    EXPECT_EQ(countContactsAtCompany(session(), "gamma corp").value(), 1);
    EXPECT_EQ(countContactsAtCompany(session(), "Delta").value(), 0);
    EXPECT_EQ(countContactsAtCompany(session(), "  ").value(), 0);  // a blank name is no employer
    Result<std::set<std::string>> keys = companyMatchKeys(session());
    ASSERT_TRUE(keys) << keys.status().message();
    EXPECT_EQ(keys.value(), (std::set<std::string>{"gammaco", "gammacorp"}));
}

// The count reads only the part of the key order where such names can lie: a name may start with
// anything the key drops, at any place in that order.
TEST_F(CompanyCount, NamesStartingWithWhatTheKeyDropsAreFoundWhereverTheySort) {
    add({{"Gamma Co", "1"},
         {" gamma co", "2"},
         {"(Gamma) Co", "3"},
         {"[gamma] co", "4"},
         {"~Gamma Co", "5"},
         {"_gamma_co", "6"},
         {"@gamma co", "7"},
         {"\tGamma Co", "8"},
         {"Gamma Corp", "9"},
         {"Beta", "10"},
         {"Émile", "11"},
         {"ÉMILE", "12"},
         {"émile", "13"},
         {"9 Lives", "14"},
         {"-9 lives-", "15"},
         {"", "16"}});
    const std::pair<const char*, std::int64_t> cases[] = {
        {"GAMMA CO", 8}, {"gamma corp", 1}, {"beta", 1}, {"Émile", 2},
        {"émile", 1},    {"9lives", 2},     {"Zeta", 0}, {"{", 0},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        Result<std::int64_t> n = countContactsAtCompany(session(), name);
        ASSERT_TRUE(n) << n.status().message();
        EXPECT_EQ(n.value(), expected);
    }
}

TEST_F(CompanyCount, NoContactTableIsTheEnginesError) {
    Result<std::int64_t> none = countContactsAtCompany(session(), "Gamma Co");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.status().code(), ErrorCode::kNotFound);
}

}  // namespace
}  // namespace merrivan::tables
