#pragma once
// Named variables of a form or of one object: `MOUSEOK` on a dialog, `BTNISDOWN` on each
// picture button. Names are matched without regard to case. A variable never set reads blank
// (so logical() is false and number() 0).

#include <map>
#include <string>
#include <string_view>

#include "merrivan/form/value.h"

namespace merrivan::form {

class Variables {
  public:
    void set(std::string_view name, Value value);
    // Blank when never set.
    const Value& get(std::string_view name) const;
    bool has(std::string_view name) const;

    bool logical(std::string_view name) const { return get(name).asLogical(); }
    long long number(std::string_view name) const { return get(name).asInteger(); }
    std::string text(std::string_view name) const { return get(name).asText(); }

  private:
    std::map<std::string, Value> values_;  // keyed by the upper-case name
};

}  // namespace merrivan::form
