#include "merrivan/forms/record_moves.h"

#include "merrivan/form/event.h"

namespace merrivan::forms {

using form::Event;
using form::EventKind;
using form::Form;

namespace {

void beginning(Form& f) {
    if (!f.isEmpty())
        alreadyShown(f.firstRecord());
}

void end(Form& f) {
    if (!f.isEmpty())
        alreadyShown(f.lastRecord());
}

void plusOne(Form& f) {
    if (!f.atLast())
        alreadyShown(f.nextRecord());
}

void minusOne(Form& f) {
    if (!f.atFirst())
        alreadyShown(f.priorRecord());
}

// Attaching TC writes a changed record first; when the table refuses it the runtime has shown
// why and the form must stay where the user's typing is, so the move does not happen.
bool attachTC(Form& f) {
    return f.attachCursor(f.local<MovesCursor>().TC).isOk();
}

void plusTen(Form& f) {
    if (f.isEmpty() || !attachTC(f))
        return;
    db::Cursor& TC = f.local<MovesCursor>().TC;
    const std::int64_t p = TC.recNo();
    const std::int64_t n = TC.recordCount();
    if (p + 10 < n) {
        alreadyShown(f.moveToRecord(p + 10));
    } else {
        alreadyShown(f.lastRecord());
    }
}

void minusTen(Form& f) {
    if (f.isEmpty() || !attachTC(f))
        return;
    const std::int64_t p = f.local<MovesCursor>().TC.recNo();
    if (p - 10 >= 1) {
        if (!f.moveToRecord(p - 10))
            alreadyShown(f.firstRecord());
    } else {
        alreadyShown(f.firstRecord());
    }
}

struct Move {
    const char* button;
    void (*run)(Form&);
};

constexpr Move kMoves[] = {
    {"BeginBtn", beginning}, {"Minus10Btn", minusTen}, {"Minus1Btn", minusOne},
    {"Plus1Btn", plusOne},   {"Plus10Btn", plusTen},   {"EndBtn", end},
};

}  // namespace

void attachRecordMoves(form::FormModule& module) {
    for (const Move& m : kMoves) {
        module.on(m.button, EventKind::kPushButton, [run = m.run](Event& e) { run(e.form()); });
    }
}

}  // namespace merrivan::forms
