// The thirty report views. A code is base + filter + date: base 1 (addresses), 11 (phone/fax) or
// 21 (all information); filter 0 none, 1 Contacted, 2 Followed Up, 3 Not Contacted, 4 Not
// Followed Up; date 5 with a date range. The range applies to Contact Date in the "Contacted by
// Date" views, to Follow Up Date in the "Followed Up by Date" views, and to Input Date in the
// plain "by Date" views and the "Not ... by Date" views (whose own date must be blank).
#include "merrivan/forms/report_command.h"
#include "merrivan/tables/contact.h"

namespace merrivan::forms {

namespace contact = tables::contact;

namespace {

constexpr const char* kKindTitles[] = {"Addresses", "Phone/Fax", "All"};
constexpr const char* kFilterTitles[] = {"", " Contacted", " Followed Up", " Not Contacted",
                                         " Not Followed Up"};

}  // namespace

ReportView reportView(const ReportRequest& request) {
    ReportView view;
    view.variables = {{"PH", ""},    {"FAX", ""},   {"ADDR", ""},
                      {"CDATE", ""}, {"FDATE", ""}, {"DATE", ""}};
    if (request.which < 1 || request.which > 30)
        return view;

    const int kind = (request.which - 1) / 10;  // 0 addresses, 1 phone/fax, 2 all
    const int rest = (request.which - 1) % 10;
    const bool byDate = rest >= 5;
    const int filter = byDate ? rest - 5 : rest;
    const std::string R = ">=" + request.start + ",<=" + request.end;

    qbe::Variables& v = view.variables;
    if (kind == 0)
        v["ADDR"] = "NOT BLANK";
    if (kind == 1) {
        v["ADDR"] = "BLANK";
        v["PH"] = "BLANK OR NOT BLANK";
        v["FAX"] = "BLANK OR NOT BLANK";
    }
    switch (filter) {
        case 1:
            v["CDATE"] = byDate ? R : "NOT BLANK";
            break;
        case 2:
            v["FDATE"] = byDate ? R : "NOT BLANK";
            break;
        case 3:
            v["CDATE"] = "BLANK";
            break;
        case 4:
            v["FDATE"] = "BLANK";
            break;
        default:
            break;
    }
    if (byDate && filter != 1 && filter != 2)
        v["DATE"] = R;

    if (kind == 2 && filter == 0 && !byDate) {
        view.title = "All Information";
    } else {
        view.title =
            std::string(kKindTitles[kind]) + kFilterTitles[filter] + (byDate ? " by Date" : "");
    }
    return view;
}

std::string sortFieldFor(int sortHow) {
    constexpr contact::Field kFields[] = {contact::kCompanyName,  contact::kTypeOfJob,
                                          contact::kPhoneNumber,  contact::kZip,
                                          contact::kFollowUpDate, contact::kContactDate};
    if (sortHow < 1 || sortHow > 6)
        return std::string(kFields[0].name);
    return std::string(kFields[sortHow - 1].name);
}

}  // namespace merrivan::forms
