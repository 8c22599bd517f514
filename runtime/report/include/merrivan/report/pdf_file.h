#pragma once
// A report layout painted into a PDF file, with no display needed: a program that has no Qt
// application yet (a command run over SSH) gets one on the offscreen platform for the length of
// the call.

#include <filesystem>

#include "merrivan/report/layout.h"
#include "merrivan/report/record_source.h"
#include "merrivan/report/renderer.h"
#include "merrivan/status.h"

namespace merrivan::report {

// Paints `layout` over `records` into `file` (replaced if it exists) at 600 dpi on the layout's
// paper, the PDF titled with the layout's title. A field the records lack is an error before
// anything is written; kIo naming the file when it cannot be written. A failure leaves no file.
Status writeReportPdf(const Layout& layout, RecordSource& records, const RenderContext& context,
                      const std::filesystem::path& file);

}  // namespace merrivan::report
