/*
 * Folds the record type, filters and start date into one report code from 1 to 30, ten codes per
 * type.
 */
#include "merrivan/forms/report_dialog.h"

namespace merrivan::forms {

int reportCode(const ReportChoices& c) {
    int base = 21;
    if (c.recordType == RecordType::kAddresses)
        base = 1;
    else if (c.recordType == RecordType::kPhoneFax)
        base = 11;

    int which = base;
    if (c.contacted)
        which = base + 1;
    else if (c.notContacted)
        which = base + 3;
    if (c.followedUp)
        which = base + 2;  // the follow-up filter wins over the contact filter
    else if (c.notFollowedUp)
        which = base + 4;

    // Filter offsets stop at 4, so adding 5 cannot collide: kPhoneFax with notContacted and a
    // start date gives 11 + 3 + 5 = 19.
    if (c.hasStartDate)
        which += 5;
    return which;
}

}  // namespace merrivan::forms
