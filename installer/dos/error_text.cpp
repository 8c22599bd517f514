/*
 * Turns a DOS error number into fixed English text with one switch. It keeps no state and asks the
 * host nothing, so the wording does not depend on the host's locale or its own error numbers.
 */
#include "merrivan/dos/error_text.h"

namespace merrivan::dos {

std::string error_text(DosError code) {
    switch (code) {
        case error::kNone:
            return "No error";
        case error::kFileNotFound:
            return "No such file or directory";
        case error::kPathNotFound:
            return "Path not found";
        case error::kTooManyOpenFiles:
            return "Too many open files";
        case error::kAccessDenied:
            return "Permission denied";
        case error::kInvalidHandle:
            return "Bad file number";
        case error::kInsufficientMemory:
            return "Not enough memory";
        case error::kInvalidDrive:
            return "Invalid drive specified";
        case error::kWriteProtected:
            return "Disk is write-protected";
        case error::kDriveNotReady:
            return "Drive not ready";
        case error::kWriteFault:
            return "Write fault";
        case error::kReadFault:
            return "Read fault";
        case error::kGeneralFailure:
            return "General failure";
        case error::kDiskFull:
            return "Disk full";
        default:
            // A number with no case above still gives a text, and keeps its value in it, so the
            // caller never gets an empty string.
            return "Error " + std::to_string(code);
    }
}

}  // namespace merrivan::dos
