// Leaving the report browser: every report record marked "Y" is copied, all sixteen fields, over
// the contact record whose ThisRecNum is its own, in report order, each once. One transaction
// for the lot: a program stopped half way leaves MERRIVAN.DB as it was. A marked record whose
// contact record has gone, and one the contact table refuses, are reported after the
// transaction (no box is shown while the tables are held) and the other records are written.
#include <string>
#include <vector>

#include "browser_parts.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/report_browser.h"

namespace merrivan::forms {

std::vector<WriteBackProblem> writeBackReport(db::Session& session) {
    std::vector<WriteBackProblem> problems;
    {  // the transaction ends before the caller shows anything
        auto tx = session.transaction();
        if (!tx) return {{"Database Error", tx.status().message()}};
        db::Cursor report;
        if (!report.open(session, "MVREPORT")) return {{"Database Error", "Can not open MVREPORT"}};
        db::Cursor contact;
        if (!contact.open(session, "MERRIVAN")) return {{"Database Error", "Can not open MERRIVAN"}};
        bestEffort(contact.edit());  // a refusal comes back from each record written below
        const std::int64_t count = report.recordCount();
        for (std::int64_t N = 1; N <= count; ++N) {
            auto mark = report.text("ModRec");
            if (mark && mark.value() == "Y") {
                auto number = report.value("ThisRecNum");
                auto found = number ? contact.locateFirstValue("ThisRecNum", number.value())
                                    : Result<bool>(number.status());
                Status written = found ? Status::ok() : found.status();
                if (written && !found.value()) {
                    problems.push_back({"Database Error", "Can not find this record"});
                } else if (written) {
                    written = contact.copyRecordFrom(report);
                    if (written)
                        written = contact.post();
                    if (!written)
                        contact.cancelEdits();
                }
                if (!written)
                    problems.push_back({"Record not saved", written.message()});
            }
            if (!report.next())
                break;  // the last record
        }
        Status done = contact.close();
        if (done)
            done = report.close();
        if (done)
            done = tx->commit();
        if (!done)
            problems.push_back({"Database Error", done.message()});
    }
    return problems;
}

}  // namespace merrivan::forms

namespace merrivan::forms::report_browser {

void writeBack(form::Runtime& runtime) {
    for (const WriteBackProblem& p : writeBackReport(runtime.session())) runtime.errorBox(p.title, p.text);
}

}  // namespace merrivan::forms::report_browser
