// Filling MVREPORT.DB: the numbering walk, the view's query and the sort as one transaction.
#include <string>

#include "merrivan/db/transaction.h"
#include "merrivan/forms/report_command.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/report_query.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

namespace contact = tables::contact;

Result<std::int64_t> ReportProduction::produce(db::Session& session, const ReportRequest& request,
                                               const Progress& progress) {
    reused_ = false;
    auto tx = session.transaction();
    if (!tx)
        return tx.status();

    Status numbered = numbering_.run(session, [&](std::int64_t done, std::int64_t total) {
        if (progress)
            progress("Numbering contact records: " + std::to_string(done) + " of " +
                     std::to_string(total));
    });
    if (!numbered)
        return numbered;

    // The answer of the last report stands when it was for the same view and neither table has
    // changed since: the contact records are numbered as they were then, and the report
    // records are still the ones that answer was made of.
    if (last_ && numbering_.lastRunSkipped() && last_->request == request) {
        auto contacts = session.mark(tables::kContactTableName);
        auto report = session.mark(tables::kReportTableName);
        if (contacts && report && contacts.value() == last_->contacts &&
            report.value() == last_->report) {
            if (Status s = tx->commit(); !s)
                return s;  // (a rollback would make every mark new)
            reused_ = true;
            return last_->rows;
        }
    }
    last_.reset();

    const ReportView view = reportView(request);
    if (progress)
        progress("Selecting the report records...");
    auto rows = qbe::run(session, tables::kReportQuery, view.variables, tables::kReportTableName);
    if (!rows)
        return rows.status();
    if (progress)
        progress("Sorting the report records...");
    if (Status s =
            session.sort(tables::kReportTableName,
                         {sortFieldFor(request.sortHow), std::string(contact::kCompanyName.name)});
        !s)
        return s;
    // Leaving the browser looks for the records marked changed (ModRec "Y") through this index,
    // so that Return reads only those, however long the report.
    if (Status s = session.createIndex(tables::kReportTableName, contact::kModRec.name); !s)
        return s;
    if (Status s = tx->commit(); !s)
        return s;

    auto contacts = session.mark(tables::kContactTableName);
    auto report = session.mark(tables::kReportTableName);
    if (contacts && report)
        last_ = Answer{request, contacts.value(), report.value(), rows.value()};
    return rows.value();
}

}  // namespace merrivan::forms
