#pragma once
// Builds a live form from its description: the object tree, the tab order, and the module's
// handlers bound to the objects they name.

#include <memory>

#include "merrivan/form/fdl.h"
#include "merrivan/form/form.h"
#include "merrivan/status.h"

namespace merrivan::db {
class Session;
}

namespace merrivan::form {

class Runtime;
class FormHost;
class FormModule;

class FormBuilder {
  public:
    // Errors: kNotFound when a handler names an object the description lacks. The form reaches
    // `runtime` through `host`; its record opens its table in `session` (the runtime's).
    static Result<std::shared_ptr<Form>> build(Runtime& runtime, FormHost& host,
                                               db::Session& session, FormDescription desc,
                                               const FormModule* module);
};

}  // namespace merrivan::form
