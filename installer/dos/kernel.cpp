// The vector table, the keyboard path, the screen, the far heap and the end of the program.
// Files and directories are in kernel_files.cpp.

#include "merrivan/dos/kernel.h"

#include <new>

namespace merrivan::dos {

namespace {
// 0x40 * 16 + 0x17 = 0x417. The linear address is also the index in low_memory_, so peek and poke
// at 0040:0017 reach the same byte the keyboard path uses.
constexpr std::uint32_t kKeyboardStatus = 0x417;  // 0040:0017
constexpr std::size_t kKeyBufferSize = 15;        // the BIOS buffer holds 15 keys
constexpr std::uint16_t kProgramCodeSegment = 0x1000;
}  // namespace

Kernel::Kernel() {
    // Routines are keyed by linear address, so any segment:offset pair that names the same address
    // finds the same code.
    routines_[kBiosKeyboardHandler.linear()] = [this](Registers&) { bios_keyboard_interrupt(); };
    // DOS's own Ctrl-Break handling ends the running program.
    routines_[kDosBreakHandler.linear()] = [this](Registers&) { exit_program(1); };
    // DOS's own critical-error handler shows its prompt; the answer a user gives at a machine
    // that is not there is "fail".
    routines_[kDosCriticalErrorHandler.linear()] = [this](Registers& r) {
        ++critical_prompts_;
        write_console("\r\n");
        write_console(kCriticalErrorPrompt);
        write_console("\r\n");
        r.set_al(3);
    };
    // The defaults go through the vector table like a program's own hooks, so get_vector hands a
    // program the handler to chain to or to put back.
    set_vector(0x09, kBiosKeyboardHandler);
    set_vector(0x1B, kDosBreakHandler);
    set_vector(0x24, kDosCriticalErrorHandler);
}

FarPtr Kernel::get_vector(std::uint8_t number) const {
    // Four bytes per vector, offset first and low byte first: vector 1Bh lies at 6Ch to 6Fh. A
    // poke into those bytes changes the vector too.
    const std::size_t at = std::size_t{number} * 4;
    FarPtr p;
    p.offset = static_cast<std::uint16_t>(low_memory_[at] | (low_memory_[at + 1] << 8));
    p.segment = static_cast<std::uint16_t>(low_memory_[at + 2] | (low_memory_[at + 3] << 8));
    return p;
}

void Kernel::set_vector(std::uint8_t number, FarPtr address) {
    const std::size_t at = std::size_t{number} * 4;
    low_memory_[at] = static_cast<std::uint8_t>(address.offset & 0xFF);
    low_memory_[at + 1] = static_cast<std::uint8_t>(address.offset >> 8);
    low_memory_[at + 2] = static_cast<std::uint8_t>(address.segment & 0xFF);
    low_memory_[at + 3] = static_cast<std::uint8_t>(address.segment >> 8);
}

// Only gives the routine an address; it runs on an interrupt once set_vector has put that address
// in the table.
FarPtr Kernel::install_routine(Routine routine) {
    const FarPtr at{kProgramCodeSegment, next_routine_offset_};
    next_routine_offset_ = static_cast<std::uint16_t>(next_routine_offset_ + 0x10);
    routines_[at.linear()] = std::move(routine);
    return at;
}

void Kernel::call_interrupt_routine(FarPtr address, Registers& regs) {
    // An unknown address leaves the registers as they were.
    const auto it = routines_.find(address.linear());
    if (it != routines_.end()) {
        // A copy: the routine may install others while it runs.
        Routine routine = it->second;
        routine(regs);
    }
}

// --- Keyboard ---

void Kernel::deliver_key(const PhysicalKey& key) {
    std::uint8_t flags = low_memory_[kKeyboardStatus];
    // Only the Shift and Ctrl bits are replaced. With Alt (08h) and left Shift (02h) set, a Ctrl
    // key turns 0Ah into 08h, then 0Ch.
    flags &= static_cast<std::uint8_t>(
        ~(shift_flag::kLeftShift | shift_flag::kRightShift | shift_flag::kCtrl));
    if (key.shift) {
        flags |= shift_flag::kLeftShift;
    }
    if (key.ctrl) {
        flags |= shift_flag::kCtrl;
    }
    low_memory_[kKeyboardStatus] = flags;
    // The status byte and the port must be set before the interrupt, because the handlers get no
    // arguments and read the key from there.
    port60_ = key.scan;
    Registers regs;
    // The vector is looked up for each key, so a hook in the program sees it first. The key
    // reaches the buffer only if the hook passes it on to the BIOS handler.
    call_interrupt_routine(get_vector(0x09), regs);
    // The modifiers are let go after the key.
    low_memory_[kKeyboardStatus] &= static_cast<std::uint8_t>(
        ~(shift_flag::kLeftShift | shift_flag::kRightShift | shift_flag::kCtrl));
}

void Kernel::bios_keyboard_interrupt() {
    const std::uint8_t scan = port60_;
    const std::uint8_t flags = low_memory_[kKeyboardStatus];
    const bool ctrl = (flags & shift_flag::kCtrl) != 0;
    const bool shift = (flags & (shift_flag::kLeftShift | shift_flag::kRightShift)) != 0;
    if (ctrl && scan == scan::kScrollLockBreak) {
        key_buffer_.clear();
        // The zero word goes in before vector 1Bh is taken: the default handler throws out of
        // here, but if a hook returns, read_key finds this word and gives 0, then 0.
        key_buffer_.push_back(0x0000);
        Registers regs;
        call_interrupt_routine(get_vector(0x1B), regs);
        return;
    }
    const auto ch = bios_character(scan, shift, ctrl);
    // With 15 keys waiting, the next one is dropped.
    if (!ch || key_buffer_.size() >= kKeyBufferSize) {
        return;
    }
    // Scan code high, character low: Enter is stored as 1C0Dh, F1 as 3B00h.
    key_buffer_.push_back(static_cast<std::uint16_t>((scan << 8) | *ch));
}

std::uint8_t Kernel::read_key() {
    // The second half of a key without a character comes before anything in the buffer, or the two
    // codes would be torn apart.
    if (pending_scan_) {
        const std::uint8_t scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    // A loop, since a delivered key may leave the buffer empty: a hook kept it, or it has no
    // translation.
    while (key_buffer_.empty()) {
        present();
        const KeyEvent event = wait_for_key();
        switch (event.kind) {
            case KeyEvent::Kind::kKey:
                deliver_key(event.key);
                break;
            case KeyEvent::Kind::kCtrlBreak:
                deliver_key(PhysicalKey{scan::kScrollLockBreak, false, true});
                break;
            case KeyEvent::Kind::kEndOfInput:
                // With no keyboard left, the program is given Esc.
                deliver_key(PhysicalKey{scan::kEsc, false, false});
                break;
        }
    }
    const std::uint16_t word = key_buffer_.front();
    key_buffer_.erase(key_buffer_.begin());
    const auto ascii = static_cast<std::uint8_t>(word & 0xFF);
    // F1 (3B00h) returns 0 now and 3Bh on the next call. A scan code of 0 is still held as
    // pending, since the test is for presence, not value.
    if (ascii == 0) {
        pending_scan_ = static_cast<std::uint8_t>(word >> 8);
    }
    return ascii;
}

void Kernel::multiplex(Registers&) {
    // Plain DOS: nobody answers, the registers come back unchanged.
}

// --- BIOS memory, ports, cursor ---

std::uint8_t Kernel::peek(std::uint16_t segment, std::uint16_t offset) const {
    // The sum is taken in 32 bits, so FFFF:FFFF gives 10FFEFh instead of wrapping round into the
    // vector table.
    const std::uint32_t at = (std::uint32_t{segment} << 4) + offset;
    return at < low_memory_.size() ? low_memory_[at] : 0;
}

void Kernel::poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    const std::uint32_t at = (std::uint32_t{segment} << 4) + offset;
    if (at < low_memory_.size()) {
        low_memory_[at] = value;
    }
}

std::uint8_t Kernel::in_port(std::uint16_t port) {
    return port == 0x60 ? port60_ : 0xFF;
}

void Kernel::set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) {
    cursor_start_ = start_line;
    cursor_end_ = end_line;
}

