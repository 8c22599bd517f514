#pragma once
// What a screen reader says of a form's objects, from the form model alone: the name of each
// object, the text object that labels a field or a group of choices drawn without a label of its
// own, and the record counter's "Record 3 of 25".
//
// A field is named by its own label ("Company Name : " → "Company Name"); else by the name its
// module gives (FormModule::describe); else by the text standing just above it or just left of it
// on the same line ("Fields:" above the search dialog's list); else by its table field. A box of
// choices is named by the heading just above it ("Record Type:").

#include <string>
#include <string_view>
#include <vector>

namespace merrivan::form {
class FormObject;
}

namespace merrivan::desktop::accessibility {

// A label as spoken: "&" marks and the trailing " : " or ":" dropped ("Company Name : " →
// "Company Name", "&Range:" → "Range").
std::string spokenLabel(std::string_view label);

// The name a screen reader gives `object` (see above); "" when it has none.
std::string spokenName(const form::FormObject& object);
// The longer description (a button's status text) and the keys that press it; "" when none.
std::string spokenDescription(const form::FormObject& object);
std::string spokenShortcut(const form::FormObject& object);

// The text object that labels `object` (a field or list without a label of its own, a box holding
// choices), or nullptr.
const form::FormObject* labelOf(const form::FormObject& object);
// The objects `text` labels (the inverse of labelOf).
std::vector<const form::FormObject*> labelledBy(const form::FormObject& text);

// A box holding the record number and the record count.
bool isRecordCounter(const form::FormObject& box);
// What the counter reads: "Record 3 of 25".
std::string counterText(const form::FormObject& box);
// A box holding radio buttons or check boxes.
bool isChoiceGroup(const form::FormObject& box);

}  // namespace merrivan::desktop::accessibility
