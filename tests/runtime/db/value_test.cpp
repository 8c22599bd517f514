// Field types, dates and the text forms of values: what the form runtime shows and accepts.
#include <gtest/gtest.h>

#include "merrivan/db/cursor.h"
#include "merrivan/db/date.h"
#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/db/sql_access.h"
#include "merrivan/db/transaction.h"
#include "merrivan/db/value.h"

namespace merrivan::db {
namespace {

TEST(FieldTypeTest, ParsesTheFourCodesAndRefusesOthers) {
    struct Case {
        const char* code;
        bool ok;
        const char* canonical;
    };
    // An A code needs a length from 1 to 255, so A0 and A256 sit just outside the range. Small
    // letters are taken, and code() gives them back as capitals: "a1" becomes "A1".
    const Case cases[] = {
        {"A60", true, "A60"}, {"a1", true, "A1"}, {"A255", true, "A255"}, {"D", true, "D"},
        {"n", true, "N"},     {"S", true, "S"},   {"A0", false, ""},      {"A256", false, ""},
        {"A", false, ""},     {"A6x", false, ""}, {"DD", false, ""},      {"L", false, ""},
        {"", false, ""},      {"A-1", false, ""},
    };
    for (const Case& c : cases) {
        auto t = FieldType::parse(c.code);
        EXPECT_EQ(t.isOk(), c.ok) << c.code;
        // A refused code has no value to look into, and a wrongly accepted one has already failed
        // the line above.
        if (t && c.ok) {
            EXPECT_EQ(t->code(), c.canonical) << c.code;
        }
    }
}

TEST(FieldTypeTest, TableDefRefusesDuplicateNamesIgnoringCase) {
    // The two names differ only in case, and the message quotes the second spelling, the one that
    // caused the clash.
    auto def = makeTableDef({{"Value", "A30"}, {"VALUE", "A30"}});
    ASSERT_FALSE(def);
    EXPECT_EQ(def.status().message(), "The field name \"VALUE\" is used twice.");
    auto good = makeTableDef({{"Value", "A30"}, {"FieldName", "A30"}});
    ASSERT_TRUE(good);
    // Positions count from 0, so the second field is 1. The lookup ignores case but not spaces:
    // "Field Name" is another name than "FieldName".
    EXPECT_EQ(good->indexOf("fieldname"), 1);
    EXPECT_FALSE(good->indexOf("Field Name"));
}

TEST(DateTest, InputFormsAndPivot) {
    struct Case {
        const char* text;
        const char* iso;  // nullptr: refused
    };
    // Two-digit years 00 to 49 are 20xx and 50 to 99 are 19xx, so 49 gives 2049 and 50 gives 1950.
    // The leap-day rows cover the century rule: 1900 divides by 100 but not by 400 and has no 29
    // February, while 2000 has one.
    const Case cases[] = {
        {"3/1/1993", "1993-03-01"},
        {"03/01/1993", "1993-03-01"},
        {"3/1/93", "1993-03-01"},
        {"12/31/49", "2049-12-31"},
        {"1/1/50", "1950-01-01"},
        {"1/1/00", "2000-01-01"},
        {"1993-03-01", "1993-03-01"},
        {" 3/1/1993 ", "1993-03-01"},
        {"2/29/1992", "1992-02-29"},
        {"2/29/2000", "2000-02-29"},
        {"2/29/1900", nullptr},
        {"2/30/1993", nullptr},
        {"2/29/1993", nullptr},
        {"13/1/1993", nullptr},
        {"0/1/1993", nullptr},
        {"3/0/1993", nullptr},
        {"3/1/993", nullptr},
        {"3/1", nullptr},
        {"3/1/1993/", nullptr},
        {"1993-3-1", nullptr},
        {"March 1", nullptr},
        {"", nullptr},
        {"3//1993", nullptr},
        {"1/1/0000", nullptr},
        // Taken whole or refused whole: never read as another date.
        {"1/32/2020", nullptr},
        {"1/1/10000", nullptr},
        {"3/1/1993x", nullptr},
        {"3/1-1993", nullptr},
        {"19930-03-01", nullptr},
        {"1993-03-011", nullptr},
        // Four digits are the year as typed; the pivot is for two digits only.
        {"0099-05-05", "0099-05-05"},
        {"0002-02-02", "0002-02-02"},
        {"5/5/0099", "0099-05-05"},
        {"2/2/0002", "0002-02-02"},
        {"12/31/9999", "9999-12-31"},
        // "-" and "." separate M/D/Y too.
        {"3-1-93", "1993-03-01"},
        {"3.1.1993", "1993-03-01"},
        {"12-31-2049", "2049-12-31"},
        {"3.1.25", "2025-03-01"},
        {"2-30-1993", nullptr},
        {"3.1.993", nullptr},
    };
    for (const Case& c : cases) {
        auto d = Date::parse(c.text);
        if (c.iso == nullptr) {
            EXPECT_FALSE(d) << c.text;
        } else {
            // ASSERT rather than EXPECT, because the next line reads the date out of the result.
            ASSERT_TRUE(d) << c.text << ": " << d.status().message();
            EXPECT_EQ(d->iso(), c.iso) << c.text;
        }
    }
    EXPECT_EQ(Date(1993, 3, 1).display(), "3/1/1993");
    EXPECT_EQ(Date(2026, 12, 22).display(), "12/22/2026");
    // What is shown reads back as the same date, also before the year 1000.
    for (const Date& d : {Date(99, 5, 5), Date(2, 2, 2), Date(1, 1, 1), Date(999, 12, 31)}) {
        EXPECT_EQ(Date::parse(d.display()).value(), d) << d.display();
    }
    EXPECT_EQ(Date(99, 5, 5).display(), "5/5/0099");
    // A pair whose days run against their months: comparing days first would put 28 February after
    // 1 March.
    EXPECT_LT(Date(1993, 2, 28), Date(1993, 3, 1));
}

// A shown date reads back as the same date, also for years below 1000: two digits would be read
// as 20xx and three are no input form, so the year keeps four digits.
TEST(DateTest, ShownDateReadsBackAsTheSameDate) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"0001-01-01", "1/1/0001"}, {"0049-12-31", "12/31/0049"}, {"0999-03-01", "3/1/0999"},
        {"1993-03-01", "3/1/1993"}, {"9999-12-31", "12/31/9999"},
    };
    // Goes from the stored ISO form to the shown form and back. 0049-12-31 is the telling row:
    // shown as 12/31/49 it would come back as 2049.
    for (const Case& c : cases) {
        auto stored = Date::parseIso(c.stored);
        ASSERT_TRUE(stored) << c.stored;
        EXPECT_EQ(stored->display(), c.shown);
        auto again = Date::parse(stored->display());
        ASSERT_TRUE(again) << c.shown << ": " << again.status().message();
        EXPECT_EQ(again.value(), stored.value()) << c.shown;
    }
}

