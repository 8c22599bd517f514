#pragma once
// A report layout: what one NAME.RDL file describes. Every length is in twips
// (1440 to the inch), measured from the top-left corner of the page's printable
// area (for the page header) or of the record band.

#include <string>
#include <vector>

namespace merrivan::report {

struct FontSpec {
    std::string family =
        "Arial";  // the layout's family name; the renderer maps it to an installed font
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
};

enum class Align { kLeft, kCenter, kRight };

enum class PaperSize { kLetter, kLegal, kA4 };
enum class Orientation { kPortrait, kLandscape };

// One thing drawn in a band.
struct Item {
    enum class Kind {
        kText,   // literal text; "{title}", "{date}", "{page}" and "{pages}" are filled in
        kField,  // the value of the named field of the current record
        kRule,   // a horizontal line `height` twips thick
    };
    Kind kind = Kind::kText;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;  // kText: the text; kField: the field name; kRule: unused
    FontSpec font;
    Align align = Align::kLeft;
    int line = 0;  // line of the layout file, for messages
};

struct Band {
    int height = 0;  // twips
    std::vector<Item> items;
};

struct Layout {
    std::string fileName;  // "MVMAIN.RDL", used in messages
    std::string name;      // "MVMAIN"
    std::string title;     // shown where the header says "{title}"
    std::string table;     // the table whose records are printed, e.g. ":PRIV:ANSWER.DB"
    PaperSize paper = PaperSize::kLetter;
    Orientation orientation = Orientation::kPortrait;
    int margin = 720;  // twips on every side
    FontSpec font;     // the default for items that name no font
    Band header;       // printed at the top of every page
    Band record;       // printed once per record, as many as fit below the header
    std::string emptyText =
        "No records were selected.";  // printed below the header when there are none
    int recordLine = 0;               // line of the "record" section, for messages
};

}  // namespace merrivan::report
