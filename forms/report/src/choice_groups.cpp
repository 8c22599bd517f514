// The three groups of two-state buttons of the report dialog. Each button toggles itself when
// pressed (the runtime's default for a radio-style button); these handlers make the groups act
// as groups:
//   Record Type  exactly one of three: pressing the one that is on leaves it on; pressing
//                another turns the other two off.
//   Sort By      exactly one of six, the same way.
//   Variables    two pairs (Contacted / Not Contacted, Followed Up / Not Followed Up), at most
//                one of each pair on: turning one on turns its partner off; pressing one that
//                is on turns it off.
#include "report_dialog_parts.h"

#include <span>
#include <string_view>

#include "merrivan/form/event.h"
#include "merrivan/form/form.h"
#include "merrivan/form/object.h"
#include "merrivan/form/runtime.h"

namespace merrivan::forms::report_dialog {

using form::Event;
using form::EventKind;

namespace {

constexpr std::string_view kRecordType[] = {"AllButton", "AddrButton", "PhNumButton"};
constexpr std::string_view kSortBy[] = {"CompanyButton", "TypeofJobButton", "PhoneButton",
                                        "ZipButton",     "FollowUpButton",  "ContactButton"};

struct Pair {
    std::string_view button;
    std::string_view partner;
};
constexpr Pair kVariables[] = {
    {"ContactedButton", "NotContactedButton"},
    {"NotContactedButton", "ContactedButton"},
    {"FollowedUpButton", "NotFollowedUpButton"},
    {"NotFollowedUpButton", "FollowedUpButton"},
};

void setOff(form::Form& f, std::string_view name) {
    if (form::FormObject* o = f.object(name))
        f.runtime().showIfFailed(o->setOn(false));
}

// One of `group` is always on: the pressed button stays on, the others go off.
void attachOneOf(form::FormModule& m, std::span<const std::string_view> group) {
    for (std::string_view button : group) {
        m.on(button, EventKind::kPushButton, [group, button](Event& e) {
            if (e.target()->isOn())
                e.disableDefault();  // no toggle: it stays on
            for (std::string_view other : group)
                if (other != button)
                    setOff(e.form(), other);
        });
    }
}

}  // namespace

void registerChoiceGroups(form::FormModule& m) {
    attachOneOf(m, kRecordType);
    attachOneOf(m, kSortBy);
    for (const Pair& p : kVariables) {
        m.on(p.button, EventKind::kPushButton, [partner = p.partner](Event& e) {
            if (!e.target()->isOn())
                setOff(e.form(), partner);  // its own toggle turns it on
        });
    }
    // The first choices of a fresh opening.
    for (std::string_view on : {"AllButton", "CompanyButton"}) {
        m.on(on, EventKind::kOpen,
             [](Event& e) { e.runtime().showIfFailed(e.target()->setOn(true)); });
    }
}

}  // namespace merrivan::forms::report_dialog
