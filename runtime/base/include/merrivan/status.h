#pragma once
// The one result type of the runtime. Errors are values: a function that can fail
// returns Status (or Result<T>), never shows a box and keeps no "last error" state.
// The message is a complete sentence meant for the user ("MERRIVAN.DB is not a table.").

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace merrivan {

enum class ErrorCode {
    kOk = 0,
    kNotFound,      // a table, field, form, record or file that is not there
    kInvalidValue,  // a value that does not fit its field or type
    kKeyViolation,  // a second record with the same key
    kNotATable,     // a file named like a table that is not one of ours
    kDamaged,       // a table file whose pages do not hold together; never written
    kConflict,      // the stored record was changed by another program since it was read
    kBusy,          // another program holds the table
    kSyntax,        // a form description, query or layout that cannot be parsed
    kIo,            // the file system or the database engine failed
    kState,         // an operation not allowed in the current state
};

class [[nodiscard]] Status {
  public:
    Status() = default;
    static Status ok() { return Status(); }
    static Status error(ErrorCode code, std::string message) {
        Status s;
        s.code_ = code;
        s.message_ = std::move(message);
        return s;
    }

    bool isOk() const { return code_ == ErrorCode::kOk; }
    explicit operator bool() const { return isOk(); }
    ErrorCode code() const { return code_; }
    // Empty for success.
    const std::string& message() const { return message_; }

  private:
    ErrorCode code_ = ErrorCode::kOk;
    std::string message_;
};

// A value or the Status that says why there is none. Never holds an ok Status.
template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : data_(std::move(value)) {}         // NOLINT: implicit by design
    Result(Status status) : data_(std::move(status)) {}  // NOLINT: implicit by design

    bool isOk() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return isOk(); }

    // Precondition: isOk().
    T& value() & { return std::get<T>(data_); }
    const T& value() const& { return std::get<T>(data_); }
    T&& value() && { return std::get<T>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Ok for a value, the error otherwise.
    Status status() const { return isOk() ? Status::ok() : std::get<Status>(data_); }

  private:
    std::variant<T, Status> data_;
};

// A Status (or Result) a caller goes on without, named for why, where a bare (void) would hide
// the reason (scripts/check_discards.py finds a bare one in the program's layers):
//   alreadyShown  the callee has shown the user every error worth showing (the form runtime's
//                 operations show a refused write in an error box; a move past the last record
//                 shows nothing because nothing went wrong). Its name is the reason.
//   bestEffort    nobody is left to tell (a destructor, the program quitting), or the next call
//                 that matters meets and returns the same failure: `why` says which, at the call
//                 ("the next move meets the failure again").
inline void alreadyShown(const Status&) {}
template <typename T>
void alreadyShown(const Result<T>&) {}
inline void bestEffort(const Status&, std::string_view /*why*/) {}
template <typename T>
void bestEffort(const Result<T>&, std::string_view /*why*/) {}

}  // namespace merrivan
