// The eight record commands of the tool bar: add, delete after confirmation, and the moves to
// the first record, ten back, one back, one forward, ten forward and the last record.
//
// The moves are guarded at the ends of the table, so a button pressed at its own end does
// nothing. Ten forward lands on min(p + 10, n), ten back on max(p - 10, 1).
#include "main_form_parts.h"
#include "main_form_state.h"

#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms::main_form {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

void addRecord(Form& f) { (void)f.insertRecord(); }

// Nothing is written before the question: No leaves the typing on screen, unwritten; Yes deletes
// the record on screen. With no record at all there is nothing to ask about.
void deleteRecord(Form& f) {
    if (f.isEmpty()) return;
    (void)f.editMode();
    const std::string CHOICE =
        f.runtime().questionBox("Confirm", "Are you sure you want to delete this record?");
    if (CHOICE == "Yes") (void)f.deleteRecord();
}

void beginning(Form& f) {
    if (!f.isEmpty()) (void)f.firstRecord();
}

void end(Form& f) {
    if (!f.isEmpty()) (void)f.lastRecord();
}

void plusOne(Form& f) {
    if (!f.atLast()) (void)f.nextRecord();
}

void minusOne(Form& f) {
    if (!f.atFirst()) (void)f.priorRecord();
}

// Attaching TC writes a changed record first; when the table refuses it the runtime has shown
// why and the form must stay where the user's typing is, so the move does not happen.
bool attachTC(Form& f) { return f.attachCursor(f.local<MainFormState>().TC).isOk(); }

void plusTen(Form& f) {
    if (f.isEmpty() || !attachTC(f)) return;
    db::Cursor& TC = f.local<MainFormState>().TC;
    const std::int64_t p = TC.recNo();
    const std::int64_t n = TC.recordCount();
    if (p + 10 < n) {
        (void)f.moveToRecord(p + 10);
    } else {
        (void)f.lastRecord();
    }
}

void minusTen(Form& f) {
    if (f.isEmpty() || !attachTC(f)) return;
    const std::int64_t p = f.local<MainFormState>().TC.recNo();
    if (p - 10 >= 1) {
        if (!f.moveToRecord(p - 10)) (void)f.firstRecord();
    } else {
        (void)f.firstRecord();
    }
}

struct RecordCommand {
    const char* button;
    void (*run)(Form&);
};

constexpr RecordCommand kRecordCommands[] = {
    {"AddRecBtn", addRecord}, {"MinusRecBtn", deleteRecord}, {"BeginBtn", beginning},
    {"Minus10Btn", minusTen}, {"Minus1Btn", minusOne},       {"Plus1Btn", plusOne},
    {"Plus10Btn", plusTen},   {"EndBtn", end},
};

}  // namespace

void registerRecordCommands(form::FormModule& m) {
    for (const RecordCommand& c : kRecordCommands) {
        m.on(c.button, EventKind::kPushButton, [run = c.run](Event& e) { run(e.form()); });
    }
}

}  // namespace merrivan::forms::main_form
