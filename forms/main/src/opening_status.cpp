// The main form's first word on the status line: the follow-ups due or late, counted by the
// program's counter (main_form.h).
#include <string>

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/main_form.h"

namespace merrivan::forms {

namespace {

std::string followUpsDueText(std::int64_t n) {
    return std::to_string(n) +
           (n == 1 ? " follow-up is due or late" : " follow-ups are due or late");
}

}  // namespace

void sayFollowUpsDueOnOpening(form::ModuleRegistry& modules, FollowUpsDueCounter count) {
    modules.add("MVMAIN").onOwnForm(form::EventKind::kArrive, [count](form::Event& e) {
        form::Runtime& runtime = e.runtime();
        if (!count || !runtime.statusText().empty()) {
            return;
        }
        if (std::optional<Result<std::int64_t>> due = count(runtime.session())) {
            sayFollowUpsDue(runtime, *due);
        }
    });
}

void sayFollowUpsDue(form::Runtime& runtime, const Result<std::int64_t>& due) {
    if (runtime.statusText().empty() && due && due.value() > 0) {
        runtime.setStatus(followUpsDueText(due.value()));
    }
}

}  // namespace merrivan::forms
