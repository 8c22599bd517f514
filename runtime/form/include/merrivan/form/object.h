#pragma once
// One object of an open form: its properties as described in the FDL, and its live state
// (value, visibility, focus, variables). A renderer reads everything here; handlers read and
// change the live state. Objects are owned by their Form and live as long as it does.
//
// Values are display text: "" is blank, dates "3/1/1993", numbers "2.5", and "True"/"False" for
// radio-style buttons and check boxes. A bound object shows the field of the form's current
// record; while the user types, value() is the text being typed (committed on leaving the field,
// on posting, or on leaving the record).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merrivan/form/fdl.h"
#include "merrivan/form/variables.h"
#include "merrivan/status.h"

namespace merrivan::form {

class Form;

class FormObject {
  public:
    FormObject(const FormObject&) = delete;
    FormObject& operator=(const FormObject&) = delete;
    ~FormObject();

    // --- identity and containment ------------------------------------------------------------
    ObjectKind kind() const { return desc_.kind; }
    const std::string& name() const { return desc_.name; }  // "" for an anonymous object
    Form& form() const { return *form_; }
    FormObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<FormObject>>& children() const { return children_; }
    // The first object named `name` (any case) inside this one, depth first in object order;
    // nullptr when there is none.
    FormObject* find(std::string_view name) const;

    // --- what the FDL says (never changes)
    // ---------------------------------------------------------
    const ObjectDescription& description() const { return desc_; }
    const Rect& rect() const { return desc_.at; }  // twips, relative to the parent
    Rect pageRect() const;                         // twips, relative to the page
    const std::string& label() const { return desc_.label; }
    const std::vector<std::string>& lines() const { return desc_.lines; }
    const Font& font() const { return desc_.font; }
    const Font& dataFont() const { return desc_.dataFont; }
    const std::optional<Rgb>& colour() const { return desc_.colour; }
    const Rgb& textColour() const { return desc_.textColour; }
    const Rgb& editColour() const { return desc_.editColour; }
    FrameStyle frame() const { return desc_.frame; }
    const std::optional<Rgb>& frameColour() const { return desc_.frameColour; }
    Align align() const { return desc_.align; }
    const std::vector<std::string>& items() const { return desc_.items; }
    const Picture* picture() const { return desc_.picture ? &*desc_.picture : nullptr; }
    Binding binding() const { return desc_.binding; }
    const std::string& fieldName() const { return desc_.field; }
    bool isTabStop() const { return desc_.tabStop; }

    // The value's type and the most characters a text value takes (0 = no limit); for a bound
    // object taken from the table field unless the FDL states a type.
    ValueType valueType() const { return type_; }
    int textLength() const { return textLength_; }

    // --- live state ------------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    // Visible, and so is every container up to the page.
    bool isShown() const;

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    bool hasFocus() const;
    int caret() const { return caret_; }  // character index in value() while focused
    // The other end of the selected text (from it to the caret); equal to caret() when nothing
    // is selected. Entering a field by keyboard selects its whole text, caret at the start.
    int selectionAnchor() const;

    // The display text (see above).
    const std::string& value() const { return value_; }
    // Sets the value as a handler does: no changeValue event. A bound object writes the form's
    // current record (needs a record; the record becomes "Locked"); the text must suit the type
    // (kInvalidValue naming the object otherwise, nothing changed). Radio buttons and check boxes
    // take "True"/"False" (any case).
    Status setValue(std::string_view text);
    // For radio-style buttons and check boxes: value() is "True".
    bool isOn() const;
    Status setOn(bool on) { return setValue(on ? "True" : "False"); }

    // The object's own variables (`BTNISDOWN`).
    Variables& vars() { return vars_; }
    const Variables& vars() const { return vars_; }

    // Presses the object as a click would: its pushButton event runs (pre-filter pass, its
    // handler, the default toggle of a radio button or check box). Same as Form::pressButton.
    Status press();

  private:
    friend class FormInternals;  // the runtime's own access (src/form_internals.h)
    FormObject(Form& form, FormObject* parent, ObjectDescription desc);

    Form* form_;
    FormObject* parent_;
    ObjectDescription desc_;  // children moved out into children_
    std::vector<std::unique_ptr<FormObject>> children_;
    ValueType type_ = ValueType::kText;
    int textLength_ = 0;
    bool visible_ = true;
    bool readOnly_ = false;
    std::string value_;
    std::string committed_;    // an unbound object's committed value
    bool editing_ = false;     // value_ holds typing not yet committed
    bool committing_ = false;  // its changeValue is running
    int caret_ = 0;
    int anchor_ = -1;  // -1: nothing selected
    // What the field held before each of its changes since the focus came (Ctrl+Z); a run of
    // typed characters is one change.
    std::vector<std::pair<std::string, int>> undo_;
    bool typingRun_ = false;
    Variables vars_;
};

}  // namespace merrivan::form
