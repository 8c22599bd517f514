// Fuzzes the FDL parser: every input is either a description or a refusal naming a line.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "merrivan/form/fdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = merrivan::form::parseFdl(text, "FUZZ.FDL");
    if (!result.isOk()) {
        const merrivan::Status status = result.status();
        const std::string& m = status.message();
        // A refusal always says where: "FUZZ.FDL:<line>: ...".
        if (m.rfind("FUZZ.FDL:", 0) != 0)
            std::abort();
    } else {
        // A description that parsed can produce its pictures' XPM text.
        std::function<void(const merrivan::form::ObjectDescription&)> walk =
            [&](const merrivan::form::ObjectDescription& o) {
                if (o.picture)
                    (void)o.picture->xpm(o.name);
                for (const auto& c : o.children) walk(c);
            };
        walk(result.value().page);
    }
    return 0;
}
