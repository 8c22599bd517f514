#pragma once
// The parts of the report browser's module, each registering its handlers on the module. What
// the browser keeps while it is open is its BrowserState (browser_state.h).

#include "browser_state.h"
#include "merrivan/form/form.h"
#include "merrivan/form/module.h"
#include "merrivan/forms/report_browser.h"

namespace merrivan::forms::report_browser {

void registerFormEvents(form::FormModule& m);  // open, arrive, close, changeValue
void registerMenu(form::FormModule& m);        // the menu handler
void registerKeys(form::FormModule& m);        // the key handler

// Fills the pop-ups and the bar of the form's state and shows the bar.
void buildAndShowMenu(form::Form& form);

// A marked record the contact table refused to take (a key another contact has): its ThisRecNum
// and the table's reason.
struct RefusedRecord {
    db::Value thisRecNum;
    std::string reason;
};

// Writes every record of MVREPORT.DB marked "Y" over its contact record (see report_browser.h);
// the problems are shown and the conflicts asked about once the transaction has ended, except
// the refused records, which are returned for the browser to show (it stays on them).
std::vector<RefusedRecord> writeBack(form::Runtime& runtime, const ReportRecordsAsMade& asMade);

}  // namespace merrivan::forms::report_browser
