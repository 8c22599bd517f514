#pragma once
// Small value types shared by every service of the DOS and BIOS machine layer.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace merrivan::dos {

// A real-mode far address, segment:offset. Interrupt vectors hold these.
struct FarPtr {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    std::uint32_t linear() const { return (std::uint32_t{segment} << 4) + offset; }
    friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

// The registers a service or an interrupt routine reads and answers in.
struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;

    std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
    std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
    void set_al(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
    void set_ah(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
};

// Code that stands at a far address: a BIOS or DOS handler, or a hook of the program.
using Routine = std::function<void(Registers&)>;

// DOS error numbers, as the services return them (0 = no error).
using DosError = std::uint16_t;
namespace error {
inline constexpr DosError kNone = 0;
inline constexpr DosError kFileNotFound = 2;
inline constexpr DosError kPathNotFound = 3;
inline constexpr DosError kTooManyOpenFiles = 4;
inline constexpr DosError kAccessDenied = 5;
inline constexpr DosError kInvalidHandle = 6;
inline constexpr DosError kInsufficientMemory = 8;
inline constexpr DosError kInvalidDrive = 15;
inline constexpr DosError kWriteProtected = 19;
inline constexpr DosError kDriveNotReady = 21;
inline constexpr DosError kWriteFault = 29;
inline constexpr DosError kReadFault = 30;
inline constexpr DosError kGeneralFailure = 31;
inline constexpr DosError kDiskFull = 39;
}  // namespace error

// A DOS error the installer goes on without, named for why where a bare (void) would hide the
// reason (scripts/check_discards.py finds a bare one): an earlier failure is being reported
// already, or the step is a courtesy whose failure changes nothing the user can do.
inline void best_effort(DosError /*error*/, const char* /*why*/) {}

// A value or the DOS error that prevented it.
template <class T>
class [[nodiscard]] Outcome {
  public:
    Outcome(T value) : value_(std::move(value)) {}  // NOLINT: implicit, like a return value
    static Outcome failure(DosError code) {
        Outcome o{T{}};
        o.error_ = code;
        return o;
    }

    bool ok() const { return error_ == error::kNone; }
    DosError error() const { return error_; }
    // Meaningful only when ok().
    const T& value() const { return value_; }

  private:
    T value_;
    DosError error_ = error::kNone;
};

// What the get-free-disk-space service reports, in its own 16-bit registers.
struct FreeSpace {
    std::uint16_t sectors_per_cluster = 0;  // AX
    std::uint16_t available_clusters = 0;   // BX
    std::uint16_t bytes_per_sector = 0;     // CX
    std::uint16_t total_clusters = 0;       // DX
};

// A DOS file handle.
using Handle = std::uint16_t;

// Thrown by Machine::exit_program once the end routines have run, so the stack unwinds to
// whoever started the program; it carries the exit status.
struct ProgramEnded {
    int status;
};

// The sixteen text-mode colours.
namespace colour {
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kCyan = 3;
inline constexpr std::uint8_t kRed = 4;
inline constexpr std::uint8_t kMagenta = 5;
inline constexpr std::uint8_t kBrown = 6;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kDarkGrey = 8;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
}  // namespace colour

}  // namespace merrivan::dos
