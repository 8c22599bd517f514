#include "merrivan/installer/copy_files.h"

#include <cstring>
#include <span>

#include "merrivan/dos/error_text.h"
#include "merrivan/installer/program.h"
#include "merrivan/installer/screen_text.h"

namespace merrivan::installer {

namespace {

constexpr const char* kManualInstallAdvice =
    "\r\nPlease refer to the READ.ME file for manual installation.\r\n\r\n";
constexpr const char* kNoMemory =
    "Insufficient conventional memory for installation.\r\n\r\n"
    "Merrivan has not been installed.\r\n\r\n";

constexpr const char* kTargetIsSource = "the target is the file being copied";

[[noreturn]] void fail_on_file(dos::Machine& machine, const char* what, const std::string& path,
                               std::string_view reason) {
    end_with_failure(machine, std::string(what) + path + ": " + std::string(reason) + "\n",
                     kManualInstallAdvice);
}

[[noreturn]] void fail_on_file(dos::Machine& machine, const char* what, const std::string& path,
                               dos::DosError code) {
    fail_on_file(machine, what, path, dos::error_text(code));
}

// Copies one open file into another. The DOS error that stopped it, or kNone once every
// byte is written; a short write is a full disk.
dos::DosError copy_blocks(dos::Machine& machine, dos::Handle from, dos::Handle to,
                          std::span<std::byte> buffer) {
    for (;;) {
        const auto got = machine.read_file(from, buffer);
        if (!got.ok()) {
            return got.error();
        }
        if (got.value() == 0) {
            return dos::error::kNone;
        }
        const auto put = machine.write_file(to, buffer.first(got.value()));
        if (!put.ok()) {
            return put.error();
        }
        if (put.value() != got.value()) {
            return dos::error::kDiskFull;
        }
    }
}

}  // namespace

std::string join_path(std::string_view directory, std::string_view name) {
    std::string out(directory);
    if (out.empty() || out.back() != '\\') {
        out += '\\';
    }
    out += name;
    return out;
}

void copy_files(dos::Machine& machine, std::string_view source, std::string_view target) {
    std::byte* block = machine.allocate_far(kCopyBufferSize);
    if (block == nullptr) {
        end_with_failure(machine, "", kNoMemory);
    }
    const std::span<std::byte> buffer(block, kCopyBufferSize);

    for (int slot = 0; slot < kInstallFileSlots; ++slot) {
        const char* name = install_files[slot];
        if (std::strcmp(name, kEndOfFileList) == 0) {
            break;
        }
        machine.set_cursor_shape(0x20, 0x00);
        const std::string from_path = join_path(source, name);
        const std::string to_path = join_path(target, name);

        const auto from = machine.open_file(from_path);
        if (!from.ok()) {
            fail_on_file(machine, "Error opening file ", from_path, from.error());
        }
        // Creating the target cuts it to length 0: when it is the source itself (the target
        // directory is the distribution directory, or the target a link to the source) that
        // would destroy the file. Installing into the distribution directory therefore stops
        // at the first file, before anything has been written.
        if (machine.same_file(from_path, to_path)) {
            dos::best_effort(machine.close_file(from.value()),
                             "the install stops on this file anyway");
            fail_on_file(machine, "Error copying file ", to_path, kTargetIsSource);
        }
        const auto to = machine.create_file(to_path);
        if (!to.ok()) {
            dos::best_effort(machine.close_file(from.value()),
                             "the install stops on this file anyway");
            fail_on_file(machine, "Error copying file ", to_path, to.error());
        }

        put_at(machine, 15, 22, "Installing:");
        put_at(machine, 27, 22, "             ");
        put_at(machine, 27, 22, name);

        dos::DosError failed = copy_blocks(machine, from.value(), to.value(), buffer);
        dos::best_effort(machine.close_file(from.value()), "the source was only read");
        const dos::DosError closed = machine.close_file(to.value());
        if (failed == dos::error::kNone) {
            failed = closed;
        }
        if (failed != dos::error::kNone) {
            // A file cut short is worse than none: it would look installed.
            dos::best_effort(machine.delete_file(to_path),
                             "the copy's own failure is the one shown");
            fail_on_file(machine, "Error copying file ", to_path, failed);
        }
        machine.set_cursor_shape(0x0C, 0x0D);
    }
}

}  // namespace merrivan::installer
