/*
 * Prints records on a paged device: a header band tops each report page, and record bands are
 * stacked below it until the page is full. Positions stay in twips until Scale turns them into
 * device pixels for painting. applyPageLayout has to set up the device before renderReport, which
 * reads the printable area back from it. renderReport checks the fields and the page fit before it
 * starts the painter, so a layout that fails these checks begins no print job. It then pulls the
 * records one at a time and sends every item through paintItem.
 */
#include "merrivan/report/renderer.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <optional>

#include "merrivan/ascii_case.h"
#include "merrivan/report/fonts.h"

namespace merrivan::report {
namespace {

constexpr double kTwipsPerPoint = 20.0;

// Resumes the search after the inserted text, so a replacement that contains the placeholder is
// not expanded again. The placeholder must not be empty, since an empty one is found at every
// position.
std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size())) {
        s.replace(p, what.size(), with);
    }
    return s;
}

// Twips to device pixels and back, for one device.
class Scale {
  public:
    // 1440 twips make an inch, so at 600 dpi a twip is 600 / 1440 = 0.4167 pixels. The two axes
    // are kept apart because a device may have different resolutions across and down.
    explicit Scale(const QPaintDevice& device)
        : x_(device.logicalDpiX() / 1440.0), y_(device.logicalDpiY() / 1440.0) {}
    QRectF rect(int x, int y, int w, int h) const { return QRectF(x * x_, y * y_, w * x_, h * y_); }
    double y(int twips) const { return twips * y_; }

  private:
    double x_;
    double y_;
};

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
        case Align::kCenter:
            return Qt::AlignHCenter;
        case Align::kRight:
            return Qt::AlignRight;
        case Align::kLeft:
            break;
    }
    return Qt::AlignLeft;
}

// Lays an item's text out in its box with the metrics of the device that prints it (a printer's
// resolution sets text a little wider or narrower than a PDF file's does). Where it does not
// fit at the layout's size, the font goes down a quarter point at a time (a fortieth of the size
// for very large type) to half the size; a word wider than the box even then is broken where the
// box ends. Text that still does not fit is clipped at the box, so no item ever runs into its
// neighbour. The text is laid out once for the common case, as painting it would anyway.
class FittedText {
  public:
    FittedText(const QFont& base, const QRectF& box, Qt::Alignment align, const QString& text,
               const QPaintDevice* device)
        : box_(box), align_(align), text_(text), device_(device) {
        // QTextLayout does not end a line at a newline character, only at a line separator.
        text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
        if (layOut(base, QTextOption::WordWrap)) {
            return;
        }
        const double size = base.pointSizeF();
        const double smallest = size / 2;
        // A 10 point font goes down in quarter points, 9.75, 9.5 and so on to 5; a 20 point font
        // in halves. Above 10 points the fortieth is the larger step, which bounds the number of
        // layouts tried.
        const double step = std::max(0.25, size / 40);
        QFont font = base;
        for (QTextOption::WrapMode wrap :
             {QTextOption::WordWrap, QTextOption::WrapAtWordBoundaryOrAnywhere}) {
            // Word wrap at full size has just failed, so the first pass starts one step lower. The
            // second pass starts again at full size, because breaking inside words may fit where
            // whole words did not.
            for (double s = wrap == QTextOption::WordWrap ? size - step : size; s >= smallest;
                 s -= step) {
                font.setPointSizeF(s);
                if (layOut(font, wrap)) {
                    return;
                }
            }
        }
        // Nothing fitted, so the smallest size is laid out once more for paint() to clip. It is
        // set explicitly because the steps need not land exactly on half the size.
        font.setPointSizeF(smallest);
        layOut(font, QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void paint(QPainter& painter) const {
        painter.save();
        // The clip lies between save and restore so that it does not carry over to the next item.
        painter.setClipRect(box_);
        layout_->draw(&painter, box_.topLeft());
        painter.restore();
    }

  private:
    // Lays the text out in `font`; true when it fits the box.
    bool layOut(const QFont& font, QTextOption::WrapMode wrap) {
        layout_.emplace(text_, font, device_);
        QTextOption option(align_);
        option.setWrapMode(wrap);
        layout_->setTextOption(option);
        bool fits = true;
        double y = 0;
        layout_->beginLayout();
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            line.setLineWidth(box_.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            // Under word wrap a single long word stays whole and its natural width exceeds the
            // line, which the height alone would not reveal. The loop goes on after a misfit,
            // since the last attempt is painted and needs all its lines. The 0.01 absorbs
            // rounding.
            fits = fits && line.naturalTextWidth() <= box_.width() + 0.01;
        }
        layout_->endLayout();
        return fits && y <= box_.height() + 0.01;
    }

    QRectF box_;
    Qt::Alignment align_;
    QString text_;
    // Not owned; the device has to outlive this object.
    const QPaintDevice* device_;
    std::optional<QTextLayout> layout_;
};

// The caller passes the text because it may differ from item.text: a field's value, or a header
// with its placeholders filled in. `top` is the band's offset in device pixels, added to the
// item's own position within the band.
void paintItem(QPainter& painter, const Scale& scale, const Item& item, const QString& text,
               double top) {
    QRectF r = scale.rect(item.x, item.y, item.width, item.height).translated(0, top);
    if (item.kind == Item::Kind::kRule) {
        // A rule of 10 twips is 0.67 pixels high at 96 dpi; it is raised to one pixel so that it
        // stays visible.
        if (r.height() < 1) {
            r.setHeight(1);
        }
        painter.fillRect(r, Qt::black);
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    FittedText(fontFor(item.font), r, alignmentOf(item.align), text, painter.device())
        .paint(painter);
}

// Maps each field item of the record band to its column in the source's records.
std::vector<int> fieldColumns(const Layout& layout, const std::vector<std::string>& names) {
    // Runs parallel to layout.record.items: one entry for each item, -1 for an item that is no
    // field or whose name is not found. Of several equal names the first wins.
    std::vector<int> columns;
    for (const Item& item : layout.record.items) {
        int col = -1;
        if (item.kind == Item::Kind::kField) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (sameNameAnyCase(names[i], item.text)) {
                    col = static_cast<int>(i);
                    break;
                }
            }
        }
        columns.push_back(col);
    }
    return columns;
}

}  // namespace

