// The answer of the whole check of MERRIVAN.DB that runs while the main form already shows
// (main_form.h): a damaged table is refused as at the form's opening, with the same words.
#include "merrivan/db/session.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/main_form.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

ContactCheck takeContactCheckAnswer(form::Runtime& runtime) {
    std::optional<Status> answer = runtime.session().wholeCheckAnswer(tables::kContactTableName);
    if (!answer) {
        return ContactCheck::kRunning;
    }
    if (answer->isOk()) {
        return ContactCheck::kSound;
    }
    runtime.errorBox("Table Error", answer->message());
    runtime.failRun(*answer);
    return ContactCheck::kRefused;
}

}  // namespace merrivan::forms
