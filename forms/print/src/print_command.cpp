// The print command (see print_command.h): the dialog, the selection into the answer table, the
// numbering walk, and the report printed by name.
#include "merrivan/forms/print_command.h"

#include <array>
#include <cstdint>
#include <optional>

#include "merrivan/db/cursor.h"
#include "merrivan/db/session.h"
#include "merrivan/db/transaction.h"
#include "merrivan/form/event.h"
#include "merrivan/form/runtime.h"
#include "merrivan/forms/print_dialog.h"
#include "merrivan/qbe/query.h"
#include "merrivan/tables/checked_query.h"
#include "merrivan/tables/contact.h"
#include "merrivan/tables/numbering.h"
#include "merrivan/tables/print_choices.h"
#include "merrivan/tables/report_request.h"
#include "merrivan/tables/tables.h"

namespace merrivan::forms {

namespace contact = tables::contact;

using form::Event;
using form::EventKind;
using form::Form;

namespace {

// The printed fields, in the answer table's order (ModRec is not printed).
constexpr std::array<contact::Field, 15> kPrintedFields = {
    contact::kCompanyName,  contact::kPhoneNumber,  contact::kFaxNumber,   contact::kTypeOfJob,
    contact::kAddressLine1, contact::kAddressLine2, contact::kCity,        contact::kState,
    contact::kZip,          contact::kContactName,  contact::kContactDate, contact::kFollowUpDate,
    contact::kResponse,     contact::kInputDate,    contact::kThisRecNum};

// A ThisRecNum condition no record meets: the answer gets the selections' structure and no
// record, and the current record is then added to it.
constexpr std::string_view kNoRecord = "BLANK, NOT BLANK";

constexpr std::string_view kAnswer = tables::kAnswerTableName;

constexpr std::string_view kRangeNeedsBothEnds =
    "Can not print records: a range needs both a From and a To record number.";

using tables::PrintChoices;

// True when the table holds no record: a blank new record on screen (a new table's) is never
// written, so it is nothing to print. An error when the table does not open.
Result<bool> nothingStored(db::Session& session, std::string_view table) {
    Result<db::Cursor> TC = session.open(table);
    if (!TC)
        return TC.status();
    return TC->isEmpty();
}

// Which of SUMUPBOX.DB's first record: the kind of report the report browser shows; an error
// when the table does not open.
Result<long long> readReportKind(db::Session& session) {
    Result<tables::ReportRequest> request = tables::readReportRequest(session);
    if (!request)
        return request.status();
    return request->which;
}

// Exactly the record on screen: an answer of the selections' structure holding a copy of it. A
// blank new record on screen (after Add Record) is printed as the blank record it is, and the
// form stays on it: attaching a cursor would leave it, which drops it, and copy the record after.
Status selectCurrentRecord(Form& form, std::string_view table) {
    db::Session& session = form.runtime().session();
    if (Status s = form.postRecord(); !s)  // the typing on screen belongs to what is printed
        return s;
    const bool blankNew = form.isBlankNewRecord();
    auto tx = session.transaction();
    if (!tx)
        return tx.status();
    auto rows = qbe::run(session, selectionQuery(table, kNoRecord), {}, kAnswer);
    if (!rows)
        return rows.status();
    std::optional<db::Cursor> current;  // none for a blank new record
    if (!blankNew) {
        Result<db::Cursor> attached = form.attachCursor();
        if (!attached)
            return attached.status();
        current = std::move(attached).value();
    }
    Result<db::Cursor> opened = session.open(kAnswer);
    if (!opened)
        return opened.status();
    db::Cursor& AT = opened.value();
    if (Status s = AT.edit(); !s)
        return s;
    if (Status s = AT.insertRecord(); !s)
        return s;
    if (current) {
        if (Status s = AT.copyRecordFrom(*current); !s)
            return s;
    }
    if (Status s = std::move(AT).close(); !s)
        return s;
    return tx->commit();  // `current` only read the record: it closes with nothing to write
}

std::string numberText(const db::Value& v) {
    return db::formatFieldText(v);
}

// The selection of `choices` (Type 1, 2 or 3; a range with both ends) into the answer table.
Status select(Form& form, const PrintSettings& settings, const PrintChoices& choices) {
    db::Session& session = form.runtime().session();
    if (choices.type == "1")
        return qbe::run(session, selectionQuery(settings.table, ""), {}, kAnswer).status();
    if (choices.type == "2") {
        if (settings.numberBeforeRange) {
            tables::ContactNumbering numbering;
            if (Status s = numbering.run(session); !s)
                return s;
        }
        qbe::Variables vars{{"FR", numberText(choices.from)}, {"T", numberText(choices.to)}};
        return qbe::run(session, selectionQuery(settings.table, ">=~FR,<=~T"), vars, kAnswer)
            .status();
    }
    return selectCurrentRecord(form, settings.table);
}

// The report to print, or nullopt when there is none for this view; an error when the list
// report goes by the report's kind and that could not be read.
Result<std::optional<std::string>> chooseReport(const PrintSettings& settings,
                                                const PrintChoices& choices,
                                                const Result<long long>& which) {
    if (!choices.list)
        return std::optional<std::string>("MVMAIN");
    if (settings.listReport == ListReport::kContactList)
        return std::optional<std::string>("MVMNLST");
    if (!which)
        return which.status();
    return listReportForKind(which.value());
}

// Nothing is printed: the reason on the status line, and the box that says so.
void cannotPrint(form::Runtime& runtime, const Status& why) {
    runtime.setStatus(why.message());
    runtime.errorBox("Print Error", "Can not print records");
}

}  // namespace

std::optional<std::string> listReportForKind(long long which) {
    if (which >= 1 && which <= 10)
        return "MVADRLST";
    if (which >= 11 && which <= 20)
        return "MVPHNLST";
    if (which >= 21 && which <= 30)
        return "MVMNLST";
    return std::nullopt;
}

std::string selectionQuery(std::string_view table, std::string_view thisRecNumCondition) {
    std::vector<tables::CheckedField> fields;
    for (const contact::Field& field : kPrintedFields)
        fields.push_back({field, field.position == contact::kThisRecNum.position
                                     ? thisRecNumCondition
                                     : std::string_view()});
    return tables::checkedQuery(table, fields);
}

void runPrintCommand(Form& form, const PrintSettings& settings) {
    form::Runtime& runtime = form.runtime();
    const Result<long long> WHICH = settings.listReport == ListReport::kByReportKind
                                        ? readReportKind(runtime.session())
                                        : Result<long long>(0);

    if (form.recordCount() == 0) {
        runtime.messageBox("Print error", "No records to print");
        return;
    }
    // What is printed is what is on screen: a pending edit is written first (and numbered with
    // the others). A record the table refuses has been shown with its reason; it stays on screen.
    if (Status s = form.isRecordLocked() ? form.postRecord() : Status::ok(); !s)
        return alreadyShown(s);
    const Result<bool> empty = nothingStored(runtime.session(), settings.table);
    if (!empty) {
        cannotPrint(runtime, empty.status());
        return;
    }
    if (empty.value()) {
        runtime.messageBox("Print error", "No records to print");
        return;
    }

    auto PRINT = runtime.openForm(kPrintDialogForm);
    if (!PRINT)
        return;  // the runtime has said why
    auto N = PRINT.value()->wait();
    alreadyShown(PRINT.value()->close());
    if (!N || N->asInteger() != 1)
        return;

    const Result<PrintChoices> read = tables::readPrintChoices(runtime.session());
    if (!read) {
        cannotPrint(runtime, read.status());
        return;
    }
    const PrintChoices& choices = read.value();
    if (choices.type != "1" && choices.type != "2" && choices.type != "3")
        return;
    if (choices.type == "2" && (choices.from.isBlank() || choices.to.isBlank())) {
        runtime.errorBox("Print Error", std::string(kRangeNeedsBothEnds));
        return;
    }
    runtime.setStatus("Selecting the records to print...");
    if (Status s = select(form, settings, choices); !s) {
        cannotPrint(runtime, s);  // the answer table may still hold an earlier selection
        return;
    }
    const Result<std::optional<std::string>> chosen = chooseReport(settings, choices, WHICH);
    if (!chosen) {
        cannotPrint(runtime, chosen.status());
        return;
    }
    const std::optional<std::string>& report = chosen.value();
    if (!report) {
        runtime.setStatus("");
        return;
    }
    runtime.setStatus("Printing " + *report + "...");
    if (!runtime.printReport(*report))
        runtime.errorBox("Print Error", "Can not print records");
}

void attachPrintCommand(form::FormModule& module, const PrintSettings& settings) {
    module.on("PrintBtn", EventKind::kPushButton,
              [settings](Event& e) { runPrintCommand(e.form(), settings); });
}

}  // namespace merrivan::forms
