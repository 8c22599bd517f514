#pragma once
// The DOS and BIOS behaviour both machines share: the vector table in real-mode memory, the
// BIOS keyboard path (status byte, port 60h, int 09h, the key buffer), per-drive current
// directories, 8.3 paths resolved onto host directories, file handles, the critical-error
// call, the far heap, the screen model and the end of the program.
//
// A concrete machine says where its drives live and supplies the keyboard, the free-space
// figures and the two standard streams.
//
// The keyboard path, as on a PC: a key from the source sets the Shift and Ctrl bits of the
// status byte at 0040:0017 and puts its scan code in port 60h, then the routine in vector 09h
// runs. The BIOS routine there reads port 60h and the status byte and puts the character in
// the key buffer (Ctrl + Scroll Lock, Ctrl-Break, instead empties the buffer, stores 0000h and
// takes vector 1Bh). A hook placed in vector 09h runs first and may change the status byte.
// read_key() pulls keys from the source only while the buffer is empty.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merrivan/dos/keyboard_layout.h"
#include "merrivan/dos/machine.h"

namespace merrivan::dos {

// Fixed addresses of the BIOS's and DOS's own handlers.
inline constexpr FarPtr kBiosKeyboardHandler{0xF000, 0xE987};
inline constexpr FarPtr kDosBreakHandler{0x0070, 0x0100};
inline constexpr FarPtr kDosCriticalErrorHandler{0x0070, 0x0200};

// The text DOS's own critical-error handler writes before it answers "fail".
inline constexpr const char* kCriticalErrorPrompt = "Abort, Retry, Fail?";

class Kernel : public Machine {
  public:
    ~Kernel() override;

    FarPtr get_vector(std::uint8_t number) const override;
    void set_vector(std::uint8_t number, FarPtr address) override;
    FarPtr install_routine(Routine routine) override;
    void call_interrupt_routine(FarPtr address, Registers& regs) override;

    std::uint8_t current_drive() const override { return current_drive_; }
    void select_drive(std::uint8_t drive) override;
    Outcome<std::string> current_directory(std::uint8_t drive) const override;
    DosError change_directory(std::string_view path) override;
    DosError make_directory(std::string_view path) override;
    Outcome<FreeSpace> free_space(std::uint8_t drive) override;

    Outcome<Handle> open_file(std::string_view path) override;
    Outcome<Handle> create_file(std::string_view path) override;
    Outcome<std::size_t> read_file(Handle handle, std::span<std::byte> buffer) override;
    Outcome<std::size_t> write_file(Handle handle, std::span<const std::byte> data) override;
    DosError close_file(Handle handle) override;
    DosError delete_file(std::string_view path) override;
    bool same_file(std::string_view a, std::string_view b) override;

    std::byte* allocate_far(std::size_t bytes) override;
    std::uint8_t read_key() override;
    void multiplex(Registers& regs) override;

