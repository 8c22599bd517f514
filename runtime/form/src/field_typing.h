#pragma once
// What a field accepts: while typing (a character that cannot lead to a valid value is refused,
// with a sentence for the status line) and when committing (the value must be valid).
// Bound objects follow their table field's type; unbound ones the type the FDL states.

#include <optional>
#include <string>
#include <string_view>

#include "merrivan/db/field_type.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::form {

class FormObject;

// The name a message uses for an object: its field's name, else its label without the trailing
// " : ", else its object name.
std::string displayName(const FormObject& object);

// nullopt: the partial text is acceptable. Otherwise the sentence saying why not.
std::optional<std::string> refuseTyping(const FormObject& object, const db::FieldType* fieldType,
                                        std::string_view partial);

// A value as it is committed: judged once by the table layer for the field's type
// (db::parseFieldText), shown as that value's display text (db::formatFieldText).
struct NormalValue {
    std::string text;  // what the object shows: "03/01/93" → "3/1/1993"
    // What goes into the record: the parsed value; for a type the table layer does not know (a
    // long integer, a logical, text without a limit) the text itself.
    db::Value stored;
};

// The committed form of `text`, or kInvalidValue with a sentence.
Result<NormalValue> normaliseValue(const FormObject& object, const db::FieldType* fieldType,
                                   std::string_view text);

}  // namespace merrivan::form
