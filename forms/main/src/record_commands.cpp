// The eight record commands of the tool bar: add, delete after confirmation, and the six moves
// (the first record, ten back, one back, one forward, ten forward and the last record), which
// the report browser shares (forms/shared record_moves.h).
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/record_moves.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

void addRecord(Form& f) {
    alreadyShown(f.insertRecord());
}

// Nothing is written before the question: No leaves the typing on screen, unwritten; Yes deletes
// the record on screen. With no record at all there is nothing to ask about.
void deleteRecord(Form& f) {
    if (f.isEmpty())
        return;
    alreadyShown(f.enterEditMode());
    const std::string CHOICE =
        f.runtime().questionBox("Confirm", "Are you sure you want to delete this record?");
    if (CHOICE == "Yes")
        alreadyShown(f.deleteRecord());
}

struct RecordCommand {
    const char* button;
    void (*run)(Form&);
};

constexpr RecordCommand kRecordCommands[] = {
    {"AddRecBtn", addRecord},
    {"MinusRecBtn", deleteRecord},
};

}  // namespace

void registerRecordCommands(form::FormModule& m) {
    for (const RecordCommand& c : kRecordCommands) {
        m.on(c.button, EventKind::kPushButton, [run = c.run](Event& e) { run(e.form()); });
    }
    // The six moves, shared with the report browser.
    attachRecordMoves(m,
                      [](form::Form& f) -> MovesCursor& { return f.state<MainFormState>().moves; });
}

}  // namespace merrivan::forms::main_form
