// A word before a repeat employer: once a new record is written, the status line says how many
// other records name the same employer (tables/company_names.h). It warns; the record is written
// all the same.
#include <string>

#include "main_form_parts.h"
#include "merrivan/db/cursor.h"
#include "merrivan/form/runtime.h"
#include "merrivan/tables/company_names.h"
#include "merrivan/tables/contact.h"

namespace merrivan::forms::main_form {

namespace contact = tables::contact;

namespace {

std::string otherContactsText(std::int64_t others, const std::string& company) {
    return "You have " + std::to_string(others) +
           (others == 1 ? " other contact" : " other contacts") + " at " + company;
}

}  // namespace

void registerRepeatEmployerWord(form::FormModule& m) {
    m.onNewRecordWritten([](form::Form& form, const db::Cursor& written) {
        Result<std::string> company = written.text(contact::kCompanyName.name);
        if (!company) {
            return;
        }
        form::Runtime& runtime = form.runtime();
        Result<std::int64_t> same =
            tables::countContactsAtCompany(runtime.session(), company.value());
        // The count includes the record just written.
        if (same && same.value() > 1) {
            runtime.setStatus(otherContactsText(same.value() - 1, company.value()));
        }
    });
}

}  // namespace merrivan::forms::main_form
