#pragma once
// The simulated machine, for tests: drives on host directories the test makes (temporary
// directories underneath), exact free space per drive, missing, not-ready and write-protected
// drives, write and read faults, a memory limit, the multiplex answers of plain DOS or of
// Windows running, a keyboard fed physical keys (scan codes with Shift or Ctrl held) that runs
// through the vector table, and the 80 x 25 screen read cell by cell. Standard output and
// standard error are kept as text and, as on DOS, also appear on the console.
//
// Keys are delivered one at a time, only when the program waits for one, so hooks the program
// installs are in place for every key. A program that waits for a key when none is left gets
// a std::runtime_error, so a test never hangs.

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/dos/kernel.h"

namespace merrivan::dos {

class SimulatedMachine : public Kernel {
  public:
    SimulatedMachine();

    // --- Drives. With no call to start_in, the program starts at the root of C:. ---
    void add_drive(char letter, const std::filesystem::path& host_root);
    void remove_drive(char letter);
    void set_drive_ready(char letter, bool ready);
    void set_write_protected(char letter, bool write_protected);
    // The registers the free-space service answers; writes may use their product of bytes.
    void set_free_space(char letter, FreeSpace registers);
    // A drive of this many free bytes, reported the way DOS reports it (whole clusters,
    // capped near 2 GB); writes may use exactly this many bytes.
    void set_free_bytes(char letter, std::uint64_t bytes);
    // Writes to the drive fail with a write fault once this many bytes have been written.
    void fail_writes_after(char letter, std::uint64_t bytes);
    // Reading the host file fails with a read fault once this many bytes have been read.
    void fail_reads_after(const std::filesystem::path& host_file, std::uint64_t bytes);
    // The current drive and its current directory (a DOS path from the root, "" for the root).
    void start_in(char letter, std::string_view directory);
    // Conventional memory the far heap can still give.
    void set_memory_limit(std::size_t bytes);

    // --- Multiplex interrupt: the answer for one service (AX on entry). Services without an
    // answer leave the registers unchanged, as plain DOS does. ---
    void answer_multiplex(std::uint16_t service, std::function<void(Registers&)> answer);
    void multiplex(Registers& regs) override;
    const std::vector<std::uint16_t>& multiplex_calls() const { return multiplex_calls_; }

    // --- Keyboard ---
    // Each character as the key that types it (letters with Shift for upper case).
    void type(std::string_view text);
    void press(PhysicalKey key);
    void press(std::uint8_t scan) { press(PhysicalKey{scan, false, false}); }
    void press_ctrl(std::uint8_t scan) { press(PhysicalKey{scan, false, true}); }
    void press_ctrl_break();
    std::size_t keys_left() const { return keys_.size(); }

    // --- Output ---
    const std::string& stdout_text() const { return stdout_; }
    const std::string& stderr_text() const { return stderr_; }
    // How many times DOS's own critical-error prompt came up.
    int critical_prompts() const;

  private:
    KeyEvent wait_for_key() override;
    FreeSpace measure_free_space(std::uint8_t drive_index, const Drive& drive) override;
    void emit_stream(int fd, std::string_view text) override;
    Drive& drive_for(char letter);

    std::deque<KeyEvent> keys_;
    std::map<std::uint8_t, FreeSpace> free_space_;
    std::map<std::uint16_t, std::function<void(Registers&)>> multiplex_answers_;
    std::vector<std::uint16_t> multiplex_calls_;
    std::string stdout_;
    std::string stderr_;
};

}  // namespace merrivan::dos
