#include "merrivan/tables/numbering.h"

#include "merrivan/db/cursor.h"
#include "merrivan/db/transaction.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/tables.h"

namespace merrivan::tables {

namespace {

constexpr std::int64_t kProgressEvery = 512;

}  // namespace

Status ContactNumbering::run(db::Session& session, const Progress& progress) {
    skipped_ = false;
    auto before = session.mark(kContactTableName);
    if (!before)
        return before.status();
    if (numbered_ && *numbered_ == before.value()) {
        skipped_ = true;
        return Status::ok();
    }
    numbered_.reset();

    auto tx = session.transaction();
    if (!tx)
        return tx.status();
    auto opened = session.open(kContactTableName);
    if (!opened)
        return opened.status();
    db::Cursor& TC = opened.value();
    if (Status s = TC.edit(); !s)
        return s;
    const std::int64_t total = TC.recordCount();
    // The walk as the cursor steps: at the last record next() no longer advances, the record
    // number stays and N passes it. Writing the value a field already holds writes nothing, so
    // only the records whose number or mark changes are written.
    const db::Value mark("N");
    for (std::int64_t N = 1; N <= TC.recNo(); ++N) {
        if (Status s = TC.setValue(contact::kThisRecNum.name, db::Value(static_cast<double>(N)));
            !s)
            return s;
        if (Status s = TC.setValue(contact::kModRec.name, mark); !s)
            return s;
        if (progress && N % kProgressEvery == 0)
            progress(N, total);
        if (Status moved = TC.next(); !moved) {
            if (moved.code() != ErrorCode::kNotFound)
                return moved;  // a refused post, say
            break;             // the last record
        }
    }
    if (Status s = std::move(TC).close(); !s)
        return s;
    if (Status s = tx->commit(); !s)
        return s;

    auto after = session.mark(kContactTableName);
    if (after)
        numbered_ = after.value();
    return Status::ok();
}

}  // namespace merrivan::tables
