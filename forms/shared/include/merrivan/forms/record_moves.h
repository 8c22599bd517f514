#pragma once
// The six movement buttons of the main form and the report browser, over the form's own table:
//   BeginBtn    the first record            EndBtn      the last record
//   Minus1Btn   one back (not at the first) Plus1Btn    one forward (not at the last)
//   Minus10Btn  max(p - 10, 1)              Plus10Btn   min(p + 10, n)
// Each does nothing on an empty table or at its own end of it. The ten-record moves read p and n
// from the form's table cursor TC, attached to the form's record on every press; when the record
// on screen cannot be written (the runtime has said why), they do not move.

#include <optional>

#include "merrivan/db/cursor.h"
#include "merrivan/form/form.h"
#include "merrivan/form/module.h"

namespace merrivan::forms {

// The form-level table cursor of the ten-record moves: none until the first ten-record move
// attaches it to the form's record. Each module that attaches the moves keeps one in its own form
// state and says where (MovesCursorOf).
struct MovesCursor {
    std::optional<db::Cursor> TC;
};
using MovesCursorOf = MovesCursor& (*)(form::Form& form);

// Registers the push handlers of the six buttons on `module`; the ten-record moves use the cursor
// `movesOf` finds in the form's state.
void attachRecordMoves(form::FormModule& module, MovesCursorOf movesOf);

}  // namespace merrivan::forms