Result<Pagination> paginate(const Layout& layout, int printableWidth, int printableHeight,
                            std::size_t records) {
    for (const Band* band : {&layout.header, &layout.record}) {
        for (const Item& item : band->items) {
            if (item.x + item.width > printableWidth) {
                return Status::error(ErrorCode::kInvalidValue,
                                     layout.fileName + ", line " + std::to_string(item.line) +
                                         ": the item is wider than the page (" +
                                         std::to_string(item.x + item.width) + " > " +
                                         std::to_string(printableWidth) + " twips).");
            }
        }
    }
    // Must come before the division below, which needs a height above zero.
    if (layout.record.height <= 0) {
        return Status::error(ErrorCode::kInvalidValue,
                             layout.fileName + ", line " + std::to_string(layout.recordLine) +
                                 ": the record band needs a height above 0 twips.");
    }
    int room = printableHeight - layout.header.height;
    // Passing this test means that at least one record fits, so recordsPerPage is never 0.
    if (room < layout.record.height) {
        return Status::error(ErrorCode::kInvalidValue,
                             layout.fileName + ", line " + std::to_string(layout.recordLine) +
                                 ": the header and one record do not fit on a page (" +
                                 std::to_string(layout.header.height + layout.record.height) +
                                 " > " + std::to_string(printableHeight) + " twips).");
    }
    Pagination p;
    p.recordsPerPage = room / layout.record.height;
    std::size_t per = static_cast<std::size_t>(p.recordsPerPage);
    // Rounds up: with 12960 twips of height, a header of 1440 and records of 360, 32 records fit,
    // and 65 records take (65 + 31) / 32 = 3 pages. No records still take one page, for the header
    // and the empty note.
    p.pages = records == 0 ? 1 : static_cast<int>((records + per - 1) / per);
    return p;
}

// Stops at the first field item without a column. renderReport relies on this check when it uses
// the column numbers as indexes.
Status checkFields(const Layout& layout, const std::vector<std::string>& fieldNames) {
    std::vector<int> cols = fieldColumns(layout, fieldNames);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const Item& item = layout.record.items[i];
        if (item.kind == Item::Kind::kField && cols[i] < 0) {
            return Status::error(ErrorCode::kNotFound, layout.fileName + ", line " +
                                                           std::to_string(item.line) +
                                                           ": the table " + layout.table +
                                                           " has no field \"" + item.text + "\".");
        }
    }
    return Status::ok();
}

void applyPageLayout(const Layout& layout, QPagedPaintDevice& device) {
    QPageSize::PageSizeId id = QPageSize::Letter;
    if (layout.paper == PaperSize::kLegal) {
        id = QPageSize::Legal;
    } else if (layout.paper == PaperSize::kA4) {
        id = QPageSize::A4;
    }
    // QPageLayout gets its margins in points: 1440 twips become 72.
    double m = layout.margin / kTwipsPerPoint;
    QPageLayout pl(QPageSize(id),
                   layout.orientation == Orientation::kLandscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                   QMarginsF(m, m, m, m), QPageLayout::Point);
    device.setPageLayout(pl);
}

