/*
 * Replaces interrupt vectors with routines registered on the machine and puts the two
 * keyboard-related ones back from ProgramState. Installing has to come before removing, since only
 * installing fills the saved vectors.
 */
#include "merrivan/installer/hooks.h"

namespace merrivan::installer {

namespace {
constexpr std::uint16_t kBiosDataSegment = 0x0040;
constexpr std::uint16_t kKeyboardStatusOffset = 0x0017;
constexpr std::uint8_t kCtrlBit = 0x04;
constexpr std::uint8_t kScanC = 0x2E;
constexpr std::uint8_t kScanLeftBracket = 0x1A;
constexpr std::uint8_t kFail = 3;
}  // namespace

void install_keyboard_hooks(dos::Machine& machine, ProgramState& state) {
    state.saved_break_vector = machine.get_vector(0x1B);
    machine.set_vector(0x1B, machine.install_routine([](dos::Registers&) {}));

    state.saved_keyboard_vector = machine.get_vector(0x09);
    // Copied by value, so the hook keeps calling the handler found at install time without reading
    // the state.
    const dos::FarPtr chained = state.saved_keyboard_vector;
    machine.set_vector(0x09, machine.install_routine([&machine, chained](dos::Registers& regs) {
        const std::uint8_t status = machine.peek(kBiosDataSegment, kKeyboardStatusOffset);
        // The bit has to go before the chained handler runs, because that handler reads the status
        // to translate the key. A status of 0Ch becomes 08h, so the other bits survive.
        if (status & kCtrlBit) {
            const std::uint8_t code = machine.in_port(0x60);
            if (code == kScanC || code == kScanLeftBracket) {
                machine.poke(kBiosDataSegment, kKeyboardStatusOffset,
                             static_cast<std::uint8_t>(status & ~kCtrlBit));
            }
        }
        machine.call_interrupt_routine(chained, regs);
    }));
}

void remove_keyboard_hooks(dos::Machine& machine, const ProgramState& state) {
    machine.set_vector(0x09, state.saved_keyboard_vector);
    machine.set_vector(0x1B, state.saved_break_vector);
}

void install_critical_error_handler(dos::Machine& machine) {
    machine.set_vector(0x24,
                       machine.install_routine([](dos::Registers& regs) { regs.set_al(kFail); }));
}

}  // namespace merrivan::installer
