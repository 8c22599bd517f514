#pragma once
// dos::Machine: every DOS, BIOS and hardware service the installer uses, as calls.
//
// Two machines implement it on one shared kernel (kernel.h): the host machine (host_machine.h)
// runs the real program on this computer's directories and terminal; the simulated machine
// (simulated_machine.h) gives tests drives of their own, a scripted keyboard and a screen they
// read cell by cell. Drive numbers follow DOS: current_drive() and select_drive() count A as 0;
// current_directory() and free_space() take 0 for the current drive and 1 for A.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "merrivan/dos/screen.h"
#include "merrivan/dos/types.h"

namespace merrivan::dos {

class Machine {
  public:
    virtual ~Machine() = default;
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- Interrupt vectors (int 21h services 35h and 25h) ---
    virtual FarPtr get_vector(std::uint8_t number) const = 0;
    virtual void set_vector(std::uint8_t number, FarPtr address) = 0;
    // Places a routine of the program at a far address of its own, so that the address can be
    // put in the vector table; the routine runs whenever that vector is taken.
    virtual FarPtr install_routine(Routine routine) = 0;
    // Calls the code at an address as an interrupt handler (flags pushed, returns with IRET).
    // An address where no code was installed returns at once.
    virtual void call_interrupt_routine(FarPtr address, Registers& regs) = 0;

    // --- Drives and directories ---
    virtual std::uint8_t current_drive() const = 0;     // 0 = A
    virtual void select_drive(std::uint8_t drive) = 0;  // 0 = A; an invalid drive is ignored
    // The current directory of a drive, without drive letter and leading backslash ("" at the
    // root); fails with kInvalidDrive.
    virtual Outcome<std::string> current_directory(std::uint8_t drive) const = 0;  // 0 = current
    virtual DosError change_directory(std::string_view path) = 0;
    virtual DosError make_directory(std::string_view path) = 0;
    // Fails with kInvalidDrive (the service's AX = FFFFh) for a drive that doesn't exist.
    virtual Outcome<FreeSpace> free_space(std::uint8_t drive) = 0;  // 0 = current, 1 = A

    // --- Files (handles) ---
    virtual Outcome<Handle> open_file(std::string_view path) = 0;  // for reading
    // Creates the file, or cuts an existing one to length 0, and opens it for writing.
    virtual Outcome<Handle> create_file(std::string_view path) = 0;
    // Reads up to buffer.size() bytes; 0 at the end of the file.
    virtual Outcome<std::size_t> read_file(Handle handle, std::span<std::byte> buffer) = 0;
    // Writes the bytes; a count below data.size() without an error means the disk is full.
    virtual Outcome<std::size_t> write_file(Handle handle, std::span<const std::byte> data) = 0;
    virtual DosError close_file(Handle handle) = 0;
    virtual DosError delete_file(std::string_view path) = 0;
    // True when both paths name one existing file or directory: the same device and inode,
    // however the names differ (another drive letter on the same host directory, a link).
    // Writing to one of them would change the other.
    virtual bool same_file(std::string_view a, std::string_view b) = 0;

    // --- Memory: a block from the far heap (conventional memory). nullptr when refused. The
    // block lives until the machine goes away.
    virtual std::byte* allocate_far(std::size_t bytes) = 0;

    // --- Keyboard: direct character input without echo (int 21h service 07h). It does not
    // react to Ctrl+C. Keys without a character come as 0 followed by their scan code.
    virtual std::uint8_t read_key() = 0;

    // --- The multiplex interrupt 2Fh, registers in and out.
    virtual void multiplex(Registers& regs) = 0;

    // --- BIOS and hardware ---
    // Video service 01h: cursor scan lines; bit 5 of start (20h) hides the cursor.
    virtual void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) = 0;
    // Real-mode memory: the vector table and the BIOS data area (0000:0000 to 0050:0000);
    // other addresses read 0 and ignore writes.
    virtual std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const = 0;
    virtual void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) = 0;
    // I/O port input; port 60h is the keyboard controller's data port (reading it leaves the
    // code there).
    virtual std::uint8_t in_port(std::uint16_t port) = 0;

    // --- The text screen, as the console library drives it ---
    virtual void set_colours(std::uint8_t text, std::uint8_t background) = 0;
    virtual void clear_screen() = 0;
    virtual void move_cursor(int column, int row) = 0;  // 1-based
    // Writes at the cursor in the current colours (teletype: \r, \n, \b act).
    virtual void write_console(std::string_view text) = 0;
    virtual const Screen& screen() const = 0;

    // --- Standard output and standard error ---
    virtual void write_stdout(std::string_view text) = 0;
    virtual void write_stderr(std::string_view text) = 0;

    // --- Program end ---
    // Registers a routine to run at every end of the program (like atexit; last in, first out).
    virtual void register_end_routine(std::function<void()> routine) = 0;
    // Runs the end routines, lets DOS put back its own critical-error vector, and ends the
    // program with the status by throwing ProgramEnded.
    [[noreturn]] virtual void exit_program(int status) = 0;
};

}  // namespace merrivan::dos
