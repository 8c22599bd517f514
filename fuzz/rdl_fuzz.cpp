// Fuzzes the report layout parser: every text is a layout or a refusal naming the file and line,
// and a layout that parses is paged and painted (into a PDF in memory) without a crash.
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/report/layout_parser.h"
#include "merrivan/report/record_source.h"
#include "merrivan/report/renderer.h"

namespace {

using merrivan::report::Item;
using merrivan::report::Layout;

// The fields the layout places, so every one of them is found; values long enough to wrap.
merrivan::report::MemoryRecordSource recordsFor(const Layout& layout) {
    std::vector<std::string> names;
    for (const Item& item : layout.record.items) {
        if (item.kind == Item::Kind::kField)
            names.push_back(item.text);
    }
    std::vector<std::string> row(names.size(), "Acme Widgets of Springfield, Second Floor");
    return merrivan::report::MemoryRecordSource(names, {row, row, row});
}

}  // namespace

// Qt's font database keeps fontconfig's caches until the program ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto layout = merrivan::report::parseLayout(text, "FUZZ.RDL");
    if (!layout) {
        // A refusal always says where: "FUZZ.RDL, line <n>: ...".
        if (layout.status().message().rfind("FUZZ.RDL", 0) != 0)
            std::abort();
        return 0;
    }
    auto records = recordsFor(layout.value());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    merrivan::report::applyPageLayout(layout.value(), writer);
    const merrivan::Status painted =
        merrivan::report::renderReport(layout.value(), records, writer, {"3/1/1993"});
    // A layout that paints writes a PDF; one that does not fit the paper says which line.
    if (painted.isOk() ? pdf.data().isEmpty()
                       : painted.message().rfind("FUZZ.RDL, line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