TEST(ValueTest, ParseFieldTextRefusalsNameTheField) {
    struct Case {
        const char* type;
        const char* text;
        const char* display;  // nullptr: refused with `message`
        const char* message;
    };
    // Lengths count characters, not bytes: two accented letters fill A2 with four bytes. Spaces
    // are part of an A value but are dropped around a number. 93-03-01 fails both ways, having
    // month 93 as M-D-Y and a two-digit year as an ISO date. For S, 32768 is one too many, and a
    // run of twenty digits, too long even for 64 bits, must still be reported as out of range and
    // not as text that is no number.
    const Case cases[] = {
        {"A5", "Acme", "Acme", ""},
        {"A5", "  x ", "  x ", ""},
        {"A5", "Acme!", "Acme!", ""},
        {"A5", "Acme!!", nullptr, "F: the text is longer than 5 characters."},
        {"A2", "\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", ""},  // two characters, four bytes
        {"A2", "\xff", nullptr, "F: the text is not valid UTF-8."},
        {"D", "2/30/1993", nullptr, "F: 2/30/1993 is not a valid date."},
        {"D", "93-03-01", nullptr, "F: 93-03-01 is not a valid date."},
        {"D", "1993-03-01", "3/1/1993", ""},
        {"N", "2.5", "2.5", ""},
        {"N", " -3 ", "-3", ""},
        {"N", "1e3", "1000", ""},
        {"N", "+4", "4", ""},
        {"N", "12abc", nullptr, "F: 12abc is not a number."},
        {"N", "1,000", nullptr, "F: 1,000 is not a number."},
        {"N", "inf", nullptr, "F: inf is not a number."},
        {"N", "1e999", nullptr, "F: 1e999 is not a number."},
        {"S", "32767", "32767", ""},
        {"S", "-32768", "-32768", ""},
        {"S", "32768", nullptr, "F: 32768 is out of range for a short number (-32768 to 32767)."},
        {"S", "99999999999999999999", nullptr,
         "F: 99999999999999999999 is out of range for a short number (-32768 to 32767)."},
        {"S", "1.5", nullptr, "F: 1.5 is not a whole number."},
        {"S", "x", nullptr, "F: x is not a whole number."},
    };
    for (const Case& c : cases) {
        auto v = parseFieldText(FieldType::parse(c.type).value(), c.text, "F");
        // The message is compared in full, because it is what tells the user which field and which
        // text were refused. "F" stands at its front as the field's name.
        if (c.display == nullptr) {
            ASSERT_FALSE(v) << c.type << " " << c.text;
            EXPECT_EQ(v.status().code(), ErrorCode::kInvalidValue);
            EXPECT_EQ(v.status().message(), c.message);
        } else {
            ASSERT_TRUE(v) << c.type << " " << c.text << ": " << v.status().message();
            EXPECT_EQ(formatFieldText(v.value()), c.display);
        }
    }
}