Status renderReport(const Layout& layout, RecordSource& records, QPagedPaintDevice& device,
                    const RenderContext& context) {
    if (Status s = checkFields(layout, records.fieldNames()); !s) {
        return s;
    }
    // The device is asked for the area, so the pagination follows the page layout actually in
    // force there.
    QRectF paint = device.pageLayout().paintRect(QPageLayout::Point);
    Result<Pagination> pages =
        paginate(layout, static_cast<int>(paint.width() * kTwipsPerPoint),
                 static_cast<int>(paint.height() * kTwipsPerPoint), records.recordCount());
    if (!pages) {
        return pages.status();
    }
    std::vector<int> columns = fieldColumns(layout, records.fieldNames());

    QPainter painter;
    if (!painter.begin(&device)) {
        return Status::error(ErrorCode::kIo,
                             "The report " + layout.name + " could not be started on the printer.");
    }
    painter.setPen(Qt::black);
    Scale scale(device);
    if (context.leadPage) {
        QRectF page = scale.rect(0, 0, static_cast<int>(paint.width() * kTwipsPerPoint),
                                 static_cast<int>(paint.height() * kTwipsPerPoint));
        Status lead = context.leadPage(painter, page);
        // The callback draws with the same painter and may have changed the pen.
        painter.setPen(Qt::black);
        // The page is ended only after the lead page succeeded. It is not counted: the report's
        // numbering starts at 1 on the next page.
        if (lead && !device.newPage()) {
            lead = Status::error(ErrorCode::kIo, "The printer refused a new page of the report " +
                                                     layout.name + ".");
        }
        if (!lead) {
            painter.end();
            return lead;
        }
    }

    int page = 0;
    // Counts the page and reports it before anything is painted on it. The total was worked out
    // from recordCount(), before any record was read.
    auto paintHeader = [&]() {
        ++page;
        if (context.onPage)
            context.onPage(page, pages->pages);
        for (const Item& item : layout.header.items) {
            std::string text = item.text;
            // The replacements run in this order on the growing text, so a placeholder inside the
            // title is filled in too. The closing brace keeps {page} from matching within {pages}.
            text = replaceAll(text, "{title}", layout.title);
            text = replaceAll(text, "{date}", context.date);
            text = replaceAll(text, "{pages}", std::to_string(pages->pages));
            text = replaceAll(text, "{page}", std::to_string(page));
            paintItem(painter, scale, item, QString::fromStdString(text), 0);
        }
    };

    // Painted before the first record is read, so an empty report has its header as well.
    paintHeader();
    std::vector<std::string> values;
    int onPage = 0;
    std::size_t printed = 0;
    while (true) {
        Result<bool> more = records.next(values);
        if (!more) {
            painter.end();
            return more.status();
        }
        if (!more.value()) {
            break;
        }
        // A page is turned only once a further record has arrived. With 32 to a page, 64 records
        // therefore end on page 2 without a blank third, as paginate counted.
        if (onPage == pages->recordsPerPage) {
            if (!device.newPage()) {
                painter.end();
                return Status::error(
                    ErrorCode::kIo,
                    "The printer refused a new page of the report " + layout.name + ".");
            }
            paintHeader();
            onPage = 0;
        }
        // Computed afresh from whole twips for each record, so rounding does not build up down the
        // page.
        double top = scale.y(layout.header.height + onPage * layout.record.height);
        for (std::size_t i = 0; i < layout.record.items.size(); ++i) {
            const Item& item = layout.record.items[i];
            QString text;
            if (item.kind == Item::Kind::kField) {
                std::size_t col = static_cast<std::size_t>(columns[i]);
                // A record with fewer values than field names prints blanks for the rest.
                text = col < values.size() ? QString::fromStdString(values[col]) : QString();
            } else if (item.kind == Item::Kind::kText) {
                text = QString::fromStdString(item.text);
            }
            paintItem(painter, scale, item, text, top);
        }
        ++onPage;
        ++printed;
    }
    // Goes by the records delivered, not by recordCount(). The note takes the first record's
    // place, across the whole printable width.
    if (printed == 0) {
        Item note;
        note.x = 0;
        note.y = 0;
        note.width = static_cast<int>(paint.width() * kTwipsPerPoint);
        note.height = layout.record.height;
        note.font = layout.font;
        paintItem(painter, scale, note, QString::fromStdString(layout.emptyText),
                  scale.y(layout.header.height));
    }
    if (!painter.end()) {
        return Status::error(
            ErrorCode::kIo, "The report " + layout.name + " could not be finished on the printer.");
    }
    return Status::ok();
}

}  // namespace merrivan::report
