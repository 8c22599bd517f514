#pragma once
// The form description: what an FDL file says about one form module, before the runtime
// builds a live form from it. The text format is described in docs/architecture/fdl.md.
//
// parseFdl() never throws and never reads files: the caller passes the text and the file
// name used in messages. On any fault the whole description is refused with one message
// "FILE:LINE: what was expected".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/status.h"

namespace merrivan::form {

// Twips, relative to the containing object (the page, a box, a picture button, a record).
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class ObjectKind {
    kPage,
    kBox,
    kText,
    kField,
    kList,    // drop-down list field
    kHidden,  // a field that is never drawn
    kRadio,   // radio-style two-state button
    kCheckBox,
    kButton,         // plain push button with an icon and/or a label
    kPictureButton,  // frameless box holding the faces btnDown and btnUp
    kBitmap,
    kRecords,  // multi-record object showing one record
};

// The FDL keyword of a kind ("picturebutton"), for messages and writers.
std::string_view kindKeyword(ObjectKind kind);

enum class FrameStyle { kNone, kLine, kInset, kRaised };
enum class Align { kLeft, kCentre, kRight };

// The type of a field's value. kLogical is the type of radio buttons and check boxes.
enum class ValueType { kText, kDate, kNumber, kLongInt, kSmallInt, kLogical };

enum class Binding {
    kNone,          // an unbound object: its value lives in the form only
    kTableField,    // bound to the field named by ObjectDescription::field
    kRecordNumber,  // the form's current record number, from 1 (0 when the table is empty)
    kRecordCount,   // the number of records of the form's table
};

struct Font {
    std::string family = "Arial";
    int points = 10;
    bool bold = false;
    bool italic = false;
    int underlinedLetter = 0;  // 1-based position of the underlined letter; 0 = none
    friend bool operator==(const Font&, const Font&) = default;
};

// A 16-colour picture kept as the quoted lines of an XPM image.
struct Picture {
    int width = 0;   // pixels
    int height = 0;  // pixels
    int colours = 0;
    std::vector<std::string> lines;  // header, colour lines, pixel rows — without quotes

    // The complete XPM text ("/* XPM */ static const char *NAME[] = { ... };"), which Qt's
    // image reader accepts. `name` must be a C identifier; "picture" is used when empty.
    std::string xpm(std::string_view name = {}) const;
};

struct ObjectDescription {
    ObjectKind kind = ObjectKind::kBox;
    std::string name;  // empty for an anonymous object
    int line = 0;      // where the object's block starts in the file
    Rect at;
    bool visible = true;
    std::optional<Rgb> colour;  // background; nullopt = transparent
    Rgb textColour;
    FrameStyle frame = FrameStyle::kNone;
    std::optional<Rgb> frameColour;
    Font font;
    Align align = Align::kLeft;
    std::string label;  // field/list label, radio/check box/button caption, a picture button's
                        // caption as its faces show it (not drawn: a screen reader's name)
    std::vector<std::string> lines;  // text objects: one entry per line
    int labelWidth = -1;             // twips; -1 = measured by the renderer
    Binding binding = Binding::kNone;
    std::string field;  // table field name for Binding::kTableField
    ValueType type = ValueType::kText;
    bool typeStated = false;  // false: take type and length from the bound field
    int textLength = 0;       // characters a text field accepts; 0 = no limit
    bool readOnly = false;
    Rgb editColour{255, 255, 255};
    Font dataFont;
    std::vector<std::string> items;  // drop-down list entries
    std::string value;     // initial value of an unbound object ("True"/"False" for logicals)
    bool tabStop = false;  // resolved: the kind's default unless `tabstop` says otherwise
    std::optional<Picture> picture;  // bitmaps and buttons
    std::vector<ObjectDescription> children;
};

struct FormDescription {
    std::string fileName;  // as passed to parseFdl, used in messages
    std::string module;    // the name the form is opened by, as written
    std::string name;      // the form object's name
    std::optional<std::string> title;
    Rect window;
    std::string table;  // data model table, "" = none
    std::vector<std::string> tabOrder;
    std::string focus;
    bool dialog = false;  // a modal dialog (the desktop tells screen readers so)
    ObjectDescription page;
};

// Parses one FDL text. `fileName` is only used in messages ("MVMAIN.FDL:12: ...").
// Errors: ErrorCode::kSyntax with "FILE:LINE: message".
Result<FormDescription> parseFdl(std::string_view text, std::string_view fileName);

}  // namespace merrivan::form