TEST(ValueTest, EmptyTextIsBlankForEveryType) {
    for (const char* code : {"A10", "D", "N", "S"}) {
        // An A field gets empty text and not spaces, since spaces are kept there as text. The
        // other types treat a run of spaces as nothing entered.
        auto v = parseFieldText(FieldType::parse(code).value(), code[0] == 'A' ? "" : "   ", "F");
        ASSERT_TRUE(v) << code;
        EXPECT_TRUE(v->isBlank()) << code;
        EXPECT_EQ(formatFieldText(v.value()), "");
    }
    EXPECT_TRUE(Value(std::string()).isBlank());
}

TEST(ValueTest, CoerceConvertsBetweenNumberKinds) {
    const FieldType s = FieldType::shortInt();
    // A double becomes a short only when nothing is lost: 21.0 passes, 2.5 has a fraction and
    // 40000 lies above 32767.
    EXPECT_EQ(coerceValue(s, Value(21.0), "Which").value(), Value(std::int16_t{21}));
    EXPECT_FALSE(coerceValue(s, Value(2.5), "Which"));
    EXPECT_FALSE(coerceValue(s, Value(40000.0), "Which"));
    EXPECT_EQ(coerceValue(FieldType::number(), Value(std::int16_t{7}), "N").value(), Value(7.0));
    // Text turns into a date by the same rules as typed input, two-digit year included. A plain
    // number has no reading as a date and is refused.
    EXPECT_EQ(coerceValue(FieldType::date(), Value("3/1/93"), "D").value(),
              Value(Date(1993, 3, 1)));
    EXPECT_FALSE(coerceValue(FieldType::date(), Value(3.0), "D"));
    // The double is written without a decimal part, so 12.0 takes two of the three characters.
    EXPECT_EQ(coerceValue(FieldType::alpha(3), Value(12.0), "A").value(), Value("12"));
}

// Typed from the left, an ISO date passes through "19" and "1993", which are no month.
TEST(ValueTest, TypingAcceptableWhileAValueCanStillForm) {
    struct Case {
        const char* type;
        const char* text;
        bool ok;
    };
    // The question is whether more typing could still give a value, not whether the text is one
    // now. "-" and "1e-" are unfinished numbers and pass, while nothing added to "1.." makes a
    // number. A short refuses the point at once. A date is held to digits and at most two
    // separators, so 13/1/1993 passes here although Date::parse refuses it, and the third slash in
    // "3/1/1993/" does not.
    const Case cases[] = {
        {"A3", "abc", true},
        {"A3", "abcd", false},
        {"N", "-", true},
        {"N", "-1.", true},
        {"N", "1e", true},
        {"N", "1e-", true},
        {"N", "1a", false},
        {"N", "1..", false},
        {"S", "-3276", true},
        {"S", "-32768", true},
        {"S", "32768", false},
        {"S", "1.", false},
        // A date takes its characters as typed; its value is judged when it is left.
        {"D", "1", true},
        {"D", "12/", true},
        {"D", "13/1/1993", true},
        {"D", "1/32/2020", true},
        {"D", "1/1/10000", true},
        {"D", "3-1-93", true},
        {"D", "3.1.1993", true},
        {"D", "1993-02-28", true},
        {"D", "", true},
        {"D", "3/a", false},
        {"D", "3/1/1993/", false},
        {"D", "3,1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTypingAcceptable(FieldType::parse(c.type).value(), c.text), c.ok)
            << c.type << " '" << c.text << "'";
    }
}

}  // namespace
}  // namespace merrivan::db
