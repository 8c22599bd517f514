#pragma once
// Reads the text of a report layout (NAME.RDL). The format, line by line:
//
//   # a comment
//   report MVMAIN                       the layout's name
//   title "Merrivan Contacts"           the text "{title}" stands for
//   table ":PRIV:ANSWER.DB"             the table whose records are printed
//   paper letter portrait               letter | legal | a4, portrait | landscape
//   margin 720                          twips on every side
//   font "Arial" 10                     default font of the items
//   empty "No records were selected."   printed when the table holds no record
//   header 1100                         starts the page header band, its height in twips
//   record 2100                         starts the band printed once per record
//     text  X Y W H "Page {page}" [options]
//     field X Y W H "Company Name" [options]
//     rule  X Y W THICKNESS
//
// Item options: font="Times New Roman"  size=16  bold  italic  align=left|center|right.
// Items belong to the band opened last and must lie inside it.

#include <string>
#include <string_view>

#include "merrivan/report/layout.h"
#include "merrivan/status.h"

namespace merrivan::report {

// Parses `text`. `fileName` names the file in messages ("MVMAIN.RDL, line 4: ...").
// On a syntax error returns kSyntax with the line and what was expected.
Result<Layout> parseLayout(std::string_view text, const std::string& fileName);

// Reads and parses the file at `path`. A missing or unreadable file is kNotFound / kIo.
Result<Layout> loadLayout(const std::string& path);

}  // namespace merrivan::report
