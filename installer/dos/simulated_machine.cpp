/*
 * Runs the DOS kernel without real hardware: drives are host directories, keys come from a queue,
 * and output is kept as text and on a screen in memory. Setup calls store limits, faults and
 * answers, which the kernel's file services and the overrides at the end consult while a program
 * runs. A drive must be added before its settings are changed, and keys must be queued before the
 * program waits for them.
 */
#include "merrivan/dos/simulated_machine.h"

#include <stdexcept>

#include "merrivan/dos/dos_names.h"
#include "merrivan/dos/free_space.h"

namespace merrivan::dos {

namespace {
constexpr std::uint64_t kDefaultFreeBytes = 100ull * 1024 * 1024;
constexpr std::uint64_t kDefaultDriveBytes = 500ull * 1024 * 1024;

std::uint8_t index_of(char letter) {
    return static_cast<std::uint8_t>(letter - 'A');
}
}  // namespace

SimulatedMachine::SimulatedMachine() = default;

void SimulatedMachine::add_drive(char letter, const std::filesystem::path& host_root) {
    Drive d;
    d.root = host_root;
    Kernel::add_drive(letter, std::move(d));
}

void SimulatedMachine::remove_drive(char letter) {
    Kernel::remove_drive(letter);
}

// Stops a setup mistake at once with an exception, where the kernel's own services would return a
// DOS error.
Kernel::Drive& SimulatedMachine::drive_for(char letter) {
    Drive* d = drive_at(index_of(letter));
    if (!d) {
        throw std::logic_error(std::string("no simulated drive ") + letter + ":");
    }
    return *d;
}

void SimulatedMachine::set_drive_ready(char letter, bool ready) {
    drive_for(letter).ready = ready;
}

void SimulatedMachine::set_write_protected(char letter, bool write_protected) {
    drive_for(letter).write_protected = write_protected;
}

void SimulatedMachine::set_free_space(char letter, FreeSpace registers) {
    // The first factor is widened so the product is computed in 64 bits: 1000 clusters of 8
    // sectors of 512 bytes give room for 4,096,000 bytes. The record itself is kept for
    // measure_free_space to return unchanged.
    drive_for(letter).room = std::uint64_t{registers.available_clusters} *
                             registers.bytes_per_sector * registers.sectors_per_cluster;
    free_space_[index_of(letter)] = registers;
}

void SimulatedMachine::set_free_bytes(char letter, std::uint64_t bytes) {
    drive_for(letter).room = bytes;
    // The total must not be below the free space: 600 MB free raises the total from 500 to 600 MB.
    free_space_[index_of(letter)] = report_free_space(bytes, std::max(bytes, kDefaultDriveBytes));
}

// Bytes written to the drive before this call count towards the limit too.
void SimulatedMachine::fail_writes_after(char letter, std::uint64_t bytes) {
    drive_for(letter).write_fault_after = bytes;
}

// The path must be spelled as the kernel builds it, from the drive's root and the host names,
// since paths are compared and not files.
void SimulatedMachine::fail_reads_after(const std::filesystem::path& host_file,
                                        std::uint64_t bytes) {
    read_fault_after_[host_file] = bytes;
}

void SimulatedMachine::start_in(char letter, std::string_view directory) {
    // Called only for its exception when the drive is missing.
    drive_for(letter);
    std::vector<std::string> parts;
    if (!directory.empty()) {
        const auto parsed = parse_dos_path(directory);
        if (!parsed.ok()) {
            throw std::logic_error("not a DOS path: " + std::string(directory));
        }
        // The names are taken from the root and a drive letter in the text is ignored. Whether the
        // directory exists is not checked. An empty text means the root.
        parts = parsed.value().parts;
    }
    set_current(index_of(letter), std::move(parts));
}

void SimulatedMachine::set_memory_limit(std::size_t bytes) {
    memory_available_ = bytes;
}

void SimulatedMachine::answer_multiplex(std::uint16_t service,
                                        std::function<void(Registers&)> answer) {
    multiplex_answers_[service] = std::move(answer);
}

void SimulatedMachine::multiplex(Registers& regs) {
    // Recorded before the lookup, so calls nobody answers show up too; those leave the registers
    // as they were.
    multiplex_calls_.push_back(regs.ax);
    const auto it = multiplex_answers_.find(regs.ax);
    if (it != multiplex_answers_.end()) {
        it->second(regs);
    }
}

// Enter is '\r'; a '\n' becomes Ctrl+Enter. If a character has no key, the ones before it stay
// queued.
void SimulatedMachine::type(std::string_view text) {
    for (char c : text) {
        const auto key = key_for_character(static_cast<std::uint8_t>(c));
        if (!key) {
            throw std::logic_error(std::string("no key types ") + c);
        }
        press(*key);
    }
}

void SimulatedMachine::press(PhysicalKey key) {
    keys_.push_back(KeyEvent{KeyEvent::Kind::kKey, key});
}

void SimulatedMachine::press_ctrl_break() {
    keys_.push_back(KeyEvent{KeyEvent::Kind::kCtrlBreak, {}});
}

int SimulatedMachine::critical_prompts() const {
    return critical_prompts_;
}

Kernel::KeyEvent SimulatedMachine::wait_for_key() {
    if (keys_.empty()) {
        // Waiting would hang forever, as nothing else can add a key.
        throw std::runtime_error(
            "the program waits for a key, and the simulated keyboard has none left");
    }
    KeyEvent e = keys_.front();
    keys_.pop_front();
    return e;
}

FreeSpace SimulatedMachine::measure_free_space(std::uint8_t drive_index, const Drive& drive) {
    // A record set explicitly comes first; otherwise the drive's room, or 100 MB when it has no
    // limit.
    const auto it = free_space_.find(drive_index);
    if (it != free_space_.end()) {
        return it->second;
    }
    return report_free_space(drive.room.value_or(kDefaultFreeBytes), kDefaultDriveBytes);
}

// Both streams appear on the screen in the order written, while the kept texts stay separate.
void SimulatedMachine::emit_stream(int fd, std::string_view text) {
    (fd == 2 ? stderr_ : stdout_).append(text);
    screen_.write(text);
}

}  // namespace merrivan::dos
