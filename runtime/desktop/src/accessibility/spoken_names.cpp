/*
 * Works out the words a screen reader speaks for form objects, using only the form model and no
 * widgets. Names come from an object's own caption, from the form's spoken texts, or from a nearby
 * text found by comparing page rectangles. The same label search serves names and relations, so
 * what is spoken and what is linked agree. Boxes are recognised as record counters or choice
 * groups by their direct children.
 */
#include "src/accessibility/spoken_names.h"

#include <algorithm>
#include <climits>

#include "merrivan/form/form.h"
#include "merrivan/form/module.h"
#include "merrivan/form/object.h"

namespace merrivan::desktop::accessibility {
namespace {

using form::Binding;
using form::FormObject;
using form::ObjectKind;

// How far (twips) a text may stand above, or to the left of, the object it labels.
constexpr int kMaxGapAbove = 120;
// In twips, 1440 to the inch: 150 is 7.5 points, and the 120 allowed above is 6 points.
constexpr int kMaxGapLeft = 150;

bool isText(const FormObject& o) {
    return o.kind() == ObjectKind::kText && o.isVisible();
}

// Lines are cleaned one by one and joined with single spaces, so "Customer" over "name:" gives
// "Customer name". If no line has words, the text's label is used.
std::string textOf(const FormObject& text) {
    std::string joined;
    for (const std::string& line : text.lines()) {
        std::string part = spokenLabel(line);
        if (part.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += part;
    }
    return joined.empty() ? spokenLabel(text.label()) : joined;
}

bool wantsLabel(const FormObject& o) {
    switch (o.kind()) {
        case ObjectKind::kField:
        case ObjectKind::kList:
            // A field with a caption of its own needs no text beside it. A choice group is matched
            // even when it has a caption, so it can still be linked to its label.
            return o.label().empty();
        case ObjectKind::kBox:
            return isChoiceGroup(o);
        default:
            return false;
    }
}

// How far `text` stands from `target` as its label: above it (overlapping columns) or left of it
// (overlapping rows); INT_MAX when it is neither.
int labelGap(const form::Rect& text, const form::Rect& target) {
    // The columns need only overlap. A text at y 100, 200 high, ends at 300; over a target at y
    // 350 the gap is 50, which counts as above.
    bool columns = text.x < target.x + target.width && target.x < text.x + text.width;
    int above = target.y - (text.y + text.height);
    if (columns && above >= 0 && above <= kMaxGapAbove) {
        return above;
    }
    // The rows must share at least half the height of the lower of the two. A text spanning 400 to
    // 600 and a target spanning 380 to 680 share 200, and 200 * 2 >= 200 passes. A negative
    // overlap, for rows that do not meet, fails.
    int overlap =
        std::min(text.y + text.height, target.y + target.height) - std::max(text.y, target.y);
    int left = target.x - (text.x + text.width);
    if (overlap * 2 >= std::min(text.height, target.height) && left >= 0 && left <= kMaxGapLeft) {
        return left;
    }
    return INT_MAX;
}

}  // namespace

std::string spokenLabel(std::string_view label) {
    std::string s;
    for (char c : label) {
        if (c != '&') {
            s += c;
        }
    }
    // Trailing blanks and colons go in any mixture, so "&Total : " becomes "Total". A label made
    // only of these ends up empty, which callers take as having no label.
    while (!s.empty() && (s.back() == ' ' || s.back() == ':' || s.back() == '\t')) {
        s.pop_back();
    }
    std::size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

std::string spokenName(const FormObject& object) {
    // The sources are tried from the most specific to the least, and the table's field name is the
    // last resort. The nearby label is read with textOf and not with spokenName, so the search
    // cannot recurse.
    if (std::string own = spokenLabel(object.label()); !own.empty()) {
        return own;
    }
    if (const form::SpokenText* spoken = object.form().spokenText(object);
        spoken != nullptr && !spoken->name.empty()) {
        return spoken->name;
    }
    if (object.kind() == ObjectKind::kText) {
        return textOf(object);
    }
    if (const FormObject* label = labelOf(object)) {
        return textOf(*label);
    }
    if (object.binding() == Binding::kTableField) {
        return object.fieldName();
    }
    return {};
}

std::string spokenDescription(const FormObject& object) {
    const form::SpokenText* spoken = object.form().spokenText(object);
    return spoken == nullptr ? std::string() : spoken->description;
}

std::string spokenShortcut(const FormObject& object) {
    const form::SpokenText* spoken = object.form().spokenText(object);
    return spoken == nullptr ? std::string() : spoken->shortcut;
}

const FormObject* labelOf(const FormObject& object) {
    if (!wantsLabel(object)) {
        return nullptr;
    }
    form::Rect target = object.pageRect();
    const FormObject* best = nullptr;
    int bestGap = INT_MAX;
    for (const FormObject* o : object.form().allObjects()) {
        if (!isText(*o) || textOf(*o).empty()) {
            continue;
        }
        int gap = labelGap(o->pageRect(), target);
        // Strictly smaller, so the first of two equally near texts wins, and a gap of INT_MAX,
        // meaning no label at all, is never taken.
        if (gap < bestGap) {
            bestGap = gap;
            best = o;
        }
    }
    return best;
}

std::vector<const FormObject*> labelledBy(const FormObject& text) {
    std::vector<const FormObject*> targets;
    if (!isText(text)) {
        return targets;
    }
    for (const FormObject* o : text.form().allObjects()) {
        // Asks labelOf in reverse instead of measuring again, so both directions of the relation
        // match. One text may label several objects, but an object has one label at most.
        if (labelOf(*o) == &text) {
            targets.push_back(o);
        }
    }
    return targets;
}

bool isRecordCounter(const FormObject& box) {
    if (box.kind() != ObjectKind::kBox) {
        return false;
    }
    return std::any_of(box.children().begin(), box.children().end(), [](const auto& child) {
        return child->binding() == Binding::kRecordNumber;
    });
}

std::string counterText(const FormObject& box) {
    std::string text;
    // Children are read in their stored order, label before value: "Record" with 3, then "of" with
    // 25, gives "Record 3 of 25". Children with neither add no stray space.
    for (const auto& child : box.children()) {
        std::string part = spokenLabel(child->label());
        if (!child->value().empty()) {
            part += (part.empty() ? "" : " ") + child->value();
        }
        if (part.empty()) {
            continue;
        }
        text += (text.empty() ? "" : " ") + part;
    }
    return text;
}

bool isChoiceGroup(const FormObject& box) {
    if (box.kind() != ObjectKind::kBox) {
        return false;
    }
    return std::any_of(box.children().begin(), box.children().end(), [](const auto& child) {
        return child->kind() == ObjectKind::kRadio || child->kind() == ObjectKind::kCheckBox;
    });
}

}  // namespace merrivan::desktop::accessibility
