/*
 * Stores form variables under their upper-cased names, so that set, get and has find the same
 * entry whatever case the caller uses.
 */
#include "merrivan/form/variables.h"

#include "text_util.h"

namespace merrivan::form {

void Variables::set(std::string_view name, Value value) {
    values_[asciiUpper(name)] = std::move(value);
}

const Value& Variables::get(std::string_view name) const {
    // Static, because a reference to it is returned for missing names.
    static const Value blank;
    auto it = values_.find(asciiUpper(name));
    return it == values_.end() ? blank : it->second;
}

bool Variables::has(std::string_view name) const {
    return values_.count(asciiUpper(name)) > 0;
}

}  // namespace merrivan::form
