#pragma once
// Paints a report layout with QPainter on any paged device (a QPdfWriter, a QPrinter).
// Pages: the header band at the top of every page's printable area, then as many
// record bands as fit below it. With no records one page carries the header and the
// layout's "empty" text.

#include <functional>
#include <string>

#include "merrivan/report/layout.h"
#include "merrivan/report/record_source.h"
#include "merrivan/status.h"

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace merrivan::report {

// Told before each page is painted (page from 1, of pages): a long print keeps its window alive
// and says how far it has come.
using PageProgress = std::function<void(int page, int pages)>;

// Paints a page of its own before the report's first page (a chart that opens a report), into
// `page`, the printable area in the painter's device coordinates. The report's "{page}" and
// "{pages}" count the report's pages only.
using LeadPage = std::function<Status(QPainter& painter, const QRectF& page)>;

struct RenderContext {
    std::string date;  // "{date}", as the runtime shows dates (M/D/YYYY)
    PageProgress onPage = nullptr;
    LeadPage leadPage = nullptr;
};

// How the records fall on pages, computed from the layout and the printable height.
struct Pagination {
    int recordsPerPage = 0;
    int pages = 0;
};

// Fails (kInvalidValue) when a band, or the header plus one record, is taller than the
// printable height, when the record band has no height, or an item is wider than the printable
// width.
Result<Pagination> paginate(const Layout& layout, int printableWidth, int printableHeight,
                            std::size_t records);

// Checks that every field the layout places exists among `fieldNames` (matched without
// regard to case); the message names the first one missing and its line.
Status checkFields(const Layout& layout, const std::vector<std::string>& fieldNames);

// Sets the device's page layout from the layout (paper, orientation, margins).
void applyPageLayout(const Layout& layout, QPagedPaintDevice& device);

// Paints every page. The device must not be painted on yet; call applyPageLayout first.
Status renderReport(const Layout& layout, RecordSource& records, QPagedPaintDevice& device,
                    const RenderContext& context);

}  // namespace merrivan::report
