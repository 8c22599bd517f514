#pragma once
// The copy of the product's files into the target directory.

#include <cstddef>
#include <string>
#include <string_view>

#include "merrivan/dos/machine.h"

namespace merrivan::installer {

// The files the installer copies, in copy order: 30 slots of 15 characters, each a
// NUL-terminated name; the list ends at the slot holding a single space. A file added to the
// product, or renamed, must change here too.
inline constexpr int kInstallFileSlots = 30;
inline constexpr int kInstallFileSlotSize = 15;
inline constexpr char kEndOfFileList[] = " ";
// clang-format off
inline constexpr char install_files[kInstallFileSlots][kInstallFileSlotSize] = {
    "MERRIVAN.FDL",  //  1 startup form
    "MVABOUT.FDL",   //  2 about box
    "MVMAIN.FDL",    //  3 main form
    "MVREPORT.FDL",  //  4 report browser
    "PAPERBOX.FDL",  //  5 print dialog
    "SUMUPBOX.FDL",  //  6 report dialog
    "SEEKBOX.FDL",   //  7 search dialog
    "MERRIVAN.HLP",  //  8 help file
    "MVADRLST.RDL",  //  9 address-list report
    "MVMAIN.RDL",    // 10 full-record report
    "MVMNLST.RDL",   // 11 main list report
    "MVPHNLST.RDL",  // 12 phone and fax list report
    "READ.ME",       // 13 the read-me file
    " ",             // end of the list
};
// clang-format on

// The copy buffer, taken from the far heap once, before the first file.
inline constexpr std::size_t kCopyBufferSize = 65'530;

// Directory and name joined with a backslash, unless the directory already ends with one:
// "A:\" + "READ.ME" is "A:\READ.ME", "C:\MV" + "READ.ME" is "C:\MV\READ.ME".
std::string join_path(std::string_view directory, std::string_view name);

// Copies every listed file from source to target, showing "Installing:" and the name on row
// 22 with the cursor hidden. Ends the program with status 1, on a cleared screen, when the
// copy buffer can't be had, when a file can't be opened, and when a read or a write fails or
// writes short (the partial target file is then removed). Returns only when every byte of
// every file has been written. The caller has set the colours to yellow on blue.
void copy_files(dos::Machine& machine, std::string_view source, std::string_view target);

}  // namespace merrivan::installer
