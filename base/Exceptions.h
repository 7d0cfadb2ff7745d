// Failures of the converter. Every failure carries the message that the user sees.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace vesk {

// The reason given for a failure to get memory (std::bad_alloc), whose own text says nothing.
inline constexpr const char* OutOfMemoryText = "out of memory";

// Base of every failure the program raises; the message is UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The framing header of a binary form file is not recognised.
class EInvalidImage : public Exception {
public:
    using Exception::Exception;
};

// A binary form stream ends early, holds an unexpected value or a bad signature.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A text form that does not parse. The message names the file (when known), the line and
// column (from 1; the column counts characters) and the reason.
class ETextFormError : public EReadError {
public:
    ETextFormError(const std::string& message, int line, int column, std::string reason)
        : EReadError(message), FLine(line), FColumn(column), FReason(std::move(reason)) {}
    int Line() const { return FLine; }
    int Column() const { return FColumn; }
    const std::string& Reason() const { return FReason; }

private:
    int FLine;
    int FColumn;
    std::string FReason;
};

// A converted text that does not hold exactly what its binary form held, or a form that the
// text form cannot hold; the conversion stops before the original is touched.
class EVerifyError : public Exception {
public:
    using Exception::Exception;
};

// A file cannot be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file cannot be created, written or put in place.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A write that does not take all its bytes (a full disk, say).
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A file is being replaced by another conversion or save, in this process or another one.
class EFileInUse : public Exception {
public:
    using Exception::Exception;
};

// A file that the user may not write is not replaced.
class EFileReadOnly : public Exception {
public:
    using Exception::Exception;
};

// The file at a name is no longer the one that was read: it was written, replaced or removed.
class EFileChanged : public Exception {
public:
    using Exception::Exception;
};

} // namespace vesk
