// Failures of the shell operations.
#pragma once

#include "Exceptions.h"

#include <cstdint>
#include <string>

namespace vesk {

// A shell operation on a file set cannot be carried out (a file gone, a rename or trash refused
// by the system). The message names the file.
class EShellError : public Exception {
public:
    using Exception::Exception;
};

// A COM or shell call returned a failure code.
class EOleSysError : public Exception {
public:
    // The message is the system's description of the code.
    explicit EOleSysError(int32_t code);
    EOleSysError(int32_t code, const std::string& description);

    int32_t ErrorCode() const { return FErrorCode; }

    // The description without trailing blanks, control characters and full stops; when nothing
    // is left, "OLE error " and the code as eight upper-case hexadecimal digits.
    static std::string MessageFor(int32_t code, const std::string& description);

    // The system's description of a result code (UTF-8); empty where the system has none.
    static std::string SystemDescription(int32_t code);

private:
    int32_t FErrorCode;
};

} // namespace vesk
