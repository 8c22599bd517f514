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
// why and the form must stay where the user's typing is, so the move does not happen (nullptr).
// The callers have seen that the table opens and is not empty.
db::Cursor* attachTC(Form& f, MovesCursor& moves) {
    Result<db::Cursor> attached = f.attachCursor();
    if (!attached) {
        alreadyShown(attached);  // the refused write's error box
        return nullptr;
    }
    moves.TC = std::move(attached).value();
    return &*moves.TC;
}

void plusTen(Form& f, MovesCursor& moves) {
    db::Cursor* TC = f.isEmpty() ? nullptr : attachTC(f, moves);
    if (!TC)
        return;
    const std::int64_t p = TC->recNo();
    const std::int64_t n = TC->recordCount();
    if (p + 10 < n) {
        alreadyShown(f.moveToRecord(p + 10));
    } else {
        alreadyShown(f.lastRecord());
    }
}

void minusTen(Form& f, MovesCursor& moves) {
    db::Cursor* TC = f.isEmpty() ? nullptr : attachTC(f, moves);
    if (!TC)
        return;
    const std::int64_t p = TC->recNo();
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

struct TenMove {
    const char* button;
    void (*run)(Form&, MovesCursor&);
};

constexpr Move kMoves[] = {
    {"BeginBtn", beginning},
    {"Minus1Btn", minusOne},
    {"Plus1Btn", plusOne},
    {"EndBtn", end},
};
constexpr TenMove kTenMoves[] = {
    {"Minus10Btn", minusTen},
    {"Plus10Btn", plusTen},
};

}  // namespace

void attachRecordMoves(form::FormModule& module, MovesCursorOf movesOf) {
    for (const Move& m : kMoves) {
        module.on(m.button, EventKind::kPushButton, [run = m.run](Event& e) { run(e.form()); });
    }
    for (const TenMove& m : kTenMoves) {
        module.on(m.button, EventKind::kPushButton,
                  [run = m.run, movesOf](Event& e) { run(e.form(), movesOf(e.form())); });
    }
}

}  // namespace merrivan::forms
