// Fuzzes the text a person types into a form's fields, for every field type: typed text becomes a
// value or a refusal naming the field; a value's shown text reads back as the same value (a date
// shown as M/D/YYYY is that date again, and so is its stored YYYY-MM-DD form); and the shown text
// could be typed again, the editor accepting every keystroke of it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "merrivan/db/date.h"
#include "merrivan/db/field_type.h"
#include "merrivan/db/value.h"

namespace {

namespace db = merrivan::db;

void check(const db::FieldType& type, std::string_view text) {
    auto value = db::parseFieldText(type, text, "Field");
    if (!value) {
        if (value.status().message().rfind("Field: ", 0) != 0)
            std::abort();
        return;
    }
    const std::string shown = db::formatFieldText(value.value());
    auto again = db::parseFieldText(type, shown, "Field");
    if (!again || !(again.value() == value.value()))
        std::abort();
    if (value->isDate()) {
        auto stored = db::Date::parseIso(value->date().iso());
        if (!stored || !(stored.value() == value->date()))
            std::abort();
    }
    // The editor lets every keystroke of the shown text through: a value the field holds can be
    // typed again. (Typed text may hold more than the editor lets through, such as leading zeros.)
    for (std::size_t n = 0; n <= shown.size(); ++n) {
        const std::string_view prefix = std::string_view(shown).substr(0, n);
        // A prefix cut inside a UTF-8 character is no keystroke.
        if (type.kind == db::FieldKind::kAlpha && !db::characterCount(prefix))
            continue;
        if (!db::isTypingAcceptable(type, prefix))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const db::FieldType& type : {db::FieldType::date(), db::FieldType::number(),
                                      db::FieldType::shortInt(), db::FieldType::alpha(12)}) {
        check(type, text);
    }
    return 0;
}
