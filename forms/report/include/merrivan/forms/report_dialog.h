#pragma once
// The report dialog SUMUPBOX ("Choose Report Type"): which report view to produce.
//
// The Report command of the main form opens it by its name (kReportDialogForm) and waits. Each
// opening puts a fresh blank record in front of the records of SUMUPBOX.DB (the table is created
// when it is missing); the choices start at All Information and Company, without dates. OK reduces
// the choices to the report code Which (1 to 30) and the sort code SortHow (1 to 6), writes them
// and the two dates into that first record and returns 1; Cancel returns 0 and writes nothing. The
// caller closes the dialog and reads the first record.
//
// Enter presses OK, Esc Cancel and F1 Help at once; the first mouse press on OK or Cancel is
// swallowed until the dialog has seen a click, the pointer on Help, or the focus leaving All
// Information (so a stray click that opened the dialog cannot also answer it).

#include <string_view>

#include "merrivan/form/module.h"

namespace merrivan::forms {

// The form's name, under which it is opened (SUMUPBOX.FDL) and its module registered.
inline constexpr std::string_view kReportDialogForm = "SUMUPBOX";

// Registers the handlers under the module name kReportDialogForm.
void registerReportDialog(form::ModuleRegistry& modules);

// The choices of the dialog, as its buttons stand.
enum class RecordType { kAllInformation, kAddresses, kPhoneFax };
struct ReportChoices {
    RecordType recordType = RecordType::kAllInformation;
    bool contacted = false;
    bool notContacted = false;
    bool followedUp = false;
    bool notFollowedUp = false;
    bool hasStartDate = false;
};

// The report code: base (Addresses 1, Phone/Fax 11, All Information 21) + filter (Contacted 1,
// Followed Up 2, Not Contacted 3, Not Followed Up 4, a follow-up choice winning over a contact
// choice) + 5 when a start date was given.
int reportCode(const ReportChoices& choices);

}  // namespace merrivan::forms
