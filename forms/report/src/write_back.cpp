// Leaving the report browser: every report record marked "Y" is written over the contact record
// whose ThisRecNum is its own, in report order, each once. Only the fields changed in the
// browser are written (what the browser remembered of the record when it was first changed
// tells which), so that another program's changes to the other fields meanwhile stay; where that
// program changed a field changed here too, the user is asked once the transaction is over. A
// marked record the browser did not remember is copied whole, all sixteen fields. One
// transaction for the lot: a program stopped half way leaves MERRIVAN.DB as it was. A marked
// record whose contact record has gone, and one the contact table refuses, are reported after
// the transaction (no box is shown while the tables are held) and the other records are written.
#include <optional>
#include <string>
#include <vector>

#include "browser_parts.h"
#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/report_browser.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

namespace {

// The field names of the report records, in field order (MVREPORT.DB is the contact table's copy).
const std::vector<db::FieldDef>& reportFields() {
    static const std::vector<db::FieldDef> kFields = tables::reportTable().fields;
    return kFields;
}

bool isModRec(const std::string& field) {
    return field == tables::contact::kModRec.name;
}

// One marked record over its contact record, the contact cursor standing on it. With `asMade`,
// only the fields changed here; a conflict is returned instead of written.
Status writeRecord(db::Cursor& contact, const db::Cursor& report,
                   const std::vector<db::Value>* asMade,
                   std::optional<WriteBackConflict>& conflict) {
    if (asMade == nullptr) {
        Status written = contact.copyRecordFrom(report);
        return written ? contact.post() : written;
    }
    const auto& fields = reportFields();
    WriteBackConflict changedHere;
    bool clash = false;
    for (std::size_t i = 0; i < fields.size() && i < asMade->size(); ++i) {
        const std::string& name = fields[i].name;
        auto mine = report.value(name);
        auto stored = contact.value(name);
        if (!mine)
            return mine.status();
        if (!stored)
            return stored.status();
        const db::Value& before = (*asMade)[i];
        if (!isModRec(name) && mine.value() == before)
            continue;  // not changed here
        changedHere.fields.push_back(name);
        changedHere.values.push_back(mine.value());
        // Another program changed it too, to something else.
        if (!isModRec(name) && !(stored.value() == before) && !(stored.value() == mine.value()))
            clash = true;
    }
    if (clash) {
        auto company = contact.text(tables::contact::kCompanyName.name);
        changedHere.company = company ? company.value() : std::string();
        auto number = report.value(tables::contact::kThisRecNum.name);
        changedHere.thisRecNum = number ? number.value() : db::Value();
        conflict = std::move(changedHere);
        return Status::ok();
    }
    for (std::size_t i = 0; i < changedHere.fields.size(); ++i)
        if (Status s = contact.setValue(changedHere.fields[i], changedHere.values[i]); !s)
            return s;
    return contact.post();
}

}  // namespace