    void set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line) override;
    std::uint8_t peek(std::uint16_t segment, std::uint16_t offset) const override;
    void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) override;
    std::uint8_t in_port(std::uint16_t port) override;

    void set_colours(std::uint8_t text, std::uint8_t background) override;
    void clear_screen() override;
    void move_cursor(int column, int row) override;
    void write_console(std::string_view text) override;
    const Screen& screen() const override { return screen_; }

    void write_stdout(std::string_view text) override;
    void write_stderr(std::string_view text) override;

    void register_end_routine(std::function<void()> routine) override;
    [[noreturn]] void exit_program(int status) override;

    bool cursor_visible() const { return (cursor_start_ & 0x20) == 0; }
    std::uint8_t cursor_start_line() const { return cursor_start_; }
    std::uint8_t cursor_end_line() const { return cursor_end_; }
    // The host directory a drive letter stands on; nullopt for a letter with no drive.
    std::optional<std::filesystem::path> drive_root(char letter) const;

  protected:
    struct Drive {
        std::filesystem::path root;  // the host directory that is the drive's root
        bool ready = true;           // false: "drive not ready" (no diskette)
        bool write_protected = false;
        std::optional<std::uint64_t> room;  // bytes writes may still use; nullopt: the host's
        std::optional<std::uint64_t> write_fault_after;  // a write fault once this many written
        std::uint64_t written = 0;
    };
    struct KeyEvent {
        enum class Kind { kKey, kCtrlBreak, kEndOfInput };
        Kind kind = Kind::kKey;
        PhysicalKey key;
    };

    Kernel();

    // --- What a concrete machine supplies ---
    // Blocks until the next key (or Ctrl-Break, or the end of the input).
    virtual KeyEvent wait_for_key() = 0;
    // The registers the free-space service answers for a present drive.
    virtual FreeSpace measure_free_space(std::uint8_t drive_index, const Drive& drive) = 0;
    // Standard output (1) and standard error (2).
    virtual void emit_stream(int fd, std::string_view text) = 0;
    // Called whenever what the user sees must be up to date: before every service that may
    // wait (a key, a file or directory service, the free space), before a stream write and at
    // the end. The host draws the screen here.
    virtual void present() {}

    // Drives are added by the concrete machine; letters are upper case.
    void add_drive(char letter, Drive drive);
    void remove_drive(char letter);
    Drive* drive_at(std::uint8_t index);  // 0 = A; nullptr when absent
    const Drive* drive_at(std::uint8_t index) const;
    void set_current(std::uint8_t drive_index, std::vector<std::string> parts);
    // The DOS names leading from a drive's root to a host directory inside it.
    std::optional<std::vector<std::string>> dos_parts_of(std::uint8_t drive_index,
                                                         const std::filesystem::path& host) const;

    // A read fault once this many bytes of the host file have been read.
    std::map<std::filesystem::path, std::uint64_t> read_fault_after_;
    std::optional<std::size_t> memory_available_;  // nullopt: whatever the host gives
    int critical_prompts_ = 0;                     // times DOS's own critical-error prompt came up
    Screen screen_;

  private:
    struct Resolved {
        std::uint8_t drive = 0;
        std::vector<std::string> parts;                      // from the root, normalised
        std::filesystem::path host_parent;                   // host directory holding the last part
        std::optional<std::filesystem::path> host_existing;  // the whole path's entry, if any
    };
    struct OpenFile {
        int fd = -1;
        std::uint8_t drive = 0;
        bool writing = false;
        std::filesystem::path host;
        std::uint64_t position = 0;
    };

    Outcome<Resolved> resolve(std::string_view path);
    DosError critical_error(std::uint8_t drive_index, std::uint8_t code, bool writing);
    DosError drive_error_if_any(std::uint8_t drive_index, bool writing);
    OpenFile* open_at(Handle handle);
    Outcome<Handle> add_open_file(OpenFile file);
    // open(2) of a host file, tried again while a signal interrupts it (-1 and errno otherwise).
    int open_host(const std::filesystem::path& path, int flags, unsigned mode = 0);
    void bios_keyboard_interrupt();
    void deliver_key(const PhysicalKey& key);

    std::array<std::uint8_t, 0x500> low_memory_{};
    std::map<std::uint32_t, Routine> routines_;
    std::uint16_t next_routine_offset_ = 0x0100;
    std::uint8_t port60_ = 0;
    std::vector<std::uint16_t> key_buffer_;
    std::optional<std::uint8_t> pending_scan_;
    std::uint8_t cursor_start_ = 0x0C;
    std::uint8_t cursor_end_ = 0x0D;

    std::array<std::optional<Drive>, 26> drives_;
    std::array<std::vector<std::string>, 26> current_parts_;
    std::uint8_t current_drive_ = 2;
    std::vector<std::unique_ptr<OpenFile>> open_files_;  // index + kFirstHandle = handle
    std::vector<std::unique_ptr<std::byte[]>> far_blocks_;

    std::vector<std::function<void()>> end_routines_;
    bool ending_ = false;
};

}  // namespace merrivan::dos