// --- Screen and streams ---

void Kernel::set_colours(std::uint8_t text, std::uint8_t background) {
    screen_.set_colours(text, background);
}
void Kernel::clear_screen() {
    screen_.clear();
}
void Kernel::move_cursor(int column, int row) {
    screen_.move_cursor(column, row);
}
void Kernel::write_console(std::string_view text) {
    screen_.write(text);
}

void Kernel::write_stdout(std::string_view text) {
    present();
    // 1 selects standard output; write_stderr passes 2.
    emit_stream(1, text);
}

void Kernel::write_stderr(std::string_view text) {
    present();
    emit_stream(2, text);
}

// --- Memory ---

std::byte* Kernel::allocate_far(std::size_t bytes) {
    // Without a limit set, only the host allocation can refuse. With 1000 bytes left, a request
    // for 600 leaves 400; then 500 is refused and 400 still granted.
    if (memory_available_ && bytes > *memory_available_) {
        return nullptr;
    }
    std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[bytes]);
    if (!block) {
        return nullptr;
    }
    // Charged only after the allocation succeeded, so a refused request costs nothing.
    if (memory_available_) {
        *memory_available_ -= bytes;
    }
    far_blocks_.push_back(std::move(block));
    return far_blocks_.back().get();
}

// --- End of the program ---

void Kernel::register_end_routine(std::function<void()> routine) {
    end_routines_.push_back(std::move(routine));
}

void Kernel::exit_program(int status) {
    if (!ending_) {
        // Set before the routines run, so that an end routine calling exit_program throws at once
        // and doesn't start the loop again.
        ending_ = true;
        while (!end_routines_.empty()) {
            auto routine = std::move(end_routines_.back());
            // Taken off the list before it runs, so a routine registered meanwhile is simply the
            // next to run.
            end_routines_.pop_back();
            routine();
        }
        // DOS puts back its own critical-error handler at the end of every program.
        set_vector(0x24, kDosCriticalErrorHandler);
        present();
    }
    // Reached on every call, nested ones included, so callers never get control back.
    throw ProgramEnded{status};
}

}  // namespace merrivan::dos