WriteBackOutcome writeBackReport(db::Session& session, const ReportRecordsAsMade& asMade) {
    WriteBackOutcome out;
    std::vector<WriteBackProblem>& problems = out.problems;
    // The box names the table, then gives the engine's reason ("... is in use by another
    // program.").
    Result<db::Cursor> openedReport = session.open(tables::kReportTableName);
    if (!openedReport)
        return {{{"Database Error", "Can not open MVREPORT: " + openedReport.status().message()}},
                {}};
    Result<db::Cursor> openedContact = session.open(tables::kContactTableName);
    if (!openedContact)
        return {{{"Database Error", "Can not open MERRIVAN: " + openedContact.status().message()}},
                {}};
    db::Cursor& report = openedReport.value();
    db::Cursor& contact = openedContact.value();
    // Only the marked records are read: the table finds them (in its own order, from the first),
    // so the records nobody changed cost no reading here. With none marked there is nothing to
    // write and no transaction is begun.
    const db::Value marked("Y");
    auto at = report.locateFirstValue(tables::contact::kModRec.name, marked);
    if (!at)
        return {{{"Database Error", at.status().message()}}, {}};
    if (!at.value())
        return out;
    {  // the transaction ends before the caller shows anything
        auto tx = session.transaction();
        if (!tx)
            return {{{"Database Error", tx.status().message()}}, {}};
        bestEffort(contact.edit(), "a refusal comes back from each record written below");
        // Again, now that the tables are held.
        at = report.locateFirstValue(tables::contact::kModRec.name, marked);
        while (at && at.value()) {
            auto number = report.value(tables::contact::kThisRecNum.name);
            auto found =
                number ? contact.locateFirstValue(tables::contact::kThisRecNum.name, number.value())
                       : Result<bool>(number.status());
            Status written = found ? Status::ok() : found.status();
            if (written && !found.value()) {
                problems.push_back({"Database Error", "Can not find this record"});
            } else if (written) {
                auto key = report.text(tables::contact::kThisRecNum.name);
                auto made = key ? asMade.find(key.value()) : asMade.end();
                std::optional<WriteBackConflict> conflict;
                written = writeRecord(contact, report,
                                      made == asMade.end() ? nullptr : &made->second, conflict);
                if (conflict)
                    out.conflicts.push_back(std::move(*conflict));
                if (!written)
                    contact.cancelEdits();
            }
            if (!written)
                problems.push_back(
                    {"Record not saved", written.message(), number ? number.value() : db::Value()});
            at = report.locateNextValue(tables::contact::kModRec.name, marked);
        }
        if (!at)
            problems.push_back({"Database Error", at.status().message()});
        Status done = std::move(contact).close();
        if (done)
            done = std::move(report).close();
        if (done)
            done = tx->commit();
        if (!done) {
            problems.push_back({"Database Error", done.message()});
            out.conflicts.clear();  // nothing was written: there is nothing to write over
        }
    }
    return out;
}

Status overwriteContact(db::Session& session, const WriteBackConflict& conflict) {
    Result<db::Cursor> opened = session.open(tables::kContactTableName);
    if (!opened)
        return opened.status();
    db::Cursor& contact = opened.value();
    auto found = contact.locateFirstValue(tables::contact::kThisRecNum.name, conflict.thisRecNum);
    if (!found)
        return found.status();
    if (!found.value())
        return Status::error(ErrorCode::kNotFound, "Can not find this record");
    if (Status s = contact.edit(); !s)
        return s;
    for (std::size_t i = 0; i < conflict.fields.size(); ++i)
        if (Status s = contact.setValue(conflict.fields[i], conflict.values[i]); !s) {
            contact.cancelEdits();
            return s;
        }
    Status written = contact.post();
    if (!written) {
        contact.cancelEdits();
        return written;
    }
    return std::move(contact).close();
}

}  // namespace merrivan::forms

namespace merrivan::forms::report_browser {

std::vector<RefusedRecord> writeBack(form::Runtime& runtime, const ReportRecordsAsMade& asMade) {
    WriteBackOutcome outcome = writeBackReport(runtime.session(), asMade);
    std::vector<RefusedRecord> refused;
    for (const WriteBackProblem& p : outcome.problems) {
        if (p.thisRecNum.isBlank())
            runtime.errorBox(p.title, p.text);
        else
            refused.push_back({p.thisRecNum, p.text});  // the browser says it, naming the record
    }
    for (const WriteBackConflict& c : outcome.conflicts) {
        const std::string question = "Another program changed the record of " + c.company +
                                     " in MERRIVAN.DB while you were changing it in the report. "
                                     "Write your changes over it?";
        if (runtime.questionBox("Record changed", question) != "Yes")
            continue;
        if (Status s = overwriteContact(runtime.session(), c); !s)
            runtime.errorBox("Record not saved", s.message());
    }
    return refused;
}

}  // namespace merrivan::forms::report_browser
