#pragma once
// The handlers of one open form's objects, resolved from the module's object names when the
// form is built.

#include <array>
#include <map>
#include <vector>

#include "merrivan/form/module.h"

namespace merrivan::form {

class FormObject;

struct HandlerTable {
    std::map<const FormObject*, std::array<std::vector<const Handler*>, kEventKindCount>> byObject;

    const std::vector<const Handler*>* find(const FormObject* object, EventKind kind) const {
        auto it = byObject.find(object);
        if (it == byObject.end())
            return nullptr;
        return &it->second[static_cast<int>(kind)];
    }
};

}  // namespace merrivan::form
