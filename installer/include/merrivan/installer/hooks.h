#pragma once
// The interrupt hooks the installer puts in place for its run.
//
// Break hook (1Bh): returns at once, so Ctrl-Break does nothing. Keyboard hook (09h): when the
// Ctrl bit of the BIOS status byte is set and the key waiting in port 60h is C (2Eh) or [ (1Ah),
// it clears the Ctrl bit, then calls the saved keyboard handler: Ctrl+C types C, Ctrl+[ types [.
// Critical-error handler (24h): answers every drive error with "fail".

#include "merrivan/dos/machine.h"
#include "merrivan/installer/program.h"

namespace merrivan::installer {

// Saves vectors 1Bh and 09h in the state and points them at the break and keyboard hooks.
void install_keyboard_hooks(dos::Machine& machine, ProgramState& state);
// Puts back the saved keyboard vector, then the saved break vector.
void remove_keyboard_hooks(dos::Machine& machine, const ProgramState& state);
void install_critical_error_handler(dos::Machine& machine);

}  // namespace merrivan::installer
